#pragma once
// Backup and restore from the command line, for scripted backups:
//   quorvant --backup <file.zip>   [-datafolder <folder>]
//   quorvant --restore <file.zip>  [-datafolder <folder>]
// They do what the "Maintenance" menu's "Backup Settings" and "Restore Settings"
// do, with the same checks, without windows. A restore into a data folder that
// a running Quorvant uses is refused. Exit codes: 0 done, 1 failed (the reason
// on the error stream), 2 wrong arguments, 3 the data folder is in use.

#include "app/global.h"

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

// Marks a data folder as used by a running program: a lock file in its "Tmp"
// folder, held while this object lives. A lock left by a process that has
// ended does not count.
class TDataFolderLock {
public:
  explicit TDataFolderLock(const QString &sDataFolder);
  ~TDataFolderLock();
  TDataFolderLock(const TDataFolderLock &) = delete;
  TDataFolderLock &operator=(const TDataFolderLock &) = delete;

  // False when another process holds the folder.
  bool TryLock();
  bool IsLocked() const { return bLocked; }
  void Unlock();
  static QString LockFileName(const QString &sDataFolder);

private:
  std::unique_ptr<QLockFile> lock;
  bool bLocked = false;
};

// Whether the arguments (after the program's name) ask for one of these commands.
bool IsMaintenanceCommand(const QStringList &Arguments);
// Runs the command; Arguments are the program's arguments after its name.
int RunMaintenanceCommand(const QStringList &Arguments, const TFolderSources &Folders,
                          QTextStream &out, QTextStream &err);
