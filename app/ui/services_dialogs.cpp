/*
 * Runs the modal dialogs of the services: the file and folder choosers, the colour picker, the
 * password prompt, and the About and System Info windows. Each is parented to DialogParent() and
 * executed inside a TStayOnTopCancel scope (About and System Info through DialogDisplay), so the
 * floating windows give up their top-most state while it is open and get it back when the scope
 * ends, whether the dialog was accepted or not. The choosers, the colour picker and the password
 * prompt log any std::exception and answer as if cancelled.
 */
#include "app/ui/services.h"

#include "app/ui/services_support.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "app/services_model.h"
#include "app/ui/colorvalue.h"
#include "app/ui/mainwindow.h"
#include "app/webaddresses.h"
#include "platform/datetimesettings.h"
#include "platform/desktopwindows.h"
#include "settings/optionsdata.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <exception>
#include <memory>

using namespace qvservices;

// --- dialogs -------------------------------------------------------------------------------

namespace {

QString RunFileDialog(QFileDialog &dlg, const QString &sInitialDir, int iFilterType) {
  const TFileDialogFilter filter = FileDialogFilter(iFilterType);
  dlg.setNameFilters(filter.slFilters);
  dlg.setDefaultSuffix(filter.sDefaultSuffix);
  const QFileInfo initial(sInitialDir);
  // An existing file opens its folder with that file preselected; any other non-empty text is
  // taken as the folder.
  if (!sInitialDir.isEmpty() && initial.isFile()) {
    dlg.setDirectory(initial.absolutePath());
    dlg.selectFile(initial.fileName());
  } else if (!sInitialDir.isEmpty()) {
    dlg.setDirectory(sInitialDir);
  }
  // The scope covers exactly the time the dialog runs.
  TStayOnTopCancel cancel;
  if (dlg.exec() != QDialog::Accepted)
    return QString();
  // The first chosen path, or empty if there is none.
  return dlg.selectedFiles().value(0);
}

} // namespace

QString TGlobalServices::OpenFile(const QString &sInitialDir, int iFilterType) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be accepted.
    dlg.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dlg, sInitialDir, iFilterType);
  } catch (const std::exception &e) {
    LogError("OpenFile", e);
    return QString();
  }
}

QString TGlobalServices::SaveFile(const QString &sInitialDir, const QString &sDefFile,
                                  int iFilterType) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (sDefFile.isEmpty())
      return RunFileDialog(dlg, sInitialDir, iFilterType);
    if (!sInitialDir.isEmpty())
      dlg.setDirectory(sInitialDir);
    dlg.selectFile(sDefFile);
    // The folder and name were set above, so an empty initial path keeps RunFileDialog from
    // overriding them.
    return RunFileDialog(dlg, QString(), iFilterType);
  } catch (const std::exception &e) {
    LogError("SaveFile", e);
    return QString();
  }
}

QString TGlobalServices::OpenFolder(const QString &sInitialDir) {
  try {
    QFileDialog dlg(DialogParent());
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (!sInitialDir.isEmpty())
      dlg.setDirectory(sInitialDir);
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return QString();
    return dlg.selectedFiles().value(0);
  } catch (const std::exception &e) {
    LogError("OpenFolder", e);
    return QString();
  }
}

QColor TGlobalServices::ColorFromInt(int iColor) {
  // The colour part only: the dialog starts from a fixed colour.
  return ColorToQColor(TColorValue(iColor) & 0x00FFFFFFu, QPalette());
}

int TGlobalServices::ColorToInt(const QColor &color) { return int(ColorFromQColor(color)); }

TDialogChoice TGlobalServices::SelectColor(int iInitColor, int &iResult) {
  try {
    const QColor initial = ColorFromInt(iInitColor);
    // The first custom colour slot is set to the starting colour, so that colour stays on offer in
    // the dialog's custom row.
    QColorDialog::setCustomColor(0, initial);
    QColorDialog dlg(initial, DialogParent());
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return TDialogChoice::Cancelled;
    // iResult is written only when confirmed and is left untouched on cancel.
    iResult = ColorToInt(dlg.selectedColor());
    return TDialogChoice::Confirmed;
  } catch (const std::exception &e) {
    LogError("SelectColor", e);
    return TDialogChoice::Cancelled;
  }
}

void TGlobalServices::CopyToClipboard(const QString &sText) {
  if (QClipboard *clipboard = QGuiApplication::clipboard())
    clipboard->setText(sText);
}

QString TGlobalServices::GetEnterPassword(const QString &sCaption, const QString &sText) {
  try {
    TformEnterPassword dlg(sCaption, sText, DialogParent());
    TStayOnTopCancel cancel;
    if (dlg.exec() != QDialog::Accepted)
      return QString();
    // The password is read after exec, while the dialog object still exists.
    return dlg.Password();
  } catch (const std::exception &e) {
    LogError("GetEnterPassword", e);
    return QString();
  }
}

void TGlobalServices::ShowAbout() {
  TformAbout about(DialogParent());
  DialogDisplay(&about);
}

void TGlobalServices::ShowSystemInfo(QWidget *parent) {
  // An explicit parent wins over DialogParent().
  TformSystemInfo info(parent ? parent : DialogParent());
  DialogDisplay(&info);
}
