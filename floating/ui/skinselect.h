#pragma once
// The skin chooser: every folder of the program's skin folder as a list item
// (optionally with a painted thumbnail), a preview of the selected skin's
// digit strip and letter sheet, and the preview helper the other choosers use.

#include "app/ui/commonform.h"

#include <QImage>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;
class QColor;

// The program's skin folder (ends with "/").
QString SkinFolderPath();

// Loads the preview images of a skin: its digit strip ("numbers.bmp", else
// "nums_ex.bmp") into imNumbers and its letter sheet ("text.bmp") into imText
// (either may be null). True when the folder has a readable digit strip. Without
// one, the images are the built-in ones when bDefaultWhenMissing, else empty.
// An unreadable letter sheet leaves only the digits and gives false.
bool ShowSkinImage(const QString &sSkinName, QImage *imNumbers, bool bDefaultWhenMissing,
                   QImage *imText);

class TformSkinSelect : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformSkinSelect(QWidget *parent = nullptr);
  ~TformSkinSelect() override;

  void Init(const QString &A_sInitialSkin);
  // Fills the list from the skin folder and selects sSelect (ignoring case).
  void LoadSkins(const QString &sSelect);
  QString SelectedSkin() const { return sSelectedSkin; }
  QString InitialSkin() const { return sInitialSkin; }
  // The preview of a skin as shown: name label "(name)" or "(default skin)".
  void PreviewSkin(const QString &sName);
  // Thumbnail of a skin folder (92 x 25 on the button face), the n-th (from 0)
  // of a list: its name on a letter line and the time 10:20:00am + n seconds.
  static QImage MakeThumbnail(const QString &sSkinDir, int n, const QColor &Face);

  void Translate() override;

  QListWidget *lvSkins = nullptr;
  QCheckBox *cbShowImages = nullptr;
  QLabel *imNumbers = nullptr;
  QLabel *imText = nullptr;
  QLabel *lbSkinName = nullptr;
  QLabel *lbPosition = nullptr;
  QLabel *lbSkins = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
  QTimer *tmLoad = nullptr;
  // Whether the list was filled since the dialog was shown.
  bool bLoaded = false;

Q_SIGNALS:
  // The list was filled.
  void Loaded();

protected:
  void showEvent(QShowEvent *e) override;

private:
  void SelectionChanged();
  void LogFailure(const char *sMethod, const QString &sError) const;

  QString sInitialSkin, sSelectedSkin;
  bool bLoading = false;
};

// Runs the skin chooser: the chosen skin name, or sInitialSkin when cancelled
// or when the chooser fails.
QString SelectSkin(const QString &sInitialSkin, QWidget *parent = nullptr);
