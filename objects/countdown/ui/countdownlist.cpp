/*
 * Provides the countdown list window. A setup record describes its columns, state boxes, button
 * and menu texts and the editor and history hooks, and the generic object list is built from it.
 * The constructor then gives the registry a factory that passes this window and sets the
 * registry's file. It also wires the Web export button and the History and Stop Sound entries and
 * installs the note shown to the user.
 */
#include "objects/countdown/ui/countdownlist.h"

#include "app/global.h"
#include "app/translator.h"
#include "objects/countdown/countdown.h"
#include "objects/reminder/reminderhost.h"
#include "objects/reminder/ui/reminderhistory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <exception>

// A function-local static holds one services record for the whole program, made on the first call,
// so the kind registration and the list share the same hooks whichever runs first.
TCountdownListServices &CountdownListServices() {
  static TCountdownListServices services;
  return services;
}

namespace {

TListSetup CountdownListSetup() {
  TListSetup setup;
  setup.sObjectName = QStringLiteral("formCountdownList");
  setup.sLogName = QStringLiteral("TformCountdownList");
  setup.sObjects = QStringLiteral("countdowns");
  // This factory makes countdowns without a window; the constructor gives the registry a factory
  // of its own that passes this window.
  setup.Factory = []() -> std::unique_ptr<TListedObject> { return std::make_unique<TCountdown>(); };
  using C = TListColumn;
  // Each State column names the countdown state it shows by index; the constructor uses the same
  // indexes to pick the check boxes from StateBoxes.
  setup.Columns = {
      {C::Title, TrText(4410, QStringLiteral("Countdown"))},
      {C::Event, TrText(3001, QStringLiteral("Next run"))},
      {C::State, TrText(3002, QStringLiteral("Enabled")), TCountdown::csEnabled},
      {C::State, TrText(3003, QStringLiteral("Message")), TCountdown::csMessage},
      {C::State, TrText(3005, QStringLiteral("Sound")), TCountdown::csSound},
      {C::State, TrText(3006, QStringLiteral("Actions")), TCountdown::csActions},
  };
  setup.States = {
      {TStateIcon::Enabled, TrText(4411, QStringLiteral("E&nable countdown"))},
      {TStateIcon::Message, TrText(3011, QStringLiteral("Show &message"))},
      {TStateIcon::Sound, TrText(3013, QStringLiteral("Enable &sound"))},
      {TStateIcon::Actions, TrText(3014, QStringLiteral("Enable ac&tions"))},
  };
  // The editor is found when it is wanted: it may be installed later.
  setup.HasEditor = [] { return bool(CountdownListServices().EditCountdown); };
  setup.Edit = [](TListedObject &Object, int iMode, QWidget *Parent) {
    const auto &edit = CountdownListServices().EditCountdown;
    // With no editor installed the edit reports false, as if it had been cancelled.
    return edit && edit(static_cast<TCountdown &>(Object), iMode, Parent);
  };
  // The history dialog is handed to the caller as a unique_ptr and gets a pointer to the
  // countdown.
  setup.History = [](TListedObject &Object, QWidget *Parent) -> std::unique_ptr<QDialog> {
    return std::make_unique<TformReminderHistory>(&static_cast<TCountdown &>(Object), Parent);
  };
  setup.Add = TrText(3020, QStringLiteral("&Add..."));
  setup.EditButton = TrText(3021, QStringLiteral("&Edit"));
  setup.Copy = TrText(3022, QStringLiteral("&Copy"));
  setup.Delete = TrText(3023, QStringLiteral("&Delete..."));
  setup.MoveUpHint = TrText(4412, QStringLiteral("Move countdown up"));
  setup.MoveDownHint = TrText(4413, QStringLiteral("Move countdown down"));
  setup.MenuMoveUp = TrText(3030, QStringLiteral("Move &Up"));
  setup.MenuMoveDown = TrText(3031, QStringLiteral("Move Do&wn"));
  setup.MenuRefresh = TrText(3034, QStringLiteral("&Refresh"));
  setup.DeleteQuestion = TrText(620, QStringLiteral("Do you want to delete selected countdown"));
  setup.iHelpTopic = TformCountdownList::iHelpTopic;
  return setup;
}

} // namespace

TformCountdownList::TformCountdownList(QWidget *parent) : TformObjectList(CountdownListSetup(), parent) {
  // The countdowns' windows belong to this window.
  Registry->SetFactory([this]() -> std::unique_ptr<TListedObject> {
    return std::make_unique<TCountdown>(this);
  });
  // Without the global form the registry's file name stays empty.
  Registry->sIniFile = formGlobal ? formGlobal->GetCountdownIni() : QString();

  // The base builds one check box per state; these members alias them under named fields and give
  // each an object name.
  cbEnableReminder = StateBoxes[TCountdown::csEnabled];
  cbEnableReminderMessage = StateBoxes[TCountdown::csMessage];
  cbEnableSound = StateBoxes[TCountdown::csSound];
  cbEnableAction = StateBoxes[TCountdown::csActions];
  cbEnableReminder->setObjectName(QStringLiteral("cbEnableReminder"));
  cbEnableReminderMessage->setObjectName(QStringLiteral("cbEnableReminderMessage"));
  cbEnableSound->setObjectName(QStringLiteral("cbEnableSound"));
  cbEnableAction->setObjectName(QStringLiteral("cbEnableAction"));

  btWebExport = new QPushButton(this);
  btWebExport->setObjectName(QStringLiteral("btWebExport"));
  connect(btWebExport, &QPushButton::clicked, this, &TformCountdownList::CountdownWebExport);
  AddBottomButton(btWebExport);
  // The History entry acts on the selection at the time of the click and does nothing when no row
  // is selected.
  mnHistory = AddMenuEntry([this] {
    if (TListedObject *o = SelectedObject())
      ShowHistory(*o);
  });
  mnStopSound = AddMenuEntry([this] { StopSound(); });

  // The default note is a modal message box over this window, titled with the application's
  // display name, with the warning icon for warnings and the information icon otherwise.
  ShowNote = [this](const QString &sText, bool bWarning) {
    QMessageBox box(bWarning ? QMessageBox::Warning : QMessageBox::Information,
                    QApplication::applicationDisplayName(), sText, QMessageBox::Ok, this);
    ExecDialog(box);
  };

  // Run once here so that History and Web export start out matching the current selection.
  UpdateActions();
  Translate();
}

TCountdown *TformCountdownList::CountdownAt(int iRow) const {
  return static_cast<TCountdown *>(ObjectAt(iRow));
}

TCountdown *TformCountdownList::GetCountdownByID(int iID) const {
  return static_cast<TCountdown *>(ObjectByID(iID));
}

TCountdown *TformCountdownList::SelectedCountdown() const {
  return static_cast<TCountdown *>(SelectedObject());
}

void TformCountdownList::Translate() {
  TformObjectList::Translate();
  if (!btWebExport)
    return; // the base's own call, before this window has built its part
  btWebExport->setText(Tr(4414, QStringLiteral("&Web export")));
  btWebExport->setToolTip(Tr(3027, QStringLiteral("Export the countdown to a web page")));
  mnHistory->setText(Tr(3032, QStringLiteral("&History")));
  mnStopSound->setText(Tr(3033, QStringLiteral("&Stop Sound")));
}

void TformCountdownList::UpdateActions() {
  TformObjectList::UpdateActions();
  // History and Web export need a selected countdown; the null checks let this run before the
  // constructor has made them.
  const bool bSelected = SelectedObject() != nullptr;
  if (mnHistory)
    mnHistory->setEnabled(bSelected);
  if (btWebExport)
    btWebExport->setEnabled(bSelected);
}

void TformCountdownList::CountdownWebExport() {
  try {
    TCountdown *c = SelectedCountdown();
    if (!c)
      return;
    // busy lives until the function leaves, by any of the returns below or by an exception.
    TObjectRegistry::TBusy busy(*Registry);
    if (!c->bObjectActive) {
      ShowNote(Tr(621, QStringLiteral("Please, enable countdown before exporting")), true);
      return;
    }
    // Without the global form the export path is empty, and the save is still tried with it.
    const QString sExportIni = formGlobal ? formGlobal->GetCountdownExportIni() : QString();
    if (c->SaveForWebExport(sExportIni) != TOpResult::Done) {
      // QString::replace puts the export path in place of every "%s" of the translated text.
      ShowNote(Tr(4415, QStringLiteral("The countdown could not be prepared for the web export in "
                                       "\"%s\"; see the log for the reason."))
                   .replace(QStringLiteral("%s"), sExportIni),
               true);
      return;
    }
    // An installed export page takes over; only without one does the user get the note that the
    // file was written but nothing was opened.
    if (const auto &open = CountdownListServices().OpenWebExport) {
      open();
      return;
    }
    ShowNote(Tr(4416, QStringLiteral("The countdown was prepared for the web export in \"%s\", but "
                                     "this version of Quorvant has no web export page to open yet."))
                 .replace(QStringLiteral("%s"), sExportIni),
             false);
  } catch (const std::exception &e) {
    // A standard exception thrown during the export is logged, not shown, and does not leave this
    // method.
    LogFailure("CountdownWebExport", QString::fromUtf8(e.what()));
  }
}

// Asks the reminder host to stop playing; no countdown is passed, so the selection plays no part.
void TformCountdownList::StopSound() { ReminderHost().StopPlaySound(); }
