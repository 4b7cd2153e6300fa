/*
 * Implements the reminder host's callbacks for the running program. Message windows use the
 * message form functions. Countdown windows come from an optional factory, sound goes through
 * formGlobal, and scripts go through an optional runner, falling back to the base host's handling.
 */
#include "objects/reminder/ui/reminderhost_ui.h"

#include "app/global.h"
#include "app/ui/services.h"
#include "floating/ui/countdownform.h"
#include "objects/reminder/ui/message.h"

#include <QWidget>

TReminderMessageWindow *TReminderHostUI::CreateMessageWindow(TReminder &Reminder) {
  return CreateMessageForm(&Reminder);
}

void TReminderHostUI::FreeMessageWindow(TReminderMessageWindow *Window) { FreeMessageForm(Window); }

TCountdownView *TReminderHostUI::CreateCountdownWindow(TReminder &Reminder) {
  return CountdownWindowFactory ? CountdownWindowFactory(Reminder) : nullptr;
}

void TReminderHostUI::FreeCountdownWindow(TCountdownView *Window) {
  if (!Window)
    return;
  if (auto *countdown = dynamic_cast<TformCountdownForm *>(Window))
    countdown->Detach(); // no request reaches the reminder any more
  // A view that is a QWidget is hidden at once and deleted later from the event loop. Any other
  // view is deleted immediately.
  if (auto *form = dynamic_cast<QWidget *>(Window)) {
    form->hide();
    form->deleteLater();
  } else {
    delete Window;
  }
}

bool TReminderHostUI::PlaySound(const QString &sFile) {
  // With no formGlobal, playing a sound returns false, while StopPlaySound returns true.
  return formGlobal && formGlobal->PlaySound(sFile);
}

bool TReminderHostUI::StopPlaySound() { return !formGlobal || formGlobal->StopPlaySound(); }

bool TReminderHostUI::OpenLink(const QString &sLink) {
  return GlobalServices().OpenLink(sLink, false);
}

bool TReminderHostUI::OpenDocument(const QString &sFileOrUrl) {
  return GlobalServices().OpenLink(sFileOrUrl, false);
}

void TReminderHostUI::RunScript(const QString &sScript, int iObjectID, bool bCalledManual) {
  if (ScriptRunner)
    ScriptRunner(sScript, iObjectID, bCalledManual);
  else
    TReminderHost::RunScript(sScript, iObjectID, bCalledManual);
}
