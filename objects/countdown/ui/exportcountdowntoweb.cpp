/*
 * Builds the Main Window's web export page and keeps a working copy of countdown 1 from the export
 * file in step with the page's controls. Init loads the copy and its floating window, fills the
 * pickers and starts the one-second preview tick. Each control change goes through SaveCopy, which
 * writes the controls into the copy and saves it. Size-box changes wait on TimerSize and then go
 * through ApplySize. The title, skin and layout dialogs change the window, save the copy and call
 * Init to reload everything; ExportNow checks the address and name, applies any pending size and
 * hands the copy, window and choices to ExportCountdownToWeb.
 */
#include "objects/countdown/ui/exportcountdowntoweb.h"

#include "app/global.h"
#include "app/translator.h"
#include "app/ui/commandmessages.h"
#include "app/ui/linkbutton.h"
#include "app/ui/services.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "floating/ui/changeskindialog.h"
#include "floating/ui/countdowntitle.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/layoutedit.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/countdown/ui/countdownwebexport.h"
#include "objects/ui/alertpanel.h"
#include "schedule/reminderitem.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

// The section of the global ini that holds this page's two options.
const QString kOptions = QStringLiteral("options");
// The largest width the size box offers.
constexpr int kMaxWidth = 4000;

// The page made by CreateExportCountdownPage; the QPointer turns null when the widget is deleted,
// so a deleted page is made anew on the next request.
QPointer<TformExportCountdownToWeb> gPage;

// Empty when there is no formGlobal; LoadOptions and SaveOptions then do nothing.
QString GlobalIni() { return formGlobal ? formGlobal->GetGlobalIni() : QString(); }

} // namespace

// Builds the controls, wires each change to the working copy and reads the options; Init must
// still be called to load a copy.
TformExportCountdownToWeb::TformExportCountdownToWeb(QWidget *parent) : TCommonForm(parent) {
  setObjectName(QStringLiteral("formExportCountdownToWeb"));
  sExportIni = formGlobal ? formGlobal->GetCountdownExportIni() : QString();
  // Kept as replaceable functions so the export path can run without a message box or a browser.
  ShowWarning = [this](const QString &sText) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), sText);
  };
  OpenPage = [](const QString &sPage) { return GlobalServices().OpenLink(sPage, false); };

  auto *outer = new QVBoxLayout(this);
  // Shown only when Init found no copy; pnMain holds everything else and is disabled then.
  lbNoCountdown = new QLabel(this);
  lbNoCountdown->setWordWrap(true);
  lbNoCountdown->hide();
  outer->addWidget(lbNoCountdown);
  pnMain = new QWidget(this);
  outer->addWidget(pnMain, 1);
  auto *page = new QVBoxLayout(pnMain);
  page->setContentsMargins(0, 0, 0, 0);

  // What the countdown counts to and what it does at zero.
  auto *target = new QHBoxLayout;
  lbCountdownTo = new QLabel(pnMain);
  dtpDate = new QDateEdit(pnMain);
  dtpDate->setCalendarPopup(true);
  dtpTime = new QTimeEdit(pnMain);
  dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  lbCountdownTo->setBuddy(dtpDate);
  cbStopOnZero = new QCheckBox(pnMain);
  target->addWidget(lbCountdownTo);
  target->addWidget(dtpDate);
  target->addWidget(dtpTime);
  // Leaves a gap of about three average characters between the time picker and the check box.
  target->addSpacing(fontMetrics().averageCharWidth() * 3);
  target->addWidget(cbStopOnZero);
  target->addStretch(1);
  page->addLayout(target);
  frAlerts = new TframeAlerts(pnMain);
  // The page exports the message and the sound; actions and the message
  // window's look stay on the desktop.
  frAlerts->cbEnableActions->hide();
  frAlerts->btActions->hide();
  frAlerts->btEditMessage->hide();
  // At least two text lines keep the message box usable when the page is short.
  frAlerts->mmMessage->setMinimumHeight(fontMetrics().lineSpacing() * 2);
  page->addWidget(frAlerts, 1);

  // The look and the size, and where the files go.
  auto *bottom = new QHBoxLayout;
  page->addLayout(bottom);
  gbPreview = new QGroupBox(pnMain);
  auto *preview = new QVBoxLayout(gbPreview);
  auto *scroll = new QScrollArea(gbPreview);
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(48);
  imPreview = new QLabel;
  imPreview->setObjectName(QStringLiteral("imPreview"));
  imPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll->setWidget(imPreview);
  preview->addWidget(scroll, 1);
  auto *size = new QHBoxLayout;
  lbSize = new QLabel(gbPreview);
  seSize = new QSpinBox(gbPreview);
  // Starts at 1..4000; Init raises the minimum to the window's natural width and may raise the
  // maximum to the window's current width.
  seSize->setRange(1, kMaxWidth);
  lbSize->setBuddy(seSize);
  lbPixels = new QLabel(gbPreview);
  size->addWidget(lbSize);
  size->addWidget(seSize);
  size->addWidget(lbPixels);
  size->addStretch(1);
  preview->addLayout(size);
  auto *look = new QHBoxLayout;
  btSetTitle = new QPushButton(gbPreview);
  btSelectSkin = new QPushButton(gbPreview);
  btEditLayout = new QPushButton(gbPreview);
  look->addWidget(btSetTitle);
  look->addWidget(btSelectSkin);
  look->addWidget(btEditLayout);
  look->addStretch(1);
  preview->addLayout(look);
  bottom->addWidget(gbPreview, 1);

  auto *where = new QGridLayout;
  lbFolder = new QLabel(pnMain);
  edFolder = new QLineEdit(pnMain);
  btFolder = new QPushButton(pnMain);
  lbFolder->setBuddy(edFolder);
  where->addWidget(lbFolder, 0, 0, 1, 3);
  where->addWidget(edFolder, 1, 0, 1, 2);
  where->addWidget(btFolder, 1, 2);
  lbName = new QLabel(pnMain);
  edName = new QLineEdit(pnMain);
  lbName->setBuddy(edName);
  where->addWidget(lbName, 2, 0);
  where->addWidget(edName, 2, 1, 1, 2);
  cbAbsoluteURL = new QCheckBox(pnMain);
  // Starts as "/"; LoadOptions replaces this with the stored address when that is not empty.
  edAbsoluteURL = new QLineEdit(QStringLiteral("/"), pnMain);
  where->addWidget(cbAbsoluteURL, 3, 0);
  where->addWidget(edAbsoluteURL, 3, 1, 1, 2);
  btExport = new QPushButton(pnMain);
  btExport->setDefault(true);
  where->addWidget(btExport, 4, 2);
  where->setColumnStretch(1, 1);
  where->setRowStretch(5, 1);
  bottom->addLayout(where, 1);

  // Drives Tick once a second, but only while the page is visible and a copy is loaded.
  TimerSecond = new QTimer(this);
  TimerSecond->setInterval(1000);
  connect(TimerSecond, &QTimer::timeout, this, &TformExportCountdownToWeb::Tick);
  // Single-shot and restarted on each step of the size box, so ApplySize runs once, 500 ms after
  // the last change.
  TimerSize = new QTimer(this);
  TimerSize->setSingleShot(true);
  TimerSize->setInterval(iSizeDelayMs);
  connect(TimerSize, &QTimer::timeout, this, &TformExportCountdownToWeb::ApplySize);

  // Every control change is written through to the copy; SaveCopy ignores these while bLoading is
  // set, so Init filling the pickers does not trigger a save.
  connect(dtpDate, &QDateEdit::dateChanged, this, [this] { SaveCopy(); });
  connect(dtpTime, &QTimeEdit::timeChanged, this, [this] { SaveCopy(); });
  connect(cbStopOnZero, &QCheckBox::toggled, this, [this] { SaveCopy(); });
  frAlerts->OnChanged = [this] { SaveCopy(); };
  frAlerts->OnChooseSoundFile = [this] { ChooseSoundFile(); };
  // Switching the sound on while the copy has no sound file opens the file chooser at once.
  frAlerts->OnSwitchedOn = [this](TframeAlerts::TPart part) {
    if (part == TframeAlerts::apSound && Countdown && Countdown->sSoundFile.isEmpty())
      ChooseSoundFile();
  };
  frAlerts->OnPlaySound = [this] {
    if (formGlobal && Countdown && !Countdown->sSoundFile.isEmpty())
      formGlobal->PlaySound(Countdown->sSoundFile);
  };
  frAlerts->OnStopSound = [] {
    if (formGlobal)
      formGlobal->StopPlaySound();
  };
  // Init's setValue fires this too; the bLoading check keeps the timer from starting then.
  connect(seSize, &QSpinBox::valueChanged, this, [this] {
    if (!bLoading)
      TimerSize->start();
  });
  connect(btSetTitle, &QPushButton::clicked, this, &TformExportCountdownToWeb::SetTitle);
  connect(btSelectSkin, &QPushButton::clicked, this, &TformExportCountdownToWeb::SelectSkin);
  connect(btEditLayout, &QPushButton::clicked, this, &TformExportCountdownToWeb::EditLayout);
  connect(btFolder, &QPushButton::clicked, this, &TformExportCountdownToWeb::ChooseFolder);
  // textChanged also fires for changes made in code (ChooseFolder, Init), so any new folder
  // refreshes the default name; the name box reacts only to textEdited, which means user typing.
  connect(edFolder, &QLineEdit::textChanged, this, &TformExportCountdownToWeb::UpdateDefaultName);
  connect(edName, &QLineEdit::textEdited, this, &TformExportCountdownToWeb::NameEdited);
  connect(cbAbsoluteURL, &QCheckBox::toggled, this, &TformExportCountdownToWeb::UpdateEnabling);
  connect(btExport, &QPushButton::clicked, this, [this] { ExportNow(); });

  // Options come first, then the texts, then the enabling, which disables pnMain because no copy
  // is loaded yet.
  LoadOptions();
  Translate();
  UpdateEnabling();
}

// Saves the options on the way out; Form is only cleared, not deleted, because the copy owns the
// window, and the copy is released last.
TformExportCountdownToWeb::~TformExportCountdownToWeb() {
  SaveOptions();
  TimerSecond->stop();
  Form = nullptr;
  DisplayRule = nullptr;
  Countdown.reset();
}

void TformExportCountdownToWeb::Translate() {
  // Each text is a translation id with an English default passed to Tr.
  setWindowTitle(Tr(4616, QStringLiteral("Export Countdown To Web")));
  lbNoCountdown->setText(Tr(4617, QStringLiteral("There is no countdown to export yet. Select a countdown in "
                                                  "the countdown list and press \"Web export\".")));
  lbCountdownTo->setText(Tr(4618, QStringLiteral("Countdown &to:")));
  cbStopOnZero->setText(Tr(4619, QStringLiteral("Stop counting on &zero")));
  gbPreview->setTitle(Tr(4620, QStringLiteral("Preview")));
  lbSize->setText(Tr(4621, QStringLiteral("Si&ze:")));
  lbPixels->setText(Tr(4622, QStringLiteral("pixels")));
  btSetTitle->setText(Tr(4623, QStringLiteral("Set t&itle...")));
  btSelectSkin->setText(Tr(4624, QStringLiteral("Select s&kin...")));
  btEditLayout->setText(Tr(4625, QStringLiteral("Edit &layout...")));
  lbFolder->setText(Tr(4626, QStringLiteral("Save result to &folder:")));
  btFolder->setText(Tr(4627, QStringLiteral("&Browse...")));
  lbName->setText(Tr(4628, QStringLiteral("&Name:")));
  cbAbsoluteURL->setText(Tr(4629, QStringLiteral("Use absolute &URL")));
  btExport->setText(Tr(4630, QStringLiteral("&Export now")));
}

// Logs "TformExportCountdownToWeb.<method>: <what>" at level 0 without showing a message; every
// method that catches std::exception reports through here.
void TformExportCountdownToWeb::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(QStringLiteral("TformExportCountdownToWeb.") + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

// --- options ----------------------------------------------------------------------------

void TformExportCountdownToWeb::LoadOptions() {
  try {
    const QString ini = GlobalIni();
    if (ini.isEmpty())
      return;
    const TMemIniFile f(ini);
    cbAbsoluteURL->setChecked(f.ReadBool(kOptions, QStringLiteral("UseAbsoluteURL"), false));
    const QString url = f.ReadString(kOptions, QStringLiteral("AbsoluteURL"), QString());
    // An empty stored address falls back to "/", the same value the field starts with.
    edAbsoluteURL->setText(url.isEmpty() ? QStringLiteral("/") : url);
  } catch (const std::exception &e) {
    LogFailure("LoadOptions", e);
  }
}

// Writes both options into the global ini; a failed write is only logged, so callers such as the
// destructor and ExportNow carry on.
void TformExportCountdownToWeb::SaveOptions() const {
  try {
    const QString ini = GlobalIni();
    if (ini.isEmpty())
      return;
    TMemIniFile f(ini);
    f.WriteBool(kOptions, QStringLiteral("UseAbsoluteURL"), cbAbsoluteURL->isChecked());
    f.WriteString(kOptions, QStringLiteral("AbsoluteURL"), edAbsoluteURL->text());
    // UpdateFile writes the in-memory ini to disk; a false result becomes an exception so that the
    // catch below logs it.
    if (!f.UpdateFile())
      throw std::runtime_error("cannot write " + ini.toStdString());
  } catch (const std::exception &e) {
    LogFailure("SaveOptions", e);
  }
}

// --- the working copy ---------------------------------------------------------------------

void TformExportCountdownToWeb::Init() {
  // Stops both timers and drops the old copy first, so no tick or pending resize touches a window
  // that is about to be freed.
  TimerSecond->stop();
  TimerSize->stop();
  Form = nullptr;
  DisplayRule = nullptr;
  Countdown.reset();
  {
    // bLoading blocks SaveCopy and the size-box handler while the controls are filled; the
    // previous value is restored afterwards, so a nested call keeps an outer load's flag.
    const bool bWas = bLoading;
    bLoading = true;
    try {
      // A copy is loaded only if the export file exists and has a section "1"; otherwise Form
      // stays null and the page shows lbNoCountdown.
      if (!sExportIni.isEmpty() && QFileInfo(sExportIni).isFile() &&
          TMemIniFile(sExportIni).SectionExists(QStringLiteral("1"))) {
        auto copy = std::make_unique<TCountdown>();
        copy->SetIniFile(sExportIni);
        // Only a fully loaded copy replaces the cleared Countdown; when Load fails, the new object
        // is dropped.
        if (copy->Load(1, nullptr, false) == TOpResult::Done) {
          Countdown = std::move(copy);
          Form = PrepareCountdownExportWindow(*Countdown);
        }
      }
      if (Form) {
        // The window's size at load time is the base for the height-to-width ratio that ApplySize
        // keeps.
        pInitialSize = {Form->width(), Form->height()};
        QPoint natural = Form->Sizes.pFormDefaultSize;
        // The smallest width is the natural width plus the border and the left-bottom delta, and
        // at least 1; for example, natural width 200, border 2 and delta 10 give a minimum of 212.
        seSize->setMinimum(std::max(1, natural.x() + Form->GetFormBorder() + Form->Sizes.pLeftBottomDelta.x()));
        // The maximum grows past 4000 when the window is already wider, so the setValue below
        // never clips the current width.
        seSize->setMaximum(std::max(kMaxWidth, pInitialSize.x()));
        seSize->setValue(pInitialSize.x());
        const TDateTime now = qv::Now();
        TDateTime to = CountdownExportTarget(*Countdown, now);
        DisplayRule = Countdown->GetReminderCountDownDisplay(now);
        // A target at or below zero falls back to now before the pickers are filled.
        if (to <= 0)
          to = now;
        const QDateTime at = qv::ToQDateTime(to);
        dtpDate->setDate(at.date());
        dtpTime->setTime(at.time());
        // A folder already in the field survives a reload; only an empty field gets the export
        // path.
        if (edFolder->text().isEmpty() && formGlobal)
          edFolder->setText(QDir::toNativeSeparators(formGlobal->GetExportPath()));
        ShowCopy();
        // Zeros first, then the time to the target.
        Form->Display(TIntervalRecord(), CountdownExportTitle(*Countdown, *Form));
      }
    } catch (const std::exception &e) {
      LogFailure("Init", e);
    }
    bLoading = bWas;
  }
  // This runs outside the load guard: the notice, the default name and the enabling all follow
  // whether a window now exists.
  lbNoCountdown->setVisible(!Form);
  UpdateDefaultName();
  UpdateEnabling();
  if (Form) {
    TimerSecond->start();
    // Ticks at once so the preview does not wait a second for its first frame.
    Tick();
  } else {
    imPreview->clear();
  }
}

// Copies the stop flag, message and sound from the copy into the controls; Init calls it under
// bLoading, so the signals it causes do not save.
void TformExportCountdownToWeb::ShowCopy() {
  if (!Countdown || !Form)
    return;
  cbStopOnZero->setChecked(Form->GetStopOnZero());
  TAlertSettings a;
  a.bMessageActive = Countdown->bMessageActive;
  a.slMessage = Countdown->slMessage;
  a.bPlaySoundActive = Countdown->bPlaySoundActive;
  a.sSoundFile = Countdown->sSoundFile;
  frAlerts->Show(a);
}

// Disables the whole form area when there is no window, and disables the address field unless its
// box is checked.
void TformExportCountdownToWeb::UpdateEnabling() {
  pnMain->setEnabled(Form != nullptr);
  edAbsoluteURL->setEnabled(cbAbsoluteURL->isChecked());
}

TDateTime TformExportCountdownToWeb::PickedTarget() const {
  const QDate d = dtpDate->date();
  const QTime t = dtpTime->time();
  // Combines the two pickers into one TDateTime, to the second.
  return qv::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

void TformExportCountdownToWeb::SaveCopy() {
  // Does nothing while loading or when there is no copy.
  if (bLoading || !Countdown || !Form)
    return;
  try {
    // The picked time goes into the reminder rule the copy counts to, when Init found one.
    if (DisplayRule)
      DisplayRule->dtRunDateTime = PickedTarget();
    Form->bStopOnZero = cbStopOnZero->isChecked();
    TAlertSettings a;
    frAlerts->Read(a);
    // A message typed here is the user's own: it no longer follows the title.
    if (a.slMessage != Countdown->slMessage)
      Countdown->bCopyMsgFromTitle = false;
    Countdown->bMessageActive = a.bMessageActive;
    Countdown->slMessage = a.slMessage;
    Countdown->bPlaySoundActive = a.bPlaySoundActive;
    // ApplySize saves the copy itself, so the save in the else branch only covers the case where
    // the width is already applied.
    if (Form->width() != seSize->value())
      ApplySize();
    else if (Countdown->Save() != TOpResult::Done)
      throw std::runtime_error("cannot save the working copy to " + sExportIni.toStdString());
  } catch (const std::exception &e) {
    LogFailure("SaveCopy", e);
  }
  // Ticks even after a failure, so the preview follows the controls.
  Tick();
}

void TformExportCountdownToWeb::ApplySize() {
  TimerSize->stop();
  // A zero initial width would divide by zero below, so nothing is done then.
  if (!Countdown || !Form || pInitialSize.x() <= 0)
    return;
  try {
    const int w = seSize->value();
    // The height keeps the initial proportions and is truncated: with an initial 300x120, width
    // 450 gives 450/300*120 = 180, and width 301 gives 120.4, which becomes 120.
    const int h = int(std::trunc(double(w) / pInitialSize.x() * pInitialSize.y()));
    Form->SetFormNewSize({w, h});
    Form->DoAfterResize();
    if (Countdown->Save() != TOpResult::Done)
      throw std::runtime_error("cannot save the working copy to " + sExportIni.toStdString());
  } catch (const std::exception &e) {
    LogFailure("ApplySize", e);
  }
  Tick();
}

// Renders the window for the picked target at the current time and shows a copy of its canvas.
void TformExportCountdownToWeb::Tick() {
  if (!Countdown || !Form)
    return;
  try {
    ShowCountdownExport(*Countdown, *Form, PickedTarget(), qv::Now());
    // copy() gives the preview its own image rather than sharing the window's canvas.
    QImage image = Form->Canvas().copy();
    if (Form->Sizes.bBorder && !image.isNull()) {
      // With a border the image grows by one pixel on each side: a 200x80 canvas becomes 202x82,
      // filled with the border colour, with the canvas drawn at (1,1).
      QImage framed(image.width() + 2, image.height() + 2, QImage::Format_RGB888);
      framed.fill(ValueToColor(Form->iBorderColor));
      QPainter p(&framed);
      p.drawImage(1, 1, image);
      p.end();
      image = framed;
    }
    imPreview->setPixmap(QPixmap::fromImage(image));
  } catch (const std::exception &e) {
    LogFailure("Tick", e);
  }
}

// --- the look -----------------------------------------------------------------------------

void TformExportCountdownToWeb::SetTitle() {
  // Each of the three look dialogs saves the copy and then calls Init, which reloads the copy and
  // its window from the file; on Cancel they return before both the save and the reload.
  if (!Countdown || !Form)
    return;
  try {
    TformCountDownEditTitle dialog(this);
    dialog.Init(*Form, TformCountDownEditTitle::pgTitle, 1, QString());
    if (GlobalServices().DialogDisplay(&dialog) != QDialog::Accepted)
      return;
    dialog.WriteBack(*Form);
    // A message that still follows the title becomes the new title, as its only line.
    if (Countdown->bCopyMsgFromTitle)
      Countdown->slMessage = QStringList{Form->GetTitle()};
    if (Countdown->Save() != TOpResult::Done)
      throw std::runtime_error("cannot save the working copy to " + sExportIni.toStdString());
  } catch (const std::exception &e) {
    LogFailure("SetTitle", e);
  }
  // Init also runs after a failure, so the page shows what the file actually holds.
  Init();
}

void TformExportCountdownToWeb::SelectSkin() {
  if (!Countdown || !Form)
    return;
  try {
    // The skin, font and border dialog writes the choice into the window on OK.
    TformChangeSkinDialog dialog(this);
    dialog.Init(Form);
    if (GlobalServices().DialogDisplay(&dialog) != QDialog::Accepted)
      return;
    if (Countdown->Save() != TOpResult::Done)
      throw std::runtime_error("cannot save the working copy to " + sExportIni.toStdString());
  } catch (const std::exception &e) {
    LogFailure("SelectSkin", e);
  }
  Init();
}

void TformExportCountdownToWeb::EditLayout() {
  if (!Countdown || !Form)
    return;
  try {
    // When this returns false, the method leaves without saving or reloading.
    if (!EditWindowLayout(*Form, std::make_unique<TformCountdownFloatingForm>(), 3, this))
      return;
    // The new layout starts at its natural size.
    Form->ResetSize();
    Form->LoadPaint();
    if (Countdown->Save() != TOpResult::Done)
      throw std::runtime_error("cannot save the working copy to " + sExportIni.toStdString());
  } catch (const std::exception &e) {
    LogFailure("EditLayout", e);
  }
  Init();
}

void TformExportCountdownToWeb::ChooseSoundFile() {
  if (!Countdown)
    return;
  // Only the sound file is taken from the copy here; the other alert fields are read back from the
  // frame and shown again, so the frame picks up the new file.
  TAlertSettings a;
  a.sSoundFile = Countdown->sSoundFile;
  if (!frAlerts->ChooseSoundFile(a, formGlobal ? formGlobal->GetSoundPath() : QString()))
    return;
  Countdown->sSoundFile = a.sSoundFile;
  frAlerts->Read(a);
  frAlerts->Show(a);
  // The new sound file is already set on the copy; SaveCopy stores the other controls and saves
  // the copy with it.
  SaveCopy();
}

// --- where the files go ----------------------------------------------------------------------

void TformExportCountdownToWeb::ChooseFolder() {
  const QString folder = GlobalServices().OpenFolder(edFolder->text());
  // An empty result, such as a cancelled dialog, keeps the current folder.
  if (!folder.isEmpty())
    edFolder->setText(QDir::toNativeSeparators(folder));
}

void TformExportCountdownToWeb::UpdateDefaultName() {
  const QString name = WebExportDefaultName(QDir::fromNativeSeparators(edFolder->text()));
  // A name the user typed is kept: the box is replaced only when it is empty or still holds the
  // previous default. For example, changing the folder while the box shows the old default puts in
  // the new default.
  if (edName->text().isEmpty() || edName->text() == sDefaultName) {
    edName->setText(name);
    // setText does not emit textEdited, so the address is updated here directly.
    NameEdited();
  }
  // Stored only after the comparison, so the check above is against the default that was put in
  // last time.
  sDefaultName = name;
}

void TformExportCountdownToWeb::NameEdited() {
  // A blank name stands for the default name, as it does in ExportNow.
  const QString name = edName->text().trimmed().isEmpty() ? sDefaultName : edName->text();
  edAbsoluteURL->setText(WebExportURLForName(edAbsoluteURL->text(), name));
}

bool TformExportCountdownToWeb::ExportNow() {
  if (!Countdown || !Form)
    return false;
  try {
    // The address is checked only when it will be used.
    if (cbAbsoluteURL->isChecked() && !WebExportURLAccepted(edAbsoluteURL->text())) {
      ShowWarning(WebExportURLWarning());
      return false;
    }
    const QString folder = QDir::fromNativeSeparators(edFolder->text().trimmed());
    QString name = edName->text().trimmed();
    // Uses the same fallback as the name box: an empty name becomes the folder's default name.
    if (name.isEmpty())
      name = WebExportDefaultName(folder);
    if (const QString e = WebExportNameError(name); !e.isEmpty()) {
      ShowWarning(e);
      return false;
    }
    // A pending resize is cancelled and applied now, so the export uses the width shown in the
    // size box.
    TimerSize->stop();
    if (Form->width() != seSize->value())
      ApplySize();
    TCountdownExportChoice choice;
    choice.dTo = PickedTarget();
    choice.sFolder = folder;
    choice.sName = name;
    choice.bAbsoluteURL = cbAbsoluteURL->isChecked();
    choice.sURL = edAbsoluteURL->text();
    // The options are written before the export, so they are kept even if the export fails.
    SaveOptions();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // rLast keeps the result for LastResult whether or not the export succeeded.
    rLast = ExportCountdownToWeb(*Countdown, *Form, choice);
    QApplication::restoreOverrideCursor();
    if (!rLast.bOK) {
      ShowWarning(Tr(4632, QStringLiteral("The countdown could not be exported.")) + QStringLiteral("\n\n") +
                  rLast.sError);
      return false;
    }
    // OpenPage's result is not checked; the return value depends only on the export.
    if (OpenPage)
      OpenPage(rLast.sPage);
    return true;
  } catch (const std::exception &e) {
    LogFailure("ExportNow", e);
    return false;
  }
}

void TformExportCountdownToWeb::showEvent(QShowEvent *e) {
  TCommonForm::showEvent(e);
  // Restarts the tick when the page is shown again after hideEvent stopped it.
  if (Form && !TimerSecond->isActive()) {
    TimerSecond->start();
    Tick();
  }
}

void TformExportCountdownToWeb::hideEvent(QHideEvent *e) {
  // No preview is rendered while the page is hidden.
  TimerSecond->stop();
  TCommonForm::hideEvent(e);
}

// --- the page in the running program ---------------------------------------------------------

QWidget *CreateExportCountdownPage(QWidget *Parent) {
  // The page is made once; later calls return the same page until it is deleted.
  if (!gPage) {
    gPage = new TformExportCountdownToWeb(Parent);
    gPage->Init();
  }
  return gPage;
}

void OpenExportCountdownPage() {
  // An existing page reloads at once, so it shows the copy just written.
  if (gPage)
    gPage->Init();
  // The Main Window makes the page on first use; it loads the copy then.
  PostMainMessage(cmShowMainControlCenter, kExportCountdownPage, 0);
}
