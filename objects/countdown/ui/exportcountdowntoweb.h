#pragma once
// "Export Countdown To Web": the Main Window's web export page. It works on a
// working copy of the countdown the countdown list's "Web export" command
// put into "countdown_export.ini" (countdown 1): the target date and time,
// the hold at zero, the message and the sound, the title, skin, layout and
// size of its window, with a live preview of that window; "Export now" writes
// the images, the script and the instruction page into the save folder
// (countdownwebexport.h) and opens the page with the desktop's handler.
// "UseAbsoluteURL" and "AbsoluteURL" of the options ("qv.ini") are read when
// the page is made and written after each export and when it goes.

#include "app/ui/commonform.h"
#include "core/datetime.h"
#include "floating/webexport.h"

#include <QPoint>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimeEdit;
class QTimer;
class TCountdown;
class TformCountdownFloatingForm;
class TframeAlerts;
class TReminderItem;

class TformExportCountdownToWeb : public TCommonForm {
  Q_OBJECT
public:
  explicit TformExportCountdownToWeb(QWidget *parent = nullptr);
  ~TformExportCountdownToWeb() override;
  void Translate() override;

  // (Re)loads the working copy from the export file and rebuilds the preview.
  // Without a countdown 1 there the page says how to get one and exports nothing.
  void Init();
  // Once a second: the preview shows the time to the target now.
  void Tick();
  // The controls into the working copy, which is saved.
  void SaveCopy();
  // The width in the size box becomes the window's (the height follows the
  // window's proportions); the copy is saved.
  void ApplySize();
  void SetTitle();
  void SelectSkin();
  void EditLayout();
  void ChooseFolder();
  void ChooseSoundFile();
  // The name box gets the default name of the save folder unless the user
  // typed a name of his own.
  void UpdateDefaultName();
  // The absolute address ends with the name.
  void NameEdited();
  // Checks the address, writes the files and opens the page; false when
  // nothing was exported (the user was told why).
  bool ExportNow();

  // The target as the pickers show it.
  TDateTime PickedTarget() const;
  bool HasCopy() const { return Form != nullptr; }
  TCountdown *Copy() const { return Countdown.get(); }
  TformCountdownFloatingForm *PreviewWindow() const { return Form; }
  QPoint InitialSize() const { return pInitialSize; }
  const TWebExportResult &LastResult() const { return rLast; }

  // The options of this page in "qv.ini".
  void LoadOptions();
  void SaveOptions() const;

  // The export file (the data folder's "countdown_export.ini").
  QString sExportIni;
  // Shows a warning; tests replace it.
  std::function<void(const QString &sText)> ShowWarning;
  // Opens the instruction page; tests replace it.
  std::function<bool(const QString &sPage)> OpenPage;

  QWidget *pnMain = nullptr;
  QLabel *lbNoCountdown = nullptr;
  QLabel *lbCountdownTo = nullptr;
  QDateEdit *dtpDate = nullptr;
  QTimeEdit *dtpTime = nullptr;
  QCheckBox *cbStopOnZero = nullptr;
  TframeAlerts *frAlerts = nullptr;
  QGroupBox *gbPreview = nullptr;
  QLabel *imPreview = nullptr;
  QLabel *lbSize = nullptr;
  QSpinBox *seSize = nullptr;
  QLabel *lbPixels = nullptr;
  QPushButton *btSetTitle = nullptr;
  QPushButton *btSelectSkin = nullptr;
  QPushButton *btEditLayout = nullptr;
  QLabel *lbFolder = nullptr;
  QLineEdit *edFolder = nullptr;
  QPushButton *btFolder = nullptr;
  QLabel *lbName = nullptr;
  QLineEdit *edName = nullptr;
  QCheckBox *cbAbsoluteURL = nullptr;
  QLineEdit *edAbsoluteURL = nullptr;
  QPushButton *btExport = nullptr;
  QTimer *TimerSecond = nullptr;
  QTimer *TimerSize = nullptr;

  // The wait after the last change of the size box.
  static constexpr int iSizeDelayMs = 500;

protected:
  void showEvent(QShowEvent *e) override;
  void hideEvent(QHideEvent *e) override;

private:
  void LogFailure(const char *sMethod, const std::exception &e) const;
  void ShowCopy();
  void UpdateEnabling();

  std::unique_ptr<TCountdown> Countdown;
  TformCountdownFloatingForm *Form = nullptr; // owned by the copy
  TReminderItem *DisplayRule = nullptr;       // the rule counted to
  QPoint pInitialSize;
  QString sDefaultName; // the default name last put into the name box
  bool bLoading = false;
  TWebExportResult rLast;
};

// --- the page in the running program ---
// Its display mode in the Main Window (message 2350).
inline constexpr int kExportCountdownPage = 6;
// The page, made inside the Main Window on first use (display mode 6).
QWidget *CreateExportCountdownPage(QWidget *Parent);
// The countdown list's "Web export": the page (re)loads the copy and the Main
// Window shows it.
void OpenExportCountdownPage();
