#include "objects/reminder/ui/reminderkind.h"

#include "app/ui/commandmessages.h"
#include "objects/reminder/ui/messagelist.h"
#include "objects/reminder/ui/reminderedit.h"
#include "objects/reminder/ui/reminderlist.h"
#include "objects/ui/kindregistry.h"

#include <QDialog>

void RegisterReminderKind() {
  TObjectKind kind;
  kind.sName = QStringLiteral("reminder");
  kind.iLoadOrder = 0;
  kind.iCommandMessage = cmReminder;
  kind.iMainPage = 0; // the Main Window's reminder page
  kind.CreateList = [](QWidget *Parent) -> TformObjectList * {
    return new TformReminderList(Parent);
  };
  // Every reminder message window gets the message-window options: stay on
  // top, taskbar button, transparency.
  kind.ApplyOptions = [] { ApplyOptionsToMsgList(); };
  RegisterObjectKind(std::move(kind));
  ReminderListServices().EditReminder = [](TReminder &Reminder, int iMode, QWidget *Parent) {
    return EditReminder(Parent, &Reminder, false, iMode) == QDialog::Accepted;
  };
}
