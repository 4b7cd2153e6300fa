/*
 * Keeps named look schemes for the message window, each an ini section of sIniFile holding a
 * TMessageAppearance, and moves the editor's Look in and out of such sections. Load and Save work
 * on any file and section. LoadScheme, SaveScheme and DeleteScheme work on sIniFile, and
 * LoadSchemeList fills cbScheme with its sections. SaveSchemeAs and DeleteSelectedScheme add the
 * name dialog or the confirmation and keep the combo box in step; bSavingScheme is raised around
 * each change the code makes to cbScheme. Every method catches std::exception, logs it through
 * LogFailure and reports failure as false.
 */
#include "objects/reminder/ui/messageedit.h"

#include "objects/reminder/ui/messageedit_support.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "floating/ui/fontbgcolor.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/schemename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace qvmessageedit;

// --- sections and schemes ---

bool TformReminderMessageEdit::Load(const QString &A_sIniFile, const QString &sSection) {
  try {
    const TMemIniFile ini(A_sIniFile);
    TMessageAppearance a;
    a.Load(ini, sSection, EditorDefaults());
    // The read look replaces the editor's whole appearance, position included.
    SetAppearance(a);
    return true;
  } catch (const std::exception &e) {
    LogFailure("LoadFromInifile", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::Save(const QString &A_sIniFile, const QString &sSection) const {
  try {
    TMemIniFile ini(A_sIniFile);
    Look.Save(ini, sSection, false);
    // UpdateFile is where the disk write happens, so a failure there is logged with the file's
    // path.
    if (!ini.UpdateFile()) {
      LogFailure("SaveToInifile", QStringLiteral("cannot write ") + A_sIniFile);
      return false;
    }
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveToInifile", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderMessageEdit::LoadSchemeList() {
  try {
    QStringList sl;
    // Without a scheme file the list stays empty and the combo box is simply cleared.
    if (!sIniFile.isEmpty()) {
      const TMemIniFile ini(sIniFile);
      sl = ini.ReadSections();
    }
    // Case-insensitive order with a case-sensitive tie-break keeps equal-looking names in a fixed
    // order: "beta", "alpha", "Alpha" sort as "Alpha", "alpha", "beta".
    std::sort(sl.begin(), sl.end(), [](const QString &a, const QString &b) {
      const int c = a.compare(b, Qt::CaseInsensitive);
      return c != 0 ? c < 0 : a < b;
    });
    // The current name is looked up again after the refill; MatchFixedString ignores case, and a
    // name no longer present gives -1, which leaves nothing selected.
    const QString sCurrent = cbScheme->currentText();
    // The earlier value is restored rather than set to false, so a caller that already raised the
    // flag, like SaveSchemeAs, keeps it raised.
    const bool bWas = bSavingScheme;
    bSavingScheme = true;
    cbScheme->clear();
    cbScheme->addItems(sl);
    cbScheme->setCurrentIndex(cbScheme->findText(sCurrent, Qt::MatchFixedString));
    bSavingScheme = bWas;
  } catch (const std::exception &e) {
    LogFailure("LoadSchemeList", QString::fromUtf8(e.what()));
  }
}

bool TformReminderMessageEdit::LoadScheme(const QString &sName) {
  try {
    // An empty name, no file or a missing section returns false and leaves the look unchanged.
    if (sIniFile.isEmpty() || sName.isEmpty())
      return false;
    const TMemIniFile ini(sIniFile);
    if (!ini.SectionExists(sName))
      return false;
    TMessageAppearance a;
    a.Load(ini, sName, EditorDefaults());
    // A scheme has no position: the message keeps its own.
    a.iLeft = Look.iLeft;
    a.iTop = Look.iTop;
    SetAppearance(a);
    return true;
  } catch (const std::exception &e) {
    LogFailure("LoadScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::SaveScheme(const QString &sName) {
  try {
    const QString s = sName.trimmed();
    // ']' would close the section header in the file, so such names are refused; the trimmed name
    // is what gets stored, so " Blue " becomes "Blue".
    if (sIniFile.isEmpty() || s.isEmpty() || s.contains(QLatin1Char(']')))
      throw std::runtime_error("no scheme file or an invalid scheme name");
    TMemIniFile ini(sIniFile);
    // The old section is erased first so that keys left by an earlier scheme of the same name
    // cannot survive next to the new ones.
    ini.EraseSection(s);
    Look.Save(ini, s, false);
    if (!ini.UpdateFile())
      throw std::runtime_error("cannot write the scheme file");
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::DeleteScheme(const QString &sName) {
  try {
    if (sIniFile.isEmpty())
      return false;
    TMemIniFile ini(sIniFile);
    // An absent section returns false without rewriting the file.
    if (!ini.EraseSection(sName))
      return false;
    return ini.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("DeleteScheme", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::SaveSchemeAs() {
  try {
    TformSchemeName dlg(this);
    QStringList slSchemes;
    for (int i = 0; i < cbScheme->count(); ++i)
      slSchemes << cbScheme->itemText(i);
    // The name offered is the current one with "1" appended, e.g. "Blue" becomes "Blue1"; the
    // existing names go to the dialog as well.
    dlg.Init(cbScheme->currentText() + QLatin1Char('1'), slSchemes);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return false;
    const QString sName = dlg.SchemeName();
    if (!SaveScheme(sName))
      return false;
    // The flag stays raised across both the refill and the reselection.
    bSavingScheme = true;
    LoadSchemeList();
    // LoadSchemeList reselected the old current text, so the new scheme is selected here.
    cbScheme->setCurrentIndex(cbScheme->findText(sName, Qt::MatchFixedString));
    bSavingScheme = false;
    return true;
  } catch (const std::exception &e) {
    // The flag is lowered on failure too, so an exception cannot leave it raised.
    bSavingScheme = false;
    LogFailure("btSaveAsClick", QString::fromUtf8(e.what()));
    return false;
  }
}

bool TformReminderMessageEdit::DeleteSelectedScheme() {
  try {
    const int i = cbScheme->currentIndex();
    // With nothing selected there is nothing to ask about.
    if (i < 0)
      return false;
    const QString sName = cbScheme->itemText(i);
    const QString sQuestion = Tr(3523, QStringLiteral("Do you want to delete scheme")) +
                              QStringLiteral(" \"") + sName + QStringLiteral("\"?");
    if (QMessageBox::question(this, QApplication::applicationDisplayName(), sQuestion,
                              QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok) == QMessageBox::Cancel)
      return false;
    DeleteScheme(sName);
    bSavingScheme = true;
    cbScheme->removeItem(i);
    // After removal no scheme is selected, rather than a neighbouring one.
    cbScheme->setCurrentIndex(-1);
    bSavingScheme = false;
    return true;
  } catch (const std::exception &e) {
    bSavingScheme = false;
    LogFailure("btDeleteClick", QString::fromUtf8(e.what()));
    return false;
  }
}

void TformReminderMessageEdit::ShowPreview() {
  try {
    if (sTmpFile.isEmpty())
      throw std::runtime_error("no temporary file");
    // Save has already logged its failure, so the preview is simply not shown.
    if (!Save(sTmpFile, QLatin1String(sPreviewSection)))
      return;
    if (!frmPreview)
      frmPreview = new TformMessage(nullptr);
    // The preview reads the look back from the temporary file's section and shows MockText as the
    // message.
    frmPreview->Preview(sTmpFile, QLatin1String(sPreviewSection), MockText());
  } catch (const std::exception &e) {
    LogFailure("btPreviewClick", QString::fromUtf8(e.what()));
  }
}
