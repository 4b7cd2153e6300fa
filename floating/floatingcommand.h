#pragma once
// What a floating window asks of the object that owns it, whatever kind the
// object is: the window calls the owner's callback with one of these codes
// when the user picks an entry of the window's menu. The numbers are the
// stored command codes and stay as they are.

#include <functional>

enum class TFloatingCommand : int {
  Edit = 1,
  Disable = 2,
  HistoryOrStartPause = 3, // history (reminders, countdowns, auctions); start/pause (timers, stopwatches)
  Reset = 4,
  DisableCountdown = 6,
  EditCountdown = 8,
  OpenPageOrRunActions = 10,
  Delete = 11,
};

using TFloatingCallBack = std::function<void(TFloatingCommand)>;
