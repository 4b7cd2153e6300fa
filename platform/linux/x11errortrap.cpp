/*
 * Catches X errors per display: TrapErrors installs one process-wide handler, keeping the previous
 * one for displays that are not trapped, and records an owner name for the log. Inside an open
 * TErrorScope an error is only counted, for Failed; outside one, each pair of request and error
 * code is logged once.
 */
#include "platform/linux/x11errortrap.h"

#include "core/log.h"

#include <X11/Xlib.h>
#include <QHash>
#include <QSet>
#include <QString>

namespace qvx11 {
namespace {

struct TTrapped {
  QString sOwner;
  QSet<quint32> seen;  // (request << 8 | error) logged already
  int iScopes = 0;     // open TErrorScope objects
  // Errors counted since the latest scope opened; nested scopes share this counter.
  int iScopeErrors = 0;
};

QHash<Display *, TTrapped> &Trapped() {
  static QHash<Display *, TTrapped> trapped;
  return trapped;
}

XErrorHandler gPrevious = nullptr;
bool gInstalled = false;

int Handler(Display *dpy, XErrorEvent *error) {
  auto it = Trapped().find(dpy);
  if (it == Trapped().end())
    return gPrevious ? gPrevious(dpy, error) : 0;
  if (it->iScopes > 0) {
    ++it->iScopeErrors;
    return 0;
  }
  // Example: request 12 with error 3 gives 12 << 8 | 3 = 3075; both codes are single bytes, so
  // distinct pairs never share a key.
  const quint32 key = quint32(error->request_code) << 8 | error->error_code;
  if (!it->seen.contains(key)) {
    it->seen.insert(key);
    char text[160] = {};
    XGetErrorText(dpy, error->error_code, text, sizeof text - 1);
    AddToLog(it->sOwner + QStringLiteral(": X error \"") + QString::fromLocal8Bit(text) +
                 QStringLiteral("\" (request ") + QString::number(error->request_code) +
                 QStringLiteral(", resource 0x") + QString::number(error->resourceid, 16) +
                 QStringLiteral("); the request is skipped"),
             ltLevel1, ltDontShowMessage);
  }
  return 0;
}

} // namespace

void TrapErrors(void *display, const char *sOwner) {
  if (!display)
    return;
  if (!gInstalled) {
    gPrevious = XSetErrorHandler(Handler);
    gInstalled = true;
  }
  // Calling again for the same display only replaces the owner name and keeps the pairs already
  // logged.
  Trapped()[static_cast<Display *>(display)].sOwner = QString::fromLatin1(sOwner);
}

void ReleaseErrors(void *display) {
  if (!display)
    return;
  // Errors of requests still on their way belong to the connection too.
  XSync(static_cast<Display *>(display), False);
  Trapped().remove(static_cast<Display *>(display));
}

TErrorScope::TErrorScope(void *A_display) : display(A_display) {
  auto it = Trapped().find(static_cast<Display *>(display));
  if (it == Trapped().end())
    return;
  XSync(static_cast<Display *>(display), False); // earlier requests' errors are not ours
  ++it->iScopes;
  // Resetting here means Failed reports only errors since the latest scope opened, even inside an
  // outer one.
  it->iScopeErrors = 0;
}

TErrorScope::~TErrorScope() {
  auto it = Trapped().find(static_cast<Display *>(display));
  if (it != Trapped().end() && it->iScopes > 0)
    --it->iScopes;
}

bool TErrorScope::Failed() const {
  auto it = Trapped().constFind(static_cast<Display *>(display));
  return it != Trapped().constEnd() && it->iScopeErrors > 0;
}

} // namespace qvx11
