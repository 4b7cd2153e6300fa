#pragma once
// The message editor: designs the look of a reminder's message window on a
// live mock-up of it (colours, fonts, title text, picture and size) and keeps
// looks under a name, as schemes, in the scheme file "scheme_msg.ini".
//
// The editor works on an appearance section its caller names (for a reminder
// "msg_" + id in the editors' temporary file): the caller loads the section
// (Load), shows the editor modally, and on OK saves the editor into the
// section (Save) and lets its message window reload it; on Cancel it loads
// the section again. EditReminderMessage does all of that for one section.

#include "app/ui/commonform.h"
#include "objects/reminder/ui/messageappearance.h"

#include <QPushButton>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TformMessage;
class TMessageMockOverlay;

// The selectable parts of the mock-up, in the order of "Select item".
enum TMessageElement : int {
  meNone = -1,
  meTitleBar = 0,
  meMenuButton = 1,
  meCloseButton = 2,
  meMessageBorder = 3,
  meMessageImage = 4,
  meMessageText = 5,
  meSnoozeButton = 6,
  meMoreButton = 7,
};

// A colour swatch: shows its colour; a click opens the colour dialog.
class TColorSwatch : public QPushButton {
  Q_OBJECT
public:
  explicit TColorSwatch(QWidget *parent = nullptr);
  void SetColor(quint32 A_iColor);
  quint32 Color() const { return iColor; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  quint32 iColor = 0;
};

class TformReminderMessageEdit : public TCommonDialog {
  Q_OBJECT
public:
  explicit TformReminderMessageEdit(QWidget *parent = nullptr);
  ~TformReminderMessageEdit() override;

  // --- appearance sections ---
  // Reads a section (missing keys: the message window's defaults, with the
  // title "Reminder" in bold). False (logged) when the file cannot be read.
  bool Load(const QString &A_sIniFile, const QString &sSection);
  // Writes every key of a look (never the position) into a section.
  bool Save(const QString &A_sIniFile, const QString &sSection) const;
  // The defaults of a section that lacks keys.
  static TMessageAppearance EditorDefaults();

  // --- schemes (in sIniFile) ---
  // The list holds every scheme of the file, sorted.
  void LoadSchemeList();
  bool LoadScheme(const QString &sName);
  // Writes the look into the scheme's section (replacing what it held).
  bool SaveScheme(const QString &sName);
  bool DeleteScheme(const QString &sName);
  // What the buttons do: "Save as..." (the name dialog, then SaveScheme),
  // "Delete..." (the question, then DeleteScheme) and "Preview".
  bool SaveSchemeAs();
  bool DeleteSelectedScheme();
  void ShowPreview();

  // --- the mock-up ---
  void SelectElement(int iElement);
  int SelectedElement() const { return iSelected; }
  int HoverElement() const { return iHover; }
  // The element under a point of the mock-up.
  int ElementAt(const QPoint &pos) const;
  QWidget *ElementWidget(int iElement) const;
  // The swatch menu: "Copy Color to Clipboard" keeps the colour in the
  // editor's colour buffer, "Paste Color from Clipboard" (with a colour in the
  // buffer) gives it to the swatch and then acts as a click on it.
  void CopyColor(TColorSwatch *Swatch);
  void PasteColor(TColorSwatch *Swatch);
  // A swatch click: the colour dialog seeded with its colour.
  void ChooseSwatchColor(TColorSwatch *Swatch);
  // The title and text "Font/Color" buttons.
  void ChooseTitleFont();
  void ChooseTextFont();
  // The picture file: shown at once; one that cannot be loaded leaves the
  // previous picture (false).
  bool SetImage(const QString &sFile);

  const TMessageAppearance &Appearance() const { return Look; }
  void SetAppearance(const TMessageAppearance &A_Look);
  // The text the mock-up shows ("Message text..." when it is blank).
  QString MockText() const;

  void Translate() override;

  // --- fields ---
  QString sIniFile;       // the scheme file
  QString sMsgText;       // the message text shown in the mock-up (set by the caller)
  QString sTmpFile;       // the temporary file of the preview section
  QString sColorBuffer;   // the copied colour, decimal; empty before a copy
  bool bSavingScheme = false;

  // --- controls ---
  QScrollArea *sbMock = nullptr;
  QFrame *pnMock = nullptr;
  QFrame *pnTitle = nullptr;
  QLabel *lbTitle = nullptr;
  QLabel *btMenu = nullptr;
  QLabel *btClose = nullptr;
  QFrame *pnMain = nullptr;
  QFrame *pnText = nullptr;
  QLabel *imgMessage = nullptr;
  QLabel *lbMessage = nullptr;
  QLabel *btSnooze = nullptr;
  QLabel *btMore = nullptr;

  QLabel *lbSelectItem = nullptr;
  QComboBox *cbSelectItem = nullptr;
  QStackedWidget *pcEditors = nullptr;
  // Title bar.
  QLabel *lbTitleText = nullptr;
  QLineEdit *edTitleText = nullptr;
  QCheckBox *cbShowTime = nullptr;
  QPushButton *btTitleFont = nullptr;
  // Buttons and border.
  QLabel *lbColor = nullptr;
  TColorSwatch *shColor = nullptr;
  QLabel *lbFontColor = nullptr;
  TColorSwatch *shFontColor = nullptr;
  // Picture.
  QLabel *imgPicture = nullptr;
  QToolButton *btImage = nullptr;
  // Text.
  QPushButton *btTextFont = nullptr;
  // Size.
  QGroupBox *gbSize = nullptr;
  QLabel *lbWidth = nullptr;
  QSpinBox *seWidth = nullptr;
  QLabel *lbHeight = nullptr;
  QSpinBox *seHeight = nullptr;
  // Schemes.
  QLabel *lbScheme = nullptr;
  QComboBox *cbScheme = nullptr;
  QPushButton *btSaveAs = nullptr;
  QPushButton *btDelete = nullptr;
  QPushButton *btPreview = nullptr;
  QPushButton *btOK = nullptr;
  QPushButton *btCancel = nullptr;
  // The swatch menu.
  QMenu *pmColor = nullptr;
  QAction *mnCopyColor = nullptr;
  QAction *mnPasteColor = nullptr;

  // The preview window (created on first use, kept).
  TformMessage *frmPreview = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void CreateMockup();
  void CreateEditors();
  // Draws the mock-up from Look.
  void ApplyLook();
  void UpdateTitle();
  void ShowEditor();
  void SwatchColorChanged(TColorSwatch *Swatch);
  void SetHover(int iElement);
  void WatchMockWidgets();
  void ReadPlacement();
  void WritePlacement();
  void LogFailure(const char *sStep, const QString &sText) const;

  TMessageAppearance Look;
  int iSelected = meTitleBar;
  int iHover = meNone;
  bool bDisplaying = false;
  TColorSwatch *MenuSwatch = nullptr;
  TMessageMockOverlay *Overlay = nullptr;
};

// Edits the appearance section sSection of sIniFile: loads it, shows the
// editor with sMsgText in the mock-up, and on OK writes the section (the
// position keys stay as they are) and returns true; on Cancel the file is
// not touched. The scheme file is the data folder's "scheme_msg.ini".
bool EditMessageAppearance(QWidget *parent, const QString &sIniFile, const QString &sSection,
                           const QString &sMsgText = QString());
// The same for a reminder's working copy: the section "msg_" + iReminderID
// of sIniFile (the editors' temporary file "qv.tmp").
bool EditReminderMessage(QWidget *parent, int iReminderID, const QString &sIniFile,
                         const QString &sMsgText = QString());
