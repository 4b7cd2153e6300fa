#pragma once
// Command messages to the main window: numbered requests that windows post
// (asynchronously) to the main window's queue, which forwards them to the list
// window of the right kind. A second instance sends the restore message over
// the instance channel.

#include <QEvent>
#include <QtGlobal>

enum TCommandMessage : int {
  cmReloadLanguage = 2335,
  cmAppRestore = 2336,
  cmReminder = 2341,
  cmSticker = 2342,
  cmStopwatch = 2343,
  cmTimer = 2344,
  cmClock = 2345,
  cmFormFree = 2346,
  cmAuction = 2347,
  cmShowOptions = 2349,
  cmShowMainControlCenter = 2350,
  cmCountdown = 2351,
};

class TCommandEvent : public QEvent {
public:
  static QEvent::Type EventType();
  TCommandEvent(int iMessage, qintptr wParam, qintptr lParam)
      : QEvent(EventType()), iMessage(iMessage), wParam(wParam), lParam(lParam) {}
  const int iMessage;
  const qintptr wParam;
  const qintptr lParam;
};

// Posts a message to the main window's queue; false (and nothing happens) when
// there is no main window (during start or end).
bool PostMainMessage(int iMessage, qintptr wParam, qintptr lParam);
