#pragma once
// The pictures of the states the lists show as icon columns and in their
// column headers: drawn here once, shared by every kind's list. Each state
// has an "on" and an "off" picture; the same icon object is answered every
// time (so that a test can tell them apart by their cache key).

#include <QIcon>

enum class TStateIcon : int { Enabled = 0, Message, Countdown, Sound, Actions, Count };

const QIcon &StateIcon(TStateIcon State, bool bOn);
