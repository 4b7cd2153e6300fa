/*
 * Edits a working copy of a reminder in a tabbed dialog, with a reminder page (rule editor and
 * alerts) and a countdown page. Init loads the copy, replaces its countdown window with a
 * never-shown working copy, and writes the message window's look to the temporary file under
 * "msg_" plus the id. ShowReminderItem copies the reminder into the controls and SaveCache copies
 * the controls back; the flags bLoading, bUpdatingForm and bUpdatingCache, each raised by a
 * TUpdateGuard, keep the two from triggering each other. SaveData saves the copy, and the message
 * look only if it was edited. Closing and the destructor erase the temporary section, and
 * EditReminder runs the whole dialog.
 */
#include "objects/reminder/ui/reminderedit.h"

#include "app/global.h"
#include "app/ui/services.h"
#include "core/inifile.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "floating/ui/countdownpage.h"
#include "objects/reminder/ui/actionedit.h"
#include "objects/reminder/ui/beforeafter.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messageedit.h"
#include "objects/reminder/ui/reminderfloating.h"
#include "schedule/ui/nextrun.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TformReminderEdit::TformReminderEdit(QWidget *parent) : TformObjectEdit(parent) {
  pcMain = new QTabWidget(this);
  Content->addWidget(pcMain, 1);
  tsReminder = new QWidget(pcMain);
  pcMain->addTab(tsReminder, QString());
  auto *page = new QVBoxLayout(tsReminder);
  frRule = new TframeRuleEdit(tsReminder);
  page->addWidget(frRule);
  frAlerts = new TframeAlerts(tsReminder);
  page->addWidget(frAlerts, 1);
  tsCountdown = new QWidget(pcMain);
  pcMain->addTab(tsCountdown, QString());
  frCountdown = new TframeCountdownPage(tsCountdown);
  (new QVBoxLayout(tsCountdown))->addWidget(frCountdown);
  // Every edit on the countdown page goes straight through SaveCache.
  frCountdown->OnChanged = [this] { SaveCache(); };
  cbEnableReminder = new QCheckBox(this);
  Content->addWidget(cbEnableReminder);
  // The keyboard goes through the page, the reminder's switch, then the buttons.
  setTabOrder(cbEnableReminder, btOK);
  setTabOrder(btOK, btCancel);
  setTabOrder(btCancel, btApply);
  // The switch writes through SaveCache, which also re-enables the page.
  connect(cbEnableReminder, &QCheckBox::toggled, this, [this] { SaveCache(); });

  // The rule editor edits the copy's rules; the details dialog is the reminder's.
  frRule->OpenRuleDetails = [this](int iMode) { return OpenRuleDetails(iMode); };
  // A section has its own text only when it is switched on and its lines are not blank once
  // joined: {" ", ""} counts as none. Sections other than the two checked here never do.
  frRule->HasOwnText = [this](int iSection) {
    if (!Reminder)
      return false;
    const auto shown = [](bool bActive, const QStringList &lines) {
      return bActive && !lines.join(QString()).trimmed().isEmpty();
    };
    if (iSection == TframeRuleEdit::scRemindBefore)
      return shown(Reminder->bRemindBeforeMessageActive, Reminder->slRemindBeforeMessage);
    if (iSection == TframeRuleEdit::scRepeatAfter)
      return shown(Reminder->bRepeatAfterMessageActive, Reminder->slRepeatAfterMessage);
    return false;
  };
  frRule->OnChanged = [this] { UpdateEnabling(); };

  frAlerts->OnChanged = [this] { SaveCache(); };
  frAlerts->OnSwitchedOn = [this](TframeAlerts::TPart Part) {
    TReminderItem *rule = frRule->ReminderItemCurrent;
    // Switching a part on while the controls are being loaded or filled from the reminder opens no
    // dialog.
    if (bUpdatingForm || bLoading || !rule)
      return;
    // The first time a rule's sound or actions are switched on, their details open.
    if (Part == TframeAlerts::apSound && rule->bSoundFirst) {
      // The flag is cleared before the dialog opens, so it opens only once even if it is
      // cancelled.
      rule->bSoundFirst = false;
      ChooseSoundFile();
    } else if (Part == TframeAlerts::apActions && rule->bActionFirst) {
      rule->bActionFirst = false;
      EditActions();
    }
  };
  frAlerts->OnEditMessageWindow = [this] { EditMessageWindow(); };
  frAlerts->OnEditActions = [this] { EditActions(); };
  frAlerts->OnChooseSoundFile = [this] { ChooseSoundFile(); };
  frAlerts->OnPlaySound = [this] { PlaySound(); };
  frAlerts->OnStopSound = [this] { StopSound(); };

  // The before/after dialog is made once and reinitialised each time it is used.
  formBeforeAfter = new TformReminderEditBeforeAfter(this);
  Translate();
}

// Closing has usually erased the section already; a second erase finds nothing and leaves the file
// alone.
TformReminderEdit::~TformReminderEdit() { RemoveTmpSections(); }

void TformReminderEdit::RemoveTmpSections() {
  // The temporary look of the copy's message window goes.
  if (!MessageCopy || !formGlobal)
    return;
  try {
    TMemIniFile tmp(formGlobal->GetTmpFilePath());
    // For id 42 the section is "msg_42"; the file is rewritten only if that section existed.
    if (tmp.EraseSection(QStringLiteral("msg_") + QString::number(iMessageTmpID)))
      tmp.UpdateFile();
  } catch (const std::exception &e) {
    LogFailure("RemoveTmpSections", e);
  }
}

void TformReminderEdit::Translate() {
  TformObjectEdit::Translate();
  setWindowTitle(Tr(3200, QStringLiteral("Reminder Settings")));
  pcMain->setTabText(pcMain->indexOf(tsReminder), Tr(3201, QStringLiteral("Reminder")));
  pcMain->setTabText(pcMain->indexOf(tsCountdown), Tr(4313, QStringLiteral("Countdown")));
  cbEnableReminder->setText(Tr(3241, QStringLiteral("&Enable reminder")));
}

void TformReminderEdit::LogFailure(const char *sMethod, const std::exception &e) const {
  AddToLog(sLogClass + u'.' + QLatin1String(sMethod) + QStringLiteral(": ") +
               QString::fromStdString(e.what()),
           ltLevel0, ltDontShowMessage);
}

// --- opening -----------------------------------------------------------------------

void TformReminderEdit::Init(TReminder *A_Reminder, int iMode) {
  {
    // The guard's scope ends before ShowReminderItem, so control signals raised here are ignored
    // while later edits reach SaveCache.
    TUpdateGuard loading(bLoading);
    try {
      Working.Load(A_Reminder);
      // The copy's countdown window is edited on the page "Countdown" and saved
      // with the copy; it is never shown and never sticks to others.
      Reminder->DestroyCountDown();
      // The new window becomes the copy's FloatingForm in place of the destroyed one.
      CountdownCopy = NewCountdownWindow();
      CountdownCopy->InitWorkingCopy(Reminder->iObjectID, Reminder->sIniFile);
      Reminder->FloatingForm = CountdownCopy;
      Reminder->DestroyMessage();
      Reminder->CreateAction();
      // The message window's look goes through the editors' temporary file.
      MessageCopy = std::make_unique<TformMessage>();
      MessageCopy->Init(Reminder->iObjectID, Reminder->sIniFile, TMessageCallBack());
      // The id under which the look was written is kept, since saving can change the reminder's
      // id.
      iMessageTmpID = Reminder->iObjectID;
      // The temporary folder must exist before SaveToTmp writes into it.
      if (formGlobal)
        TformGlobal::CreateFolderIfNotExists(formGlobal->GetTmpPath());
      MessageCopy->SaveToTmp();
      TReminder &r = *Reminder;
      // The rule editor works on pointers into the copy's list; the callbacks capture the copy by
      // reference, so it must outlive the rule editor's use of them. A delete counts only when it
      // returns Done.
      frRule->SetRules({&r.ReminderItemList, &r.bMultiReminder, &r.iItemIndexSingleID,
                        [&r] { return r.Add(); },
                        [&r](int iIndex) { return r.Delete(iIndex) == TOpResult::Done; }});
      formBeforeAfter->Init(Reminder.get(), frRule->ReminderItemCurrent, 1);
      // Mode 2 opens on the countdown page; any other value opens on the reminder page.
      pcMain->setCurrentWidget(iMode == 2 ? tsCountdown : tsReminder);
    } catch (const std::exception &e) {
      // A failure is logged and the dialog still opens.
      LogFailure("Init", e);
    }
  }
  ShowReminderItem();
}

TformCountdownForm *TformReminderEdit::NewCountdownWindow() const { return new TformReminderFloatingForm(); }

// --- reminder -> controls ------------------------------------------------------------

TAlertSettings TformReminderEdit::Alerts() const {
  TAlertSettings a;
  if (!Reminder)
    return a;
  const TReminder &r = *Reminder;
  a.bMessageActive = r.bMessageActive;
  a.slMessage = r.slMessage;
  a.bRunActionActive = r.bRunActionActive;
  a.sActions = r.ReminderAction ? r.ReminderAction->ActionToString() : ResStr(627);
  a.bPlaySoundActive = r.bPlaySoundActive;
  a.sSoundFile = r.sSoundFile;
  return a;
}

void TformReminderEdit::ShowReminderItem() {
  // Without a current rule nothing is shown, and while SaveCache is writing, the controls are not
  // refilled underneath it.
  if (!Reminder || !frRule->ReminderItemCurrent || bUpdatingCache)
    return;
  // With bUpdatingForm raised, the controls' change signals reach SaveCache but do nothing.
  TUpdateGuard showing(bUpdatingForm);
  try {
    cbEnableReminder->setChecked(Reminder->bObjectActive);
    frAlerts->Show(Alerts());
    // The sample title is the message lines joined by spaces: {"Call", "home"} gives "Call home".
    frCountdown->sSampleTitle = Reminder->slMessage.join(u' ');
    frCountdown->Show(CountdownCopy, Reminder->bCountDownActive);
    frRule->ShowRule();
    UpdateEnabling();
  } catch (const std::exception &e) {
    LogFailure("ShowReminderItem", e);
  }
}

// Only the reminder page depends on the switch; the countdown page stays usable.
void TformReminderEdit::UpdateEnabling() { tsReminder->setEnabled(cbEnableReminder->isChecked()); }

// --- controls -> reminder --------------------------------------------------------------

void TformReminderEdit::SaveCache(bool bForceChanged) {
  if (bLoading || bUpdatingForm || bUpdatingCache || !Reminder || !frRule->ReminderItemCurrent)
    return;
  {
    TUpdateGuard saving(bUpdatingCache);
    try {
      TReminder &r = *Reminder;
      r.bObjectActive = cbEnableReminder->isChecked();
      // Starting from the reminder's current alerts means fields that Read does not fill keep the
      // reminder's values.
      TAlertSettings a = Alerts();
      frAlerts->Read(a);
      r.bMessageActive = a.bMessageActive;
      r.slMessage = a.slMessage;
      r.bPlaySoundActive = a.bPlaySoundActive;
      r.bRunActionActive = a.bRunActionActive;
      // The action's own switch is kept in step with the reminder's.
      if (r.ReminderAction)
        r.ReminderAction->bRunActionActive = r.bRunActionActive;
      frCountdown->sSampleTitle = r.slMessage.join(u' ');
      frCountdown->Read(r.bCountDownActive);
    } catch (const std::exception &e) {
      LogFailure("SaveCache", e);
    }
  }
  // The selected rule follows the controls as well.
  frRule->SaveRule(bForceChanged);
  // Runs after the guard is released, also when the cache write was skipped by an exception.
  UpdateEnabling();
}

bool TformReminderEdit::OpenRuleDetails(int iMode) {
  if (!Reminder || !frRule->ReminderItemCurrent)
    return false;
  try {
    // The dialog is reinitialised for the current rule and mode; WriteBack happens only on
    // acceptance.
    formBeforeAfter->Init(Reminder.get(), frRule->ReminderItemCurrent, iMode);
    if (formBeforeAfter->exec() != QDialog::Accepted)
      return false;
    formBeforeAfter->WriteBack(Reminder.get(), frRule->ReminderItemCurrent);
    // The controls are refilled, since the details may have changed the rule.
    ShowReminderItem();
    return true;
  } catch (const std::exception &e) {
    LogFailure("OpenRuleDetails", e);
    return false;
  }
}

// --- message window and actions ---------------------------------------------------------

void TformReminderEdit::EditMessageWindow() {
  try {
    if (!MessageCopy || !formGlobal)
      return;
    // The message editor works on the temporary section under iMessageTmpID, with the alerts' text
    // for its mock-up; on acceptance the copy rereads that section.
    if (EditReminderMessage(this, iMessageTmpID, formGlobal->GetTmpFilePath(),
                            frAlerts->MessageText())) {
      MessageCopy->LoadFromTmp();
      // Only an edited look is written when the reminder is saved.
      bMessageLookEdited = true;
    }
  } catch (const std::exception &e) {
    LogFailure("EditMessageWindow", e);
  }
}

void TformReminderEdit::EditActions() {
  try {
    if (!Reminder)
      return;
    Reminder->CreateAction();
    if (EditReminderActions(this, *Reminder->ReminderAction)) {
      // The reminder's switch follows whatever the actions dialog left on the action.
      Reminder->bRunActionActive = Reminder->ReminderAction->bRunActionActive;
      ShowReminderItem();
    }
  } catch (const std::exception &e) {
    LogFailure("EditActions", e);
  }
}

// --- sound -------------------------------------------------------------------------------

void TformReminderEdit::ChooseSoundFile() {
  try {
    if (!Reminder)
      return;
    TAlertSettings a = Alerts();
    // Without formGlobal the dialog gets an empty start folder.
    if (!frAlerts->ChooseSoundFile(a, formGlobal ? formGlobal->GetSoundPath() : QString()))
      return;
    Reminder->sSoundFile = a.sSoundFile;
    // The new file is shown first, then SaveCache writes the other controls back.
    ShowReminderItem();
    SaveCache();
  } catch (const std::exception &e) {
    LogFailure("ChooseSoundFile", e);
  }
}

void TformReminderEdit::PlaySound() {
  try {
    // With no sound file nothing is played.
    if (Reminder && !Reminder->sSoundFile.isEmpty())
      ReminderHost().PlaySound(Reminder->sSoundFile);
  } catch (const std::exception &e) {
    LogFailure("PlaySound", e);
  }
}

void TformReminderEdit::StopSound() {
  try {
    ReminderHost().StopPlaySound();
  } catch (const std::exception &e) {
    LogFailure("StopSound", e);
  }
}

// --- saving and closing ----------------------------------------------------------------

bool TformReminderEdit::SaveData() {
  try {
    // The controls are written to the copy first, so the save holds the latest edits.
    SaveCache();
    // The rules the user confirmed replace those that could not be read.
    Reminder->ReplaceUnreadRules();
    // The live window may have been moved meanwhile: its place stays.
    if (CountdownCopy)
      CountdownCopy->TakeStoredPosition();
    // If the reminder cannot be saved, the message look and ids are left untouched.
    if (Reminder->Save() != TOpResult::Done)
      return false;
    if (MessageCopy && bMessageLookEdited) {
      MessageCopy->Save(Reminder->sIniFile, Reminder->iObjectID);
      // When saving gave the reminder a different id, the old temporary section is erased and the
      // look is rewritten under the new id, so RemoveTmpSections later erases the right section.
      if (iMessageTmpID != Reminder->iObjectID) {
        // The look now lives under the new id in the temporary file too.
        if (formGlobal) {
          TMemIniFile tmp(formGlobal->GetTmpFilePath());
          if (tmp.EraseSection(QStringLiteral("msg_") + QString::number(iMessageTmpID)))
            tmp.UpdateFile();
        }
        iMessageTmpID = Reminder->iObjectID;
        MessageCopy->SaveToTmp();
      }
    }
    Working.TakeNewID();
    return true;
  } catch (const std::exception &e) {
    LogFailure("SaveData", e);
    return false;
  }
}

void TformReminderEdit::AfterApply() {
  try {
    // The reminder the editor came from is reloaded under the saved id, and its callback is asked
    // to refresh.
    if (ReminderInit) {
      ReminderInit->Load(Reminder->iObjectID, nullptr, true);
      if (ReminderInit->ReminderCallBack)
        ReminderInit->ReminderCallBack(TObjectRequest::Refresh, ReminderInit);
    }
  } catch (const std::exception &e) {
    LogFailure("Apply", e);
  }
}

void TformReminderEdit::Closing() {
  // The sound stops and the next-run window closes before the temporary section is erased.
  StopSound();
  if (frRule->formNextRun)
    frRule->formNextRun->close();
  RemoveTmpSections();
}

int EditReminder(QWidget *parent, TReminder *Reminder, bool bNew, int iMode) {
  if (!Reminder)
    return QDialog::Rejected;
  // A new reminder starts with id 0, so iMessageTmpID is 0 until saving gives it a different id.
  if (bNew)
    Reminder->iObjectID = 0;
  // The editor lives on the stack only for the dialog's run.
  TformReminderEdit editor(parent);
  editor.Init(Reminder, iMode);
  // The stay-on-top desktop windows step back while the editor is open.
  return GlobalServices().DialogDisplay(&editor);
}
