#pragma once
// The options window: every option of "qv.ini" on the pages "General", "Time
// synchronization", "Auction Watch", "Advanced" and "Work days" (with the
// sub-pages "Work days/hours", "Holidays" and "Holidays - general"). The window
// works on copies; the options change (and are saved) only on "OK" or "Apply".

#include "app/ui/commonform.h"
#include "settings/optionsdata.h"
#include "settings/ui/formproxy.h"

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QTreeWidget;

// The current year (the holiday list shows it and the next four).
int CurrentYear();
// A holiday date as the holiday lists show it: short month name + ". " + day;
// empty for 0 (no date that year).
QString HolidayDateText(TDateTime dtDate);

class TformOptions : public TCommonDialog {
public:
  // The page numbers of the show-options message (its low 7 bits).
  enum TOptionsPage {
    opGeneral = 1,
    opHiddenAdvanced = 2, // never shown: opens "General"
    opTimeSync = 3,
    opAuction = 4,
    opAdvanced = 5,
    opWorkDays = 6, // with "Work days/hours" first
  };

  explicit TformOptions(TOptionsData &Options, QWidget *parent = nullptr);
  void Translate() override;
  // Opens a page by its number; any other number leaves the first page.
  void SetPage(int iPage);

  // "OK" and "Apply": every control's value into the options, the lists and
  // hotkeys copied back, the options saved and the autostart entry matched.
  // Nothing changes when the file cannot be written (false, message shown).
  bool SaveOptions();

  // The working copies the window edits.
  TOptionsData::THolidayList slHoliday; // in display order (by order number)
  TEasterList slEaster;
  std::array<int, 10> arHotKey{};
  TScriptHotKeyList listScriptHotKey;
  TProxySettings proxy;

  // Holiday page operations (the buttons run them).
  void AddHoliday();
  void EditHoliday();
  void DeleteHoliday();
  void MoveHoliday(int iDelta);
  void ImportHolidays();
  void ExportHolidays();
  void RestoreWorkdays();
  void AddEaster();
  void DeleteEaster();
  void EditProxy();

  QTabWidget *pcOptions, *pcWorkDays;
  QPushButton *btOK, *btCancel, *btApply;
  // "General"
  QCheckBox *cbAutoStart, *cbSoundEnable, *cbTaskbarButton, *cbConfirmClose, *cbShowQuickTask,
      *cbHideQVIconTrayClock, *cbHideQVIconFloatingWindow;
  QRadioButton *rbMainWindowMenu, *rbMyItemsMenu;
  QComboBox *cbTrayIcoActionClick, *cbTrayIcoAction;
  // "Time synchronization"
  QCheckBox *cbAutoSynch;
  QSpinBox *seSynchEvery;
  QComboBox *cbSynchEveryType;
  QRadioButton *rbAutoApply, *rbManualApply;
  QCheckBox *cbApplyMinSecOnly;
  QPushButton *btSynchronizeNow;
  // "Auction Watch"
  QCheckBox *cbRefreshAuctionDetails;
  QSpinBox *seRefreshAuctionDetailsEvery;
  QCheckBox *cbDisableAuctionOnEnd;
  QSpinBox *seAuctionNotifyBefore;
  QCheckBox *cbShowAuctionBasket, *cbAuctionBasketTransparent;
  QSlider *tbAuctionBasketTransparency;
  QCheckBox *cbAuctionProxy;
  QPushButton *btProxySummary;
  QPushButton *btResetProtocol, *btIntegrateFirefox;
  // "Advanced"
  QCheckBox *cbStayOnTop, *cbDragOutScreen, *cbTransparency;
  QSlider *tbTransparency;
  QCheckBox *cbMsgStayOnTop, *cbMsgShowTaskbarButton, *cbMsgTransparency;
  QSlider *tbMsgTransparency;
  QComboBox *cbMsgPosition;
  QCheckBox *cbShortcutsEnabled;
  QPushButton *btEditShortcuts;
  QLineEdit *edLogLevel;
  // "Work days/hours": Sunday first
  struct TWorkdayRow {
    QCheckBox *cbWorkDay; // captioned with the day's name

    QTimeEdit *teWorkStart, *teLunchStart, *teLunchEnd, *teWorkEnd;
  };
  std::array<TWorkdayRow, 7> arWorkday{};
  QPushButton *btRestoreWorkdays;
  // "Holidays"
  QTreeWidget *lvHolidays;
  QPushButton *btHolidayAdd, *btHolidayEdit, *btHolidayDelete, *btHolidayImport,
      *btHolidayExport, *btHolidayUp, *btHolidayDown;
  // "Holidays - general"
  QListWidget *lbEaster;
  QDateEdit *deEaster;
  QPushButton *btEasterAdd, *btEasterDelete;
  QComboBox *cbWeekendRule;
  QLineEdit *edCountry, *edLoadedFrom;

private:
  QWidget *CreateGeneralPage();
  QWidget *CreateTimeSyncPage();
  QWidget *CreateAuctionPage();
  QWidget *CreateAdvancedPage();
  QWidget *CreateWorkdaysPage();
  QWidget *CreateHolidaysPage();
  QWidget *CreateHolidaysGeneralPage();
  void LoadControls();
  void ShowWorkdays(const TWorkdayList &List);
  TWorkdayList ReadWorkdays() const;
  void FillHolidayList(int iSelect);
  void FillEasterList(int iSelect);
  void UpdateCoupled();
  void UpdateProxySummary();
  int SelectedHoliday() const;
  bool Confirm(const QString &sText);
  void Inform(const QString &sText, bool bError);

  TOptionsData &Options;
  const TWorkdayList workdaysAtOpen; // the shown times keep their exact stored values
  bool bTransparencyAvailable = true;
  int iBasketCoeffAtOpen = 255;

  QGroupBox *gbMainWindowAccess, *gbTrayIcon, *gbFloating, *gbMessage, *gbQuickAdd;
  QLabel *lbTrayClick, *lbTrayDoubleClick, *lbSynchEvery, *lbRefreshMinutes, *lbNotifyFor,
      *lbNotifyMinutes, *lbMsgPosition, *lbLogLevel, *lbWorkDayHead, *lbWorkStartHead,
      *lbLunchStartHead, *lbLunchEndHead, *lbWorkEndHead, *lbEasterList, *lbWeekendRule,
      *lbCountry, *lbLoadedFrom;
};

// The description of the autostart entry.
extern const char *const sStartupDescription;
