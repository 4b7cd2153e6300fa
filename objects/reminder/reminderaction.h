#pragma once
// What a reminder does besides its message and sound when it fires: either run
// a list of programs, documents, web links and script statements, or a system
// action (power off, restart, log off, lock, display to low power). Stored in
// the section "action_" + the reminder id of the reminder's file.

#include "core/opresult.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TCustomIniFile;

// One entry of the run list.
struct TApplicationParams {
  QString sComment;     // free text shown in the editor
  QString sApplication; // a file (program or document), a web link, or "script://" + statements
  QString sParams;      // command-line parameters
  QString sStartIn;     // working folder
  // Show code: 1 normal, 6 minimised, 3 maximised (2, shown minimised, for a
  // stored entry without one).
  int iWindowState = 1;

  bool operator==(const TApplicationParams &) const = default;
};

class TReminderAction {
public:
  // Kinds of action (atActionType).
  static constexpr int atRunApplications = 1;
  static constexpr int atShutdownPC = 2;
  // System actions (stShutdownPCType).
  static constexpr int stShutDown = 1;
  static constexpr int stRestart = 2;
  static constexpr int stLogOff = 3;
  static constexpr int stLockComputer = 4;
  static constexpr int stTurnOffMonitor = 5;
  // Show code of a stored entry without "window_state".
  static constexpr int iDefaultStoredWindowState = 2;

  TReminderAction() = default;
  ~TReminderAction() = default;
  TReminderAction(const TReminderAction &) = delete;
  TReminderAction &operator=(const TReminderAction &) = delete;

  // Stores id and file, returns to the defaults (run list, display off with
  // power type 5, no force), sets the switch and loads "action_" + id.
  void Init(int A_iParentID, const QString &A_sIniFile, bool A_bRunActionActive);
  // Reads "action_" + iParentID from sIniFile, or from the given reader. The
  // three settings keep their current values as defaults; the run list is
  // rebuilt from every key whose name contains "app". Done, or Failed.
  TOpResult Load();
  TOpResult Load(const TCustomIniFile &Ini);
  // Rewrites "action_" + A_iParentID in sIniFile (erased first). Nothing
  // happens without a file (Nothing). Done, or Failed.
  TOpResult Save(int A_iParentID);
  // Only while switched on: runs the list (type 1) or the system action (type
  // 2); any other type does nothing. Done when it acted, Nothing when it did
  // nothing, Failed when the run failed (logged).
  TOpResult Execute();
  // The summary shown in the editor and the lists.
  QString ActionToString() const;
  // Appends a new empty entry and returns it.
  TApplicationParams *AddApp();
  // The entry at that index, or nullptr.
  TApplicationParams *GetApp(int iAppID) const;
  int AppCount() const { return int(slAppList.size()); }
  // Removes the entry at that index; false when there is none.
  bool DeleteApp(int iAppID);
  void ClearApps() { slAppList.clear(); }

  // Runs the list: links and programs/documents in order, then the script
  // entries in order. Failures of single entries are logged and the run goes on.
  TOpResult RunAppList();
  // Runs one entry at once (the editor's "Test"); a script entry runs right
  // away. False when it could not be started.
  bool RunApp(const TApplicationParams &App, bool bCalledManual);
  // The system action of stShutdownPCType; false (logged) when the system
  // refused it or when the type is unknown.
  bool ShutdownPC();

  // The stored text of an entry: <comment="..." app="..." param="..."
  // start_in="..." window_state="n" >. A double quote inside a value is written
  // as "&#34;" so that the value reads back whole.
  static QString AppToString(const TApplicationParams &App);
  static TApplicationParams StringToApp(const QString &sText);
  static QString SectionName(int iParentID) {
    return QStringLiteral("action_") + QString::number(iParentID);
  }
  // The entry text begins with the link or the script prefix (any case).
  static bool IsLink(const QString &sApplication);
  static bool IsScript(const QString &sApplication);

  int iParentID = 0;
  bool bDisplaying = false;
  QString sIniFile;
  bool bRunActionActive = false;
  int atActionType = atRunApplications;
  int stShutdownPCType = stTurnOffMonitor;
  bool bForceToClose = false;
  std::vector<std::unique_ptr<TApplicationParams>> slAppList;

private:
  // Opens one program, document or link entry the way the desktop's "open"
  // would: links and other addresses through the host's openers, executable
  // files (or program names found on the search path) started directly with
  // their parameters split like a command line, anything else that exists
  // opened by its associated application.
  bool ShellOpen(const TApplicationParams &App);
};
