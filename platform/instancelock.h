#pragma once
// Marks that the program runs, in a way other programs (an installer or an
// updater, of this or any other user) can see: shared locks on two files, one in
// the user's runtime folder (the name itself) and one in the system's temporary
// folder (the name behind "Global-"). A program that wants to know tries an
// exclusive non-blocking lock on either file; while Quorvant runs it fails.

#include <QString>

class TInstanceMarks {
public:
  TInstanceMarks() = default;
  ~TInstanceMarks();
  TInstanceMarks(const TInstanceMarks &) = delete;
  TInstanceMarks &operator=(const TInstanceMarks &) = delete;

  // Creates and locks both marks; logs "TformGlobal.CreateMutexes: " + reason
  // on failure. Held until this object ends.
  bool CreateMutexes(const QString &sName);
  // The two files used for a name.
  static QString UserMarkPath(const QString &sName);
  static QString GlobalMarkPath(const QString &sName);
  // Whether a program holds the mark at that path (for installers and tests).
  static bool IsMarkHeld(const QString &sPath);

private:
  int iUserFd = -1;
  int iGlobalFd = -1;
};
