#pragma once
#include <functional>

// Calls quit on the event loop's thread when the process receives SIGTERM,
// SIGINT or SIGHUP, so that the program ends as if "Close" was chosen.
void InstallQuitSignals(std::function<void()> quit);
