#include "settings/ui/options.h"

#include "app/global.h"
#include "app/ui/services.h"
#include "core/log.h"
#include "objects/ui/kindregistry.h"
#include "settings/ui/formoptions.h"
#include "timesync/ui/synchtimeauto.h"

#include <QGuiApplication>
#include <exception>

bool ShowOptionsDialog(QWidget *parent, int iPage) {
  try {
    if (!formGlobal || !formGlobal->OptionsData) {
      AddToLog(QStringLiteral("TformOptions.ShowOptionsDialog: no options"), ltLevel0,
               ltDontShowMessage);
      return false;
    }
    TformOptions form(*formGlobal->OptionsData, parent);
    form.SetPage(iPage & 0x7F);
    return GlobalServices().DialogDisplay(&form) == QDialog::Accepted;
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformOptions.ShowOptionsDialog: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
    return false;
  }
}

void ApplyOptionsToApp() {
  try {
    if (!formGlobal || !formGlobal->OptionsData)
      return;
    QV_LOG(ltLevel4, ltDontShowMessage, QStringLiteral("ApplyOptionsToApp"));
    // In this order, as the subsystems join the program:
    // 1. The auction basket window is created and shown when bShowAuctionBasket
    //    is on, or destroyed when off (the auction basket, objects/auction).
    // 2. The automatic time synchronisation is switched on or off.
    SetAutoSynchTime(formGlobal->OptionsData->bAutoSynch);
    // 3. Every floating window gets the floating-window options: stay on top,
    //    drag out of the desktop, transparency (floating/).
    //    They follow the services object's ApplyStayOnTopOptions signal, which
    //    the program connects to the window-sticking manager. The auction basket
    //    does not exist in the program yet; sounds and the log level are read
    //    where they are used.
    // 4. Each kind's windows (the reminders' message windows: stay on top,
    //    taskbar button, transparency).
    for (const TObjectKind &kind : ObjectKinds())
      if (kind.ApplyOptions)
        kind.ApplyOptions();
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("TformGlobal.ApplyOptionsToApp: ") + QString::fromUtf8(e.what()),
             ltLevel0, ltDontShowMessage);
  }
}
