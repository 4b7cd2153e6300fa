#pragma once
// The reminder's message window: a small borderless window with a coloured
// title bar, a picture, the message text, "Snooze 5 min" and two menus. It
// talks to its reminder only through the message callback (operation number,
// and for a snooze the instant to remind again). The message editor shows the
// same window as an inert modal preview.

#include "app/ui/commonform.h"
#include "objects/reminder/reminderhost.h"
#include "objects/reminder/ui/messageappearance.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <functional>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class TCustomIniFile;
class TReminder;
class TformRemindIn;

// The minutes of the quick snooze entries ("Snooze 5 min" and the first item
// are the 5).
inline constexpr int arQuickSnoozeMinutes[] = {5, 15, 30, 60, 1440};

// Where a window of that size goes on a work area for the placement option
// (0 centred, 1 top left, 2 bottom left, 3 top right, 4 bottom right; any
// other value centred). Corners keep 15 pixels from both edges.
QPoint MessagePositionOnWorkArea(const QRect &rectWorkArea, const QSize &size, int iPositionType);
// The top-left corner of a dragged window after snapping to a work area: to
// its left or right edge within 10 pixels, to its top or bottom edge within 5;
// when both edges of a pair are in range, right and bottom win.
QPoint SnapToWorkArea(const QRect &rectWindow, const QRect &rectWorkArea);

class TformMessage : public TCommonForm, public TReminderMessageWindow {
  Q_OBJECT
public:
  explicit TformMessage(QWidget *parent = nullptr);
  ~TformMessage() override;

  // Remembers id, file and callback; preview off, time in the title on, empty
  // title; then reads the appearance (Load).
  void Init(int A_iParentID, const QString &A_sIniFile, TMessageCallBack A_MessageCallBack) override;
  void Init(int A_iParentID, const QString &A_sIniFile, TMessageCallBack A_MessageCallBack,
            TReminder *A_Reminder);
  // Shows a message: title and text; a visible window flashes, a hidden one
  // appears without taking the focus.
  void Display(const QString &A_sMessage) override;
  // The same, shown modally; returns when the window is closed.
  void DisplayModal(const QString &A_sMessage);
  // Preview mode: the appearance of that section, centred, modal and inert.
  void Preview(const QString &A_sIniFile, const QString &sSection, const QString &A_sMessage);

  // The text of the window; its own caption (task bar) is the text on one
  // line, cut to 30 characters.
  void SetMessage(const QString &text);
  // The title: the text, and with bShowTime a blank and the current date and time.
  void SetCaption(const QString &text);

  // --- the appearance section ---
  // Writes "msg_" + id into sIniFile (and from now on works with that file and id).
  void Save(const QString &A_sIniFile, int A_iParentID) override;
  void Save(int A_iParentID);
  // Reads "msg_" + iParentID from sIniFile, then places the window when the
  // section has no position.
  void Load();
  // The same in the temporary file of the editors.
  void SaveToTmp();
  void LoadFromTmp();
  void DeleteFromTmp();
  // Writes "Left" and "Top" (the window's position).
  void SavePosition();
  // Removes the section from sIniFile.
  void Erase();
  // Places the window on the work area of its monitor by the option (a
  // preview: centred).
  void SetPositionDefault();
  // Steps the window off other open message windows (a cascade).
  void StepAwayFromOpenMessages();

  // Reads an appearance section of any file and applies it.
  void LoadFrom(const TCustomIniFile &Ini, const QString &sSection);
  const TMessageAppearance &Appearance() const { return Look; }
  // Applies colours, fonts, picture and size (not the position).
  void SetAppearance(const TMessageAppearance &A_Look);
  // The picture shown (the built-in one without a picture file).
  QPixmap Picture() const { return pmPicture; }
  bool IsFlashing() const;

  // --- what the buttons and menu entries do ---
  void CloseMessage();
  void QuickSnooze(int iMinutes);
  void CustomSnooze();
  // A request to the reminder (nothing in preview mode or without a reminder).
  void Request(TMessageCommand Command, double rData = 0);
  // Request, then close.
  void RequestAndClose(TMessageCommand Command, double rData = 0);
  // The reminder lets the window go: no more requests to it; the window hides
  // and is destroyed once the current handler has finished (by the main
  // window through message 2346, or by the event loop without one).
  void Release();
  bool IsReleased() const { return bReleased; }

  void Translate() override;

  // --- fields ---
  int iParentID = 0;
  QString sMessage;
  int iPrevX = -1;
  int iPrevY = -1;
  bool bShowTime = true;
  QString sCaption;
  bool bPreview = false;
  TMessageCallBack MessageCallBack;
  QString sImagePath;
  QString sIniFile;
  // The reminder the window belongs to (not used by the window itself).
  TReminder *Reminder = nullptr;

  // --- controls ---
  QFrame *pnTitle = nullptr;
  QLabel *lbTitle = nullptr;
  QPushButton *btMenu = nullptr;
  QPushButton *btClose = nullptr;
  QFrame *pnMain = nullptr;
  QFrame *pnText = nullptr;
  QScrollArea *sbText = nullptr;
  QLabel *imgMessage = nullptr;
  QLabel *lbMessage = nullptr;
  QPushButton *btSnooze = nullptr;
  QPushButton *btMore = nullptr;

  // Main menu.
  QMenu *pmMain = nullptr;
  QAction *mnEdit = nullptr;
  QAction *mnDisableReminder = nullptr;
  QAction *mnDisableMessage = nullptr;
  QAction *mnDeleteReminder = nullptr;
  QAction *mnClose = nullptr;
  QAction *mnRemindInHidden = nullptr;
  QAction *mnEditMessage = nullptr;
  QAction *mnHistory = nullptr;
  // More menu.
  QMenu *pmMore = nullptr;
  QAction *mnRemindIn5 = nullptr;
  QAction *mnRemindIn15 = nullptr;
  QAction *mnRemindIn30 = nullptr;
  QAction *mnRemindIn60 = nullptr;
  QAction *mnRemindIn1440 = nullptr;
  QAction *mnCustomize = nullptr;
  QAction *mnMessageMenu = nullptr;

  // Runs the snooze dialog (the program shows it through DialogDisplay);
  // tests replace it.
  std::function<int(TformRemindIn &)> ExecRemindIn;

Q_SIGNALS:
  // The window was closed (hidden) by the user.
  void Closed();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  void moveEvent(QMoveEvent *event) override;

private:
  void CreateControls();
  void CreateMenus();
  void ApplyColors();
  void LoadPicture();
  void UpdatePictureSize();
  void StartFlash();
  void FlashStep();
  QString SectionName() const;
  QRect WorkArea() const;
  void LogFailure(const char *sHandler, const QString &sText) const;

  TMessageAppearance Look;
  QPixmap pmPicture;
  QString sLoadedImage;
  QTimer *FlashTimer = nullptr;
  int iFlashSteps = 0;
  bool bFlashOn = false;
  bool bClosing = false;
  // The reminder was deleted from this window: nothing of it is written any more.
  bool bErased = false;
  bool bReleased = false;
  bool bModalRunning = false;
};

// --- for the user interface's reminder host ---
// A new message window for a reminder; it enters the global message list.
TformMessage *CreateMessageForm(TReminder *Reminder);
// Frees a message window that its reminder lets go (TformMessage::Release).
void FreeMessageForm(TReminderMessageWindow *Window);
