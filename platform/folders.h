#pragma once
// Where the program's folders are on this system.

#include <QString>

// Where the program looks for its folders.
struct TFolderSources {
  QString sProgramFolder;   // read-only material (languages, sounds, skins...), trailing separator
  QString sExeFolder;       // folder of the executable ("startup.ini", $APPPATH$); empty: sProgramFolder
  QString sPerUserFolder;   // per-user data folder root (XDG data home), may be empty
  QString sLocalAppData;    // local (non-roaming) per-user folder for hand-off files
};

// The executable's folder (given), the folder of the read-only material (an
// installed share folder beside the executable's prefix when it holds the
// material, else the executable's folder), the per-user data root (XDG data
// home) and the local per-user folder for hand-off files (XDG cache home).
TFolderSources DefaultFolderSources(const QString &sExeFolder);

// The folder of the read-only material for an executable in sExeFolder: the
// installed "<prefix>/share/quorvant/" when it holds the language files, else
// the executable's folder (a build folder or a portable copy). Ends with "/".
QString MaterialFolderFor(const QString &sExeFolder);
