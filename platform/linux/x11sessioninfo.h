#pragma once
#include "platform/sessioninfo.h"

// The last keyboard or mouse input from the X server's screen-saver extension.
class TX11SessionInfo : public TSessionInfo {
public:
  TX11SessionInfo();
  bool LastInputMSecsSinceStart(qint64 &ms) const override;

private:
  void *display = nullptr;
  bool bHasExtension = false;
};
