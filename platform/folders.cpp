#include "platform/folders.h"

#include <QStandardPaths>

TFolderSources DefaultFolderSources(const QString &sProgramFolder) {
  TFolderSources f;
  f.sProgramFolder = sProgramFolder.endsWith(u'/') ? sProgramFolder : sProgramFolder + u'/';
  f.sPerUserFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  f.sLocalAppData = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return f;
}
