#pragma once
// Where the program's folders are on this system.

#include <QString>

// Where the program looks for its folders.
struct TFolderSources {
  QString sProgramFolder;   // folder of the executable, with a trailing separator
  QString sPerUserFolder;   // per-user data folder root (XDG data home), may be empty
  QString sLocalAppData;    // local (non-roaming) per-user folder for hand-off files
};

// Program folder (given), the per-user data root (XDG data home) and the local
// per-user folder for hand-off files (XDG cache home).
TFolderSources DefaultFolderSources(const QString &sProgramFolder);
