/*
 * Builds the reminder list window from a generic list setup. ReminderListSetup describes the
 * columns, state boxes, button texts, and how to create, edit and show the history of a reminder.
 * The constructor then replaces the registry's factory and points the registry at the reminder
 * file. It also adds a post-load check of rule sections, the export button and two menu entries.
 * Editing and export go through the shared TReminderListServices, whose entries may be empty. The
 * edit function is looked up at call time, and export stays disabled while its entry is empty.
 */
#include "objects/reminder/ui/reminderlist.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/reminderhost.h"
#include "objects/reminder/ui/reminderhistory.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <exception>

TReminderListServices &ReminderListServices() {
  // This is a function-local static: one instance for the whole program, created on first use.
  // Kind registration and the list therefore share it, whichever runs first.
  static TReminderListServices services;
  return services;
}

namespace {

TListSetup ReminderListSetup(QObject *Owner) {
  TListSetup setup;
  setup.sObjectName = QStringLiteral("formReminderList");
  setup.sLogName = QStringLiteral("TformReminderList");
  setup.sObjects = QStringLiteral("reminders");
  // This factory captures Owner, which the constructor passes as nullptr. The constructor replaces
  // it with one that makes the list window the owner.
  setup.Factory = [Owner]() -> std::unique_ptr<TListedObject> {
    return std::make_unique<TReminder>(Owner);
  };
  using C = TListColumn;
  // Each state column carries the reminder's state index. The order matches TColumn: title 0, next
  // run 1, then the five states as 2 to 6.
  setup.Columns = {
      {C::Title, TrText(3000, QStringLiteral("Reminder"))},
      {C::Event, TrText(3001, QStringLiteral("Next run"))},
      {C::State, TrText(3002, QStringLiteral("Enabled")), TReminder::stEnabled},
      {C::State, TrText(3003, QStringLiteral("Message")), TReminder::stMessage},
      {C::State, TrText(3004, QStringLiteral("Countdown")), TReminder::stCountdown},
      {C::State, TrText(3005, QStringLiteral("Sound")), TReminder::stSound},
      {C::State, TrText(3006, QStringLiteral("Actions")), TReminder::stActions},
  };
  setup.States = {
      {TStateIcon::Enabled, TrText(3010, QStringLiteral("E&nable reminder"))},
      {TStateIcon::Message, TrText(3011, QStringLiteral("Show &message"))},
      {TStateIcon::Countdown, TrText(3012, QStringLiteral("Show c&ountdown"))},
      {TStateIcon::Sound, TrText(3013, QStringLiteral("Enable &sound"))},
      {TStateIcon::Actions, TrText(3014, QStringLiteral("Enable ac&tions"))},
  };
  // The editor is found when it is wanted: it may be installed later.
  setup.HasEditor = [] { return bool(ReminderListServices().EditReminder); };
  // Returns false when no editor is installed, so an edit attempt without one does nothing and
  // counts as not confirmed.
  setup.Edit = [](TListedObject &Object, int iMode, QWidget *Parent) {
    const auto &edit = ReminderListServices().EditReminder;
    return edit && edit(static_cast<TReminder &>(Object), iMode, Parent);
  };
  // The static_casts rely on every listed object being a TReminder, which both factories here
  // create.
  setup.History = [](TListedObject &Object, QWidget *Parent) -> std::unique_ptr<QDialog> {
    return std::make_unique<TformReminderHistory>(&static_cast<TReminder &>(Object), Parent);
  };
  setup.Add = TrText(3020, QStringLiteral("&Add..."));
  setup.EditButton = TrText(3021, QStringLiteral("&Edit"));
  setup.Copy = TrText(3022, QStringLiteral("&Copy"));
  setup.Delete = TrText(3023, QStringLiteral("&Delete..."));
  setup.MoveUpHint = TrText(3024, QStringLiteral("Move reminder up"));
  setup.MoveDownHint = TrText(3025, QStringLiteral("Move reminder down"));
  setup.MenuMoveUp = TrText(3030, QStringLiteral("Move &Up"));
  setup.MenuMoveDown = TrText(3031, QStringLiteral("Move Do&wn"));
  setup.MenuRefresh = TrText(3034, QStringLiteral("&Refresh"));
  setup.DeleteQuestion = TrText(3040, QStringLiteral("Do you want to delete selected reminder"));
  setup.iHelpTopic = TformReminderList::iHelpTopic;
  return setup;
}

} // namespace

TformReminderList::TformReminderList(QWidget *parent)
    : TformObjectList(ReminderListSetup(nullptr), parent) {
  // The reminders' windows belong to this window.
  Registry->SetFactory([this]() -> std::unique_ptr<TListedObject> {
    return std::make_unique<TReminder>(this);
  });
  // Without formGlobal the file name stays empty.
  Registry->sIniFile = formGlobal ? formGlobal->GetReminderIni() : QString();
  // Rule sections that belong to no reminder are left in the file, and said so.
  Registry->AfterLoad = [this](const TCustomIniFile &Ini) {
    // Collects the ids of all loaded reminders. A rule section without ParentObjectID reads as -1.
    QSet<int> ids;
    for (int row = 0; row < RowCount(); ++row)
      ids.insert(ObjectAt(row)->ObjectID());
    for (const QString &section : Ini.ReadSections()) {
      // Only sections whose names start with r_ (in any case) are checked. For example, a section
      // R_5 with ParentObjectID 3 and no reminder 3 is logged at level 2.
      if (!section.startsWith(QStringLiteral("r_"), Qt::CaseInsensitive))
        continue;
      const int iParent = Ini.ReadInteger(section, QStringLiteral("ParentObjectID"), -1);
      if (!ids.contains(iParent))
        AddToLog(QStringLiteral("TformReminderList.LoadList: rule section ") + section +
                     QStringLiteral(" belongs to no reminder (ParentObjectID ") +
                     QString::number(iParent) + QStringLiteral("); it is skipped and kept in the file"),
                 ltLevel2, ltDontShowMessage);
    }
  };

  // StateBoxes is indexed by the same state constants as the columns, so these named pointers
  // refer to boxes the base class created.
  cbEnableReminder = StateBoxes[TReminder::stEnabled];
  cbShowMessage = StateBoxes[TReminder::stMessage];
  cbShowCountdown = StateBoxes[TReminder::stCountdown];
  cbEnableSound = StateBoxes[TReminder::stSound];
  cbEnableActions = StateBoxes[TReminder::stActions];

  btExport = new QPushButton(this);
  connect(btExport, &QPushButton::clicked, this, &TformReminderList::ReminderExport);
  AddBottomButton(btExport);
  mnHistory = AddMenuEntry([this] {
    if (TListedObject *o = SelectedObject())
      ShowHistory(*o);
  });
  mnStopSound = AddMenuEntry([this] { StopSound(); });

  // UpdateActions and Translate run last, once btExport and the menu entries exist. Both check
  // these pointers because the base class may call them earlier.
  UpdateActions();
  Translate();
}

TReminder *TformReminderList::ReminderAt(int iRow) const {
  return static_cast<TReminder *>(ObjectAt(iRow));
}

TReminder *TformReminderList::GetReminderByID(int iID) const {
  return static_cast<TReminder *>(ObjectByID(iID));
}

TReminder *TformReminderList::SelectedReminder() const {
  return static_cast<TReminder *>(SelectedObject());
}

void TformReminderList::Translate() {
  TformObjectList::Translate();
  if (!btExport)
    return; // the base's own call, before this window has built its part
  btExport->setText(Tr(3026, QStringLiteral("E&xport...")));
  btExport->setToolTip(Tr(3027, QStringLiteral("Export the countdown to a web page")));
  mnHistory->setText(Tr(3032, QStringLiteral("&History")));
  mnStopSound->setText(Tr(3033, QStringLiteral("&Stop Sound")));
}

void TformReminderList::UpdateActions() {
  TformObjectList::UpdateActions();
  const bool bSelected = SelectedObject() != nullptr;
  if (mnHistory)
    mnHistory->setEnabled(bSelected);
  if (btExport)
    btExport->setEnabled(bSelected && bool(ReminderListServices().ExportReminder));
}

void TformReminderList::ReminderExport() {
  const auto &exportReminder = ReminderListServices().ExportReminder;
  if (TReminder *r = SelectedReminder(); r && exportReminder) {
    // The TBusy guard is tied to the registry and lives only for the duration of the export call.
    TObjectRegistry::TBusy busy(*Registry);
    exportReminder(*r);
  }
}

// Stops the sound through the program-wide reminder host, not through the selected reminder.
void TformReminderList::StopSound() { ReminderHost().StopPlaySound(); }
