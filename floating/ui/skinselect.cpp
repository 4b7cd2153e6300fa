/*
 * Lets the user pick one folder of the program's skin folder and previews its digit strip and
 * letter sheet. ShowSkinImage loads those two images, or the built-in ones, and the dialog's
 * preview labels are filled through it. The constructor builds the widgets and calls Init, which
 * shows the default preview. The list is filled only after the dialog is shown: a one-shot timer
 * calls LoadSkins, which adds the folders (optionally with MakeThumbnail images) and selects the
 * initial skin. SelectionChanged then records the chosen name and refreshes the preview.
 * SelectSkin runs all this as one modal call.
 */
#include "floating/ui/skinselect.h"

#include "app/global.h"
#include "app/ui/services.h"
#include "core/log.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/imagesubstancepaint.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace {

// Logs at level 0 with the ltDontShowMessage flag, prefixing the method name with "TformGlobal.".
void LogGlobal(const char *sMethod, const QString &sError) {
  AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sMethod) + QStringLiteral(": ") + sError,
           ltLevel0, ltDontShowMessage);
}

// QImageReader picks the format itself, so the file need not really be a BMP. On failure the image
// is null and sError names the file and the reader's reason; on success sError is left untouched.
QImage ReadBmp(const QString &sFile, QString &sError) {
  QImageReader r(sFile);
  QImage im = r.read();
  if (im.isNull())
    sError = sFile + QStringLiteral(": ") + r.errorString();
  return im;
}

// The preview of an image at twice its size, pixels kept sharp.
QPixmap PreviewPixmap(const QImage &im) {
  if (im.isNull())
    return QPixmap();
  // FastTransformation scales by nearest neighbour, so a 100 x 20 strip becomes a 200 x 40 pixmap
  // without blurring.
  return QPixmap::fromImage(im.scaled(im.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace

QString SkinFolderPath() {
  // Falls back to the Skins folder beside the executable while the global form does not exist.
  return formGlobal ? formGlobal->GetSkinPath()
                    : QCoreApplication::applicationDirPath() + QStringLiteral("/Skins/");
}

bool ShowSkinImage(const QString &sSkinName, QImage *imNumbers, bool bDefaultWhenMissing,
                   QImage *imText) {
  try {
    // Both outputs are cleared first, so every path that fills nothing leaves them empty.
    if (imNumbers)
      *imNumbers = QImage();
    if (imText)
      *imText = QImage();
    QString sNumbers;
    // A blank or all-space name skips the folder lookup and goes straight to the default handling
    // below.
    if (!sSkinName.trimmed().isEmpty()) {
      const QString sDir = SkinFolderPath() + sSkinName;
      // When both files exist, numbers.bmp wins.
      for (const char *name : {"/numbers.bmp", "/nums_ex.bmp"})
        if (QFileInfo::exists(sDir + QLatin1String(name))) {
          sNumbers = sDir + QLatin1String(name);
          break;
        }
      if (!sNumbers.isEmpty()) {
        QString sError;
        const QImage digits = ReadBmp(sNumbers, sError);
        if (!digits.isNull()) {
          if (imNumbers)
            *imNumbers = digits;
          // sError is reused; the digit read succeeded and left it unchanged, so it only carries a
          // reason if the letter sheet fails.
          const QImage letters = ReadBmp(sDir + QStringLiteral("/text.bmp"), sError);
          // Here imNumbers already holds the skin's digits while imText stays empty, and no
          // defaults are filled in.
          if (letters.isNull()) {
            LogGlobal("ShowSkinImage", sError);
            return false;
          }
          if (imText)
            *imText = letters;
          return true;
        }
        // An unreadable digit strip counts as none.
        LogGlobal("ShowSkinImage", sError);
      }
    }
    // Reached with no name, with no digit strip in the folder, or with an unreadable one.
    if (!bDefaultWhenMissing)
      return false;
    if (imNumbers)
      *imNumbers = DefaultNumbersImage();
    if (imText)
      *imText = DefaultTextImage();
    // The built-in images still give false, so callers can tell a real skin from the default look.
    return false;
  } catch (const std::exception &e) {
    LogGlobal("ShowSkinImage", QString::fromUtf8(e.what()));
    return false;
  }
}

TformSkinSelect::TformSkinSelect(QWidget *parent) : TCommonDialog(parent) {
  setObjectName(QStringLiteral("formSkinSelect"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setModal(true);

  lbSkins = new QLabel(this);
  lvSkins = new QListWidget(this);
  lvSkins->setObjectName(QStringLiteral("lvSkins"));
  lbSkins->setBuddy(lvSkins);
  // Names flowing in columns, read-only, whole items selected.
  lvSkins->setViewMode(QListView::ListMode);
  lvSkins->setFlow(QListView::TopToBottom);
  // With top-to-bottom flow, wrapping lays the names out in columns; Adjust re-lays them whenever
  // the view is resized.
  lvSkins->setWrapping(true);
  lvSkins->setResizeMode(QListView::Adjust);
  lvSkins->setSelectionMode(QAbstractItemView::SingleSelection);
  lvSkins->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorted by caption, ignoring case, as the folders are read.
  lvSkins->setMinimumSize(320, 220);

  imNumbers = new QLabel(this);
  imText = new QLabel(this);
  for (QLabel *l : {imNumbers, imText}) {
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setMinimumHeight(40);
  }
  lbSkinName = new QLabel(this);
  lbPosition = new QLabel(this);
  cbShowImages = new QCheckBox(this);
  cbShowImages->setObjectName(QStringLiteral("cbShowImages"));

  auto *buttons = new QDialogButtonBox(this);
  btOK = buttons->addButton(QDialogButtonBox::Ok);
  btCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *preview = new QVBoxLayout;
  preview->addWidget(imNumbers);
  preview->addWidget(imText);
  preview->addWidget(lbSkinName);
  preview->addWidget(lbPosition);
  preview->addStretch(1);
  auto *body = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  left->addWidget(lbSkins);
  left->addWidget(lvSkins, 1);
  left->addWidget(cbShowImages);
  body->addLayout(left, 1);
  body->addLayout(preview);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(buttons);

  // A 1 ms single-shot timer defers LoadSkins to the event loop. showEvent and the checkbox both
  // restart it, so requests that arrive close together lead to a single reload.
  tmLoad = new QTimer(this);
  tmLoad->setSingleShot(true);
  tmLoad->setInterval(1);
  connect(tmLoad, &QTimer::timeout, this, [this] {
    tmLoad->stop();
    // A list being filled is filled again once it is done.
    if (bLoading) {
      tmLoad->start();
      return;
    }
    // Reloads with the initial skin as the one to select, not the current selection.
    LoadSkins(sInitialSkin);
  });
  // clicked is emitted only for user clicks, not for setChecked, so toggling the box in code does
  // not reload the list.
  connect(cbShowImages, &QCheckBox::clicked, this, [this] { tmLoad->start(); });
  // currentItemChanged also fires while the list is cleared and refilled; SelectionChanged ignores
  // those signals while bLoading is set.
  connect(lvSkins, &QListWidget::currentItemChanged, this, [this] { SelectionChanged(); });
  connect(lvSkins, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *) { accept(); });

  // Translate runs before Init and previews the still-empty selected name, which shows the default
  // images; Init then sets them again along with the default label.
  Translate();
  Init(QString());
}

TformSkinSelect::~TformSkinSelect() = default;

void TformSkinSelect::LogFailure(const char *sMethod, const QString &sError) const {
  AddToLog(QStringLiteral("TformSkinSelect.") + QLatin1String(sMethod) + QStringLiteral(": ") + sError,
           ltLevel0, ltDontShowMessage);
}

void TformSkinSelect::Translate() {
  setWindowTitle(Tr(497, QStringLiteral("Select Skin")));
  lbSkins->setText(Tr(4501, QStringLiteral("&Skins:")));
  cbShowImages->setText(Tr(499, QStringLiteral("Show as images")));
  btOK->setText(Tr(14, QStringLiteral("OK")));
  btCancel->setText(Tr(16, QStringLiteral("Cancel")));
  // Redrawing the preview also puts the "(default skin)" label into the current language.
  PreviewSkin(sSelectedSkin);
}

// Stores the skin to preselect and always shows the default preview, whatever the name. The real
// skin appears only after LoadSkins selects it and SelectionChanged runs.
void TformSkinSelect::Init(const QString &A_sInitialSkin) {
  try {
    sInitialSkin = A_sInitialSkin;
    sSelectedSkin = A_sInitialSkin;
    QImage n, t;
    ShowSkinImage(QString(), &n, true, &t);
    imNumbers->setPixmap(PreviewPixmap(n));
    imText->setPixmap(PreviewPixmap(t));
    lbSkinName->setText(QStringLiteral("(") + Tr(4500, QStringLiteral("default skin")) +
                        QStringLiteral(")"));
    lbPosition->clear();
  } catch (const std::exception &e) {
    LogFailure("Init", QString::fromUtf8(e.what()));
  }
}

void TformSkinSelect::showEvent(QShowEvent *e) {
  TCommonDialog::showEvent(e);
  // The dialog is on screen before the list is filled.
  tmLoad->start();
  lvSkins->setFocus();
}

// Each call loads the skin's images afresh, with the built-in images passed for parts it lacks. It
// paints into a black 90 x 23 canvas and draws that at (1,1) on a 92 x 25 image filled with Face,
// leaving a 1-pixel frame in the button colour.
QImage TformSkinSelect::MakeThumbnail(const QString &sSkinDir, int n, const QColor &Face) {
  TImageSubstance subst;
  subst.LoadImages(sSkinDir, DefaultNumbersImage(), DefaultTextImage());
  TImageSubstancePaint paint(&subst);
  QImage cnv(90, 23, QImage::Format_RGB888);
  cnv.fill(Qt::black);
  const QList<TLineFormat> formats = {{QStringLiteral("text"), TLineType::Letter},
                                      {QStringLiteral("99/99/99aa"), TLineType::Number}};
  QImage out(92, 25, QImage::Format_RGB888);
  out.fill(Face);
  // If the painter cannot be laid out, the plain Face-coloured image is the thumbnail.
  if (!paint.Init(&cnv, 90, 23, QRect(0, 0, 0, 0), 0, formats))
    return out;
  // sSkinDir is built from the skin folder path (which ends in "/") plus the folder name, so this
  // is the folder name.
  const QString sName = sSkinDir.mid(sSkinDir.lastIndexOf(u'/') + 1);
  // Minutes and seconds come from n: n = 0 gives "10:20:00am", and n = 75 gives 75/60 = 1 minute
  // and 75%60 = 15 seconds, so "10:21:15am".
  const QString sTime = QStringLiteral("10:%1:%2am")
                            .arg(n / 60 + 20)
                            .arg(n % 60, 2, 10, QLatin1Char('0'));
  // A line the painter did not create is null and is skipped.
  if (TISPLine *l = paint.Items(0))
    l->Paint(sName, nullptr);
  if (TISPLine *l = paint.Items(1))
    l->Paint(sTime, nullptr);
  QPainter p(&out);
  p.drawImage(1, 1, cnv);
  return out;
}

void TformSkinSelect::LoadSkins(const QString &sSelect) {
  // bLoading keeps SelectionChanged silent during filling, and makes the timer re-arm instead of
  // starting a nested reload.
  bLoading = true;
  const bool bImages = cbShowImages->isChecked();
  try {
    lvSkins->clear();
    if (bImages) {
      // The icon size matches the thumbnails; an empty QSize restores the style's default when
      // they are off.
      lvSkins->setIconSize(QSize(92, 25));
      QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
      lvSkins->setIconSize(QSize());
    }
    const QString sPath = SkinFolderPath();
    QDir dir(sPath);
    // A missing folder is only logged; entryList then returns nothing and the list stays empty.
    if (!dir.exists())
      LogFailure("LoadSkins", QStringLiteral("the skin folder is missing: ") + sPath);
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QListWidgetItem *selected = nullptr;
    const QColor face = palette().color(QPalette::Button);
    int n = 0;
    for (const QString &f : folders) {
      auto *item = new QListWidgetItem(f);
      if (bImages)
        item->setIcon(QIcon(QPixmap::fromImage(MakeThumbnail(sPath + f, n++, face))));
      lvSkins->addItem(item);
      // The first case-insensitive match wins.
      if (!selected && f.toLower() == sSelect.toLower())
        selected = item;
      // Keeps the window painting while thumbnails are made. Timer events are still delivered
      // here, which is why the timer checks bLoading.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (selected) {
      lvSkins->setCurrentItem(selected);
      lvSkins->scrollToItem(selected);
    }
    // The busy cursor is restored on both the normal and the exception path, so each
    // setOverrideCursor is balanced.
    if (bImages)
      QApplication::restoreOverrideCursor();
  } catch (const std::exception &e) {
    if (bImages)
      QApplication::restoreOverrideCursor();
    LogFailure("LoadSkins", QString::fromUtf8(e.what()));
  }
  // The flags are cleared before SelectionChanged runs; otherwise it would return at once and the
  // preselected skin would not be previewed.
  bLoading = false;
  bLoaded = true;
  if (lvSkins->currentItem())
    SelectionChanged();
  // Emitted even after a failure, once the list holds whatever was read.
  Q_EMIT Loaded();
}

void TformSkinSelect::PreviewSkin(const QString &sName) {
  QImage n, t;
  // The name is shown only when the folder had a readable digit strip. In every other case the
  // label says "(default skin)", even when the skin's digits are displayed without its letter
  // sheet.
  const bool bFound = ShowSkinImage(sName, &n, true, &t);
  imNumbers->setPixmap(PreviewPixmap(n));
  imText->setPixmap(PreviewPixmap(t));
  lbSkinName->setText(bFound ? QStringLiteral("(") + sName + QStringLiteral(")")
                             : QStringLiteral("(") + Tr(4500, QStringLiteral("default skin")) +
                                   QStringLiteral(")"));
}

void TformSkinSelect::SelectionChanged() {
  if (bLoading)
    return;
  try {
    QListWidgetItem *item = lvSkins->currentItem();
    if (!item)
      return;
    // Takes the folder's own capitalisation, which can differ from the name passed to Init.
    sSelectedSkin = item->text();
    PreviewSkin(sSelectedSkin);
    // The position is the 1-based row over the item count, e.g. the third of 12 skins shows
    // "3/12".
    lbPosition->setText(QString::number(lvSkins->row(item) + 1) + QStringLiteral("/") +
                        QString::number(lvSkins->count()));
  } catch (const std::exception &e) {
    LogFailure("lvSkinsSelectItem", QString::fromUtf8(e.what()));
  }
}

QString SelectSkin(const QString &sInitialSkin, QWidget *parent) {
  try {
    // The dialog lives on the stack and is destroyed when this function returns.
    TformSkinSelect dlg(parent);
    dlg.Init(sInitialSkin);
    if (GlobalServices().DialogDisplay(&dlg) != QDialog::Accepted)
      return sInitialSkin;
    // Returns sSelectedSkin, which still holds the initial name if no list item ever became
    // current.
    return dlg.SelectedSkin();
  } catch (const std::exception &e) {
    LogGlobal("SelectSkin", QString::fromUtf8(e.what()));
    return sInitialSkin;
  }
}
