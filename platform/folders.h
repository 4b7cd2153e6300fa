#pragma once
// Where the program's folders are on this system.

#include "app/global.h"

// The executable's folder (given), the folder of the read-only material (an
// installed share folder beside the executable's prefix when it holds the
// material, else the executable's folder), the per-user data root (XDG data
// home) and the local per-user folder for hand-off files (XDG cache home).
TFolderSources DefaultFolderSources(const QString &sExeFolder);

// The folder of the read-only material for an executable in sExeFolder: the
// installed "<prefix>/share/quorvant/" when it holds the language files, else
// the executable's folder (a build folder or a portable copy). Ends with "/".
QString MaterialFolderFor(const QString &sExeFolder);
