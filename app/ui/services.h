#pragma once
// The window side of the global services: links, documents and programs, help,
// the common dialogs, the clipboard, the stay-on-top rules, foreground
// switching, menus, list views, the monitor table and a few text helpers. One
// object for the whole process (GlobalServices()); the state it keeps (monitor
// table, stay-on-top nesting) lives in the services object (formGlobal).

#include "app/ui/commonform.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QColor;
class QComboBox;
class QDialog;
class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPoint;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
class QWidget;

class TGlobalServices : public QObject {
  Q_OBJECT
public:
  explicit TGlobalServices(QObject *parent = nullptr);
  ~TGlobalServices() override;

  // Start (after the services object's start): reads the monitors and
  // follows every display change, resets the stay-on-top nesting. The sound
  // output is the composition root's to install.
  void Init();
  // End: stops the sound, frees the monitor table.
  void DeInit();

  // --- links, documents, programs -------------------------------------------------
  // Logs "OpenLink: " + link. With bNewWindow the default browser is started
  // with the link as its argument; otherwise the desktop opens it (web address,
  // mail address, file or folder).
  bool OpenLink(const QString &sLink, bool bNewWindow);
  // Starts a program with its parameters (split like a command line, but never
  // given to a shell) in sStartIn, or opens a document, folder or address with
  // the desktop's application for it. iWindowState (1 normal, 2/6 minimised,
  // 3 maximised) is a wish that other programs' windows may not follow here.
  bool ShellOpen(const QString &sFile, const QString &sParams = QString(),
                 const QString &sStartIn = QString(), int iWindowState = 1);
  // Opens the help page of a topic (0: the contents, topic 10).
  bool ShowHelp(int iContextID = 0);
  // F1 in the window opens the topic.
  void InstallHelp(QWidget *form, int iContextID);
  // The maker's welcome page in a new browser window.
  bool ShowQuickstart(const QString &sCampaign = QString());
  // The desktop's date and time settings (in place of the system's applet
  // "timedate.cpl"); tells the user when the desktop has none.
  bool RunControlPanelApplet(const QString &sAppletFileName);

  // --- dialogs ------------------------------------------------------------------------
  // The file dialogs with the filters of a kind (1 all, 2 programs, 3 sounds,
  // 4 ZIP archives); sInitialDir may also name a file to preselect. Empty when
  // cancelled.
  QString OpenFile(const QString &sInitialDir, int iFilterType);
  QString SaveFile(const QString &sInitialDir, const QString &sDefFile, int iFilterType);
  QString OpenFolder(const QString &sInitialDir);
  // The colour dialog (colours as stored: 0x00BBGGRR). Confirmed with the
  // chosen colour, or Cancelled.
  TDialogChoice SelectColor(int iInitColor, int &iResult);
  void CopyToClipboard(const QString &sText);
  // A small modal dialog with a password field; empty when cancelled.
  QString GetEnterPassword(const QString &sCaption, const QString &sText);
  // The About window (modal) and its System Info window.
  void ShowAbout();
  void ShowSystemInfo(QWidget *parent = nullptr);

  static QColor ColorFromInt(int iColor);
  static int ColorToInt(const QColor &color);

  // --- windows -------------------------------------------------------------------------
  // Top-most when both the program's switch and the option "StayOnTop" are on
  // (without activating or moving the form); otherwise not, and the form is
  // brought to the front.
  void SetStayOnTop(QWidget *form);
  // The nesting pair of windows that must stay reachable above the floating
  // windows: the top-most state returns when the last of them closes.
  void AppCancelStayOnTop();
  void AppApplyStayOnTop();
  // Shows a dialog modally with the floating windows out of its way; the
  // dialog's result.
  int DialogDisplay(QDialog *form);
  // Restores and activates a window even when the window manager is reluctant;
  // true when it is the active window afterwards.
  bool ForceForegroundWindow(QWidget *window);
  // Shows a window with its controls without activating it.
  void ShowFormKeepFocus(QWidget *form);
  // Whether a modal window of the program is open; each is brought to the front.
  bool CheckIfModalDialog();
  // Copies a menu (the tray menu when no source is given) into another, with
  // its submenus: texts, hints, icons, shortcuts, visibility, check marks, data;
  // choosing a copy triggers the original.
  void AddMainMenu(QMenu *target, QMenu *source = nullptr);
  // Opens a menu just below the bottom-left corner of a button.
  void ShowPopupMenuForButton(QWidget *button, QMenu *menu);

  // --- list views ------------------------------------------------------------------------
  // After deleting row iDeleted: selects and focuses the row now there, or the
  // last row, or nothing when the list is empty.
  static void SetSelectedAfterDelete(QAbstractItemView *list, int iDeleted);
  // Row and column under a point of the viewport; false when there is no row.
  static bool GetListViewRowColumn(QAbstractItemView *list, const QPoint &pos, int &iRow,
                                   int &iColumn);
  static void SetSelectedFocused(QAbstractItemView *list, int iRow);
  // Sub-item texts after the item's caption and the columns it already has.
  static void AddSubItems(QTreeWidgetItem *item, const QStringList &slTexts);
  static void AddSubItemImage(QTreeWidgetItem *item, int iColumn, const QIcon &image);

  // --- monitors -------------------------------------------------------------------------
  // Rebuilds formGlobal->Monitors from the screens' work areas.
  void InitMonitor();
  // Of the monitor nearest the form: its bounds, and its work area.
  QRect GetCurrMonitorSize(QWidget *form) const;
  QRect GetCurrMonitorWorkArea(QWidget *form) const;
  // A stored window place after a monitor or scale change: moved (and, when it
  // is larger, shrunk) to lie whole on the work area nearest to it.
  static QRect PlaceOnNearestWorkArea(const QRect &rect);

  // --- texts ---------------------------------------------------------------------------
  // "/" becomes the system's date separator and ":" its time separator in every item.
  static void SetSystemSeparator(QComboBox *combobox);
  // The predefined display formats (iMode 1 with the working-time ones).
  static void SetFormat185(QComboBox *list, int iMode);

Q_SIGNALS:
  // The floating windows (and with bMessageWindows also the message windows)
  // re-apply their stay-on-top options.
  void ApplyStayOnTopOptions(bool bMessageWindows);
  // The monitor table was rebuilt.
  void MonitorsChanged();

private:
  void WatchScreens();

  QTimer *MonitorTimer = nullptr;
  bool bInited = false;
};

// The process's services (created on first use when the program has not).
TGlobalServices &GlobalServices();

// Keeps the floating windows out of the way of a dialog while it lives.
class TStayOnTopCancel {
public:
  TStayOnTopCancel() { GlobalServices().AppCancelStayOnTop(); }
  ~TStayOnTopCancel() { GlobalServices().AppApplyStayOnTop(); }
  TStayOnTopCancel(const TStayOnTopCancel &) = delete;
  TStayOnTopCancel &operator=(const TStayOnTopCancel &) = delete;
};

// The password prompt, the About window and the System Info window.
#include "app/ui/aboutbox.h"
