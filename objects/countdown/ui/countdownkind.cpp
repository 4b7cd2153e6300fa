/*
 * Registers the countdown as an object kind. The kind record carries its name, load order, command
 * message, main page, a factory for its list window and the web export add-on page. After the
 * record is registered, the list's editor and web export hooks and the factory of the desktop
 * windows are installed as lambdas.
 */
#include "objects/countdown/ui/countdownkind.h"

#include "app/ui/commandmessages.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownedit.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/countdown/ui/countdownlist.h"
#include "objects/countdown/ui/exportcountdowntoweb.h"
#include "objects/ui/kindregistry.h"

#include <QDialog>

void RegisterCountdownKind() {
  TObjectKind kind;
  kind.sName = QStringLiteral("countdown");
  kind.iLoadOrder = 6; // countdowns load last
  kind.iCommandMessage = cmCountdown;
  kind.iMainPage = 7; // the Main Window's countdown page
  kind.CreateList = [](QWidget *Parent) -> TformObjectList * { return new TformCountdownList(Parent); };
  kind.iAddOnPage = kExportCountdownPage;
  kind.CreateAddOnPage = [](QWidget *Parent) { return CreateExportCountdownPage(Parent); };
  RegisterObjectKind(std::move(kind));
  CountdownListServices().EditCountdown = [](TCountdown &Countdown, int iMode, QWidget *Parent) {
    // The list's hook wants a bool, so the editor's modal result counts as an edit only when it is
    // QDialog::Accepted.
    return EditCountdown(Parent, &Countdown, iMode) == QDialog::Accepted;
  };
  CountdownListServices().OpenWebExport = [] { OpenExportCountdownPage(); };
  // The window follows the window options from its Init on.
  SetCountdownWindowFactory([](TCountdown &) -> TCountdownView * { return new TformCountdownFloatingForm(); });
}
