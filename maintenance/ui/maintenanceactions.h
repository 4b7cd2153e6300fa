#pragma once
// The entries of the tray menu's "Maintenance" submenu and "Check For New
// Version": backup and restore of the settings, the bug report (prepared as an
// archive, or mailed through the desktop's mail program), the version check.
// Also marks the data folder as in use while the program runs, so that a
// restore from the command line is refused meanwhile.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct TMainWindowHooks;
class TDataFolderLock;
class TVersionCheck;

class TMaintenance : public QObject {
  Q_OBJECT
public:
  explicit TMaintenance(QObject *parent = nullptr);
  ~TMaintenance() override;

  // Puts the menu entries' actions into the main window's hooks.
  void InstallHooks(TMainWindowHooks &Hooks);
  // At the start, before the data files are read: marks the data folder as in
  // use and starts the silent version check (asynchronously, once the event
  // loop runs).
  void Start(const QString &sDataFolder);

  // "Backup Settings": a save dialog, the INI files into the archive, a message.
  void BackupSettings();
  // "Restore Settings": an open dialog, the question, the checked restore, the
  // message, and the end of the program (without writing its settings again).
  void RestoreSettings();
  // "Prepare Bug Report": a save dialog, the archive, where to send it.
  void PrepareBugReport();
  // "Send Bug Report": the INI files into "Tmp/logs.zip", a new mail with it.
  void SendBugReport();
  // "Check For New Version": the forced check.
  void CheckForNewVersion();

  // Where the file dialogs start: the user's documents folder, else the home folder.
  static QString InitialFolder();

  // The file dialogs (the global services' by default); empty when cancelled.
  std::function<QString(const QString &sInitialDir, const QString &sDefFile)> AskSaveFile;
  std::function<QString(const QString &sInitialDir)> AskOpenFile;
  // Ends the program at once after a restore, without writing any settings.
  std::function<void()> EndProgram;

  TVersionCheck *VersionCheck = nullptr;

private:
  std::unique_ptr<TDataFolderLock> Lock;
};
