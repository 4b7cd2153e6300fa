/*
 * Registers the custom event type once and posts command events to the main window's queue, where
 * TformMain::event handles them.
 */
#include "app/ui/commandmessages.h"

#include "app/ui/mainwindow.h"

#include <QCoreApplication>

QEvent::Type TCommandEvent::EventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool PostMainMessage(int iMessage, qintptr wParam, qintptr lParam) {
  TformMain *main = TformMain::Instance();
  if (!main)
    return false;
  QCoreApplication::postEvent(main, new TCommandEvent(iMessage, wParam, lParam));
  return true;
}
