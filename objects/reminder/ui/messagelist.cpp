#include "objects/reminder/ui/messagelist.h"

#include "app/global.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "objects/reminder/ui/message.h"
#include "settings/optionsdata.h"

#include <QPointer>
#include <QWindow>
#include <exception>

namespace {

QList<TformMessage *> &List() {
  static QList<TformMessage *> list;
  return list;
}

// The message windows follow the stay-on-top nesting of the services.
void WatchStayOnTop() {
  static QPointer<TGlobalServices> watched;
  TGlobalServices *services = &GlobalServices();
  if (watched == services)
    return;
  watched = services;
  QObject::connect(services, &TGlobalServices::ApplyStayOnTopOptions, services,
                   [](bool bMessageWindows) {
                     if (bMessageWindows)
                       ApplyOptionsToMsgList();
                   });
}

void LogFailure(const char *sOperation, const std::exception &e) {
  AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sOperation) + QStringLiteral(": ") +
               QString::fromUtf8(e.what()),
           ltLevel0, ltDontShowMessage);
}

} // namespace

void AddToMsgList(TformMessage *form) {
  if (!form)
    return;
  WatchStayOnTop();
  ApplyOptionsToMsg(form);
  if (!List().contains(form))
    List().append(form);
}

void DeleteFromMsgList(TformMessage *form) { List().removeAll(form); }

QList<TformMessage *> MsgList() { return List(); }

void ApplyOptionsToMsg(TformMessage *form) {
  if (!form)
    return;
  try {
    TOptionValues options;
    if (formGlobal && formGlobal->OptionsData)
      options = *formGlobal->OptionsData;
    const bool bOnTop =
        options.bMsgStayOnTop && (!formGlobal || formGlobal->StayOnTop.bStayOnTop);

    Qt::WindowFlags flags = form->windowFlags();
    flags.setFlag(Qt::FramelessWindowHint, true);
    flags.setFlag(Qt::WindowStaysOnTopHint, bOnTop);
    // A tool window has no task bar button; a normal window has one.
    flags &= ~Qt::WindowType_Mask;
    flags |= options.bMsgShowTaskbarButton ? Qt::Window : Qt::Tool;
    const Qt::WindowFlags changed = flags ^ form->windowFlags();
    QWindow *handle = form->windowHandle();
    if (changed == Qt::WindowStaysOnTopHint && handle && form->isVisible()) {
      // Only the layer changes: told to the window system directly, so that
      // the window is neither hidden, moved nor activated.
      form->overrideWindowFlags(flags);
      handle->setFlags(flags);
    } else if (changed) {
      const bool bVisible = form->isVisible();
      const QPoint pos = form->pos();
      // Changing the kind of a window re-creates it: hidden for the change,
      // then shown again where it was, without taking the focus.
      form->setWindowFlags(flags);
      form->move(pos);
      if (bVisible)
        GlobalServices().ShowFormKeepFocus(form);
    }

    const bool bTransparent = options.bMsgTransparency && options.iMsgTransparencyCoeff < 255;
    form->setWindowOpacity(bTransparent ? qBound(0, options.iMsgTransparencyCoeff, 255) / 255.0
                                        : 1.0);
  } catch (const std::exception &e) {
    LogFailure("ApplyOptionsToMsg", e);
  }
}

void ApplyOptionsToMsgList() {
  const QList<TformMessage *> forms = List();
  for (TformMessage *form : forms)
    if (List().contains(form))
      ApplyOptionsToMsg(form);
}
