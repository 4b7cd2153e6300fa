#pragma once
// Where the program's folders are on this system.

#include "app/global.h"

// Program folder (given), the per-user data root (XDG data home) and the local
// per-user folder for hand-off files (XDG cache home).
TFolderSources DefaultFolderSources(const QString &sProgramFolder);
