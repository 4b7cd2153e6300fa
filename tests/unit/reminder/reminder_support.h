#pragma once
// Shared pieces of the reminder tests: a host that records what the reminder
// asks of the program around it, fake message and countdown windows, fake
// system actions, a fixed clock, log capture and a services object whose data
// folder is a fresh temporary folder.

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/reminderhost.h"
#include "platform/systemactions.h"
#include "core/intervalrecord.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>

namespace remtest {

// Hour, minute and second default to zero, so DT(2024, 5, 10) is midnight of that day.
inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return qv::EncodeDateTime(y, m, d, h, n, s);
}

// Compares with a tolerance below one millisecond, so an instant that went through arithmetic or
// an ini file still matches the value it came from.
inline bool SameInstant(TDateTime a, TDateTime b) { return std::fabs(a - b) < qv::OneMSec; }

// Needed because the fake windows hold a reference to the host, whose class is defined after
// theirs; their methods are defined after the host for the same reason.
class TRecordingHost;

// Keeps the callback passed to Init, so a test can send commands as if the user had used the
// window.
class TFakeMessageWindow : public TReminderMessageWindow {
public:
  explicit TFakeMessageWindow(TRecordingHost &AHost) : host(AHost) {}
  void Init(int iParentID, const QString &sIniFile, TMessageCallBack MessageCallBack) override;
  void Display(const QString &sMessage) override;
  void Save(const QString &sIniFile, int iParentID) override;

  TRecordingHost &host;
  // Tests copy this before calling it, since a command may free the window that holds it.
  TMessageCallBack callBack;
};

// Reports title, title type and stop-on-zero from public fields the test sets, and keeps what
// Display was last given.
class TFakeCountdownWindow : public TCountdownView {
public:
  explicit TFakeCountdownWindow(TRecordingHost &AHost) : host(AHost) {}
  void Init(int iParentID, const QString &sIniFile, TFloatingCallBack CallBack) override;
  QString GetTitle() const override { return sTitle; }
  int GetTitleType() const override { return iTitleType; }
  bool GetStopOnZero() const override { return bStopOnZero; }
  void Display(const TIntervalRecord &ir, const QString &sTitle) override;
  void DisplayMorph() override;
  void ChangeSkinRandom() override;
  void ShiftLeftTop() override;
  void Save(const QString &sIniFile, int iParentID) override;

  TRecordingHost &host;
  TFloatingCallBack callBack;
  QString sTitle = QStringLiteral("Countdown");
  int iTitleType = 0;
  bool bStopOnZero = false;
  TIntervalRecord irShown;
  QString sShownTitle;
  // Display writes no event line, so this count is the only trace of countdown refreshes.
  int iDisplays = 0;
};

// Records every request as one line of text, in order.
class TRecordingHost : public TReminderHost {
public:
  // Registration lasts for the object's lifetime; once the destructor clears it, no reminder may
  // call the host.
  TRecordingHost() { SetReminderHost(this); }
  ~TRecordingHost() override { SetReminderHost(nullptr); }

  TReminderMessageWindow *CreateMessageWindow(TReminder &) override {
    events << QStringLiteral("message:create");
    // The reminder owns the window and returns it through FreeMessageWindow; this raw pointer only
    // lets tests reach it.
    message = new TFakeMessageWindow(*this);
    return message;
  }
  void FreeMessageWindow(TReminderMessageWindow *Window) override {
    events << QStringLiteral("message:free");
    // Cleared only when the tracked window is freed, so tests never see a pointer to a deleted
    // window.
    if (Window == message)
      message = nullptr;
    delete Window;
  }
  TCountdownView *CreateCountdownWindow(TReminder &) override {
    events << QStringLiteral("countdown:create");
    // The request is still logged, but no window is made, which lets tests check the reminder
    // without a countdown window.
    if (!bMakeCountdownWindows)
      return nullptr;
    countdown = new TFakeCountdownWindow(*this);
    return countdown;
  }
  void FreeCountdownWindow(TCountdownView *Window) override {
    events << QStringLiteral("countdown:free");
    if (Window == countdown)
      countdown = nullptr;
    delete Window;
  }
  bool SoundEnabled() const override { return bSoundEnabled; }
  bool PlaySound(const QString &sFile) override {
    events << QStringLiteral("sound:") + sFile;
    return true;
  }
  bool StopPlaySound() override {
    events << QStringLiteral("sound:stop");
    return true;
  }
  bool OpenLink(const QString &sLink) override {
    events << QStringLiteral("link:") + sLink;
    return true;
  }
  bool OpenDocument(const QString &sFileOrUrl) override {
    events << QStringLiteral("document:") + sFileOrUrl;
    return true;
  }
  bool StartProgram(const QString &sProgram, const QStringList &slArguments, const QString &sStartIn,
                    int iWindowState) override {
    // With "/bin/true", no arguments, an empty start folder and state 1 this gives
    // "program:/bin/true||in=|state=1": the empty argument join leaves two bars side by side.
    events << QStringLiteral("program:") + sProgram + QStringLiteral("|") +
                  slArguments.join(QStringLiteral("|")) + QStringLiteral("|in=") + sStartIn +
                  QStringLiteral("|state=") + QString::number(iWindowState);
    return true;
  }
  void RunScript(const QString &sScript, int iObjectID, bool bCalledManual) override {
    events << QStringLiteral("script:") + sScript + QStringLiteral("|") + QString::number(iObjectID) +
                  (bCalledManual ? QStringLiteral("|manual") : QStringLiteral("|auto"));
  }

  // The recorded lines that start with one of the prefixes.
  QStringList Only(const QStringList &prefixes) const {
    // Keeps event order; the break stops an event that matches several prefixes from being added
    // twice.
    QStringList out;
    for (const QString &e : events)
      for (const QString &p : prefixes)
        if (e.startsWith(p)) {
          out << e;
          break;
        }
    return out;
  }

  QStringList events;
  // Returned by SoundEnabled; tests turn it off to act as if sounds were disabled in the options.
  bool bSoundEnabled = true;
  bool bMakeCountdownWindows = true;
  TFakeMessageWindow *message = nullptr;
  TFakeCountdownWindow *countdown = nullptr;
};

inline void TFakeMessageWindow::Init(int iParentID, const QString &sIniFile, TMessageCallBack cb) {
  callBack = std::move(cb);
  // Only the last path component of the ini file is logged, e.g. "message:init 1 reminder.ini", so
  // the line does not depend on the temporary folder.
  host.events << QStringLiteral("message:init %1 %2").arg(iParentID).arg(QDir(sIniFile).dirName());
}
inline void TFakeMessageWindow::Display(const QString &sMessage) {
  host.events << QStringLiteral("message:display ") + sMessage;
}
inline void TFakeMessageWindow::Save(const QString &sIniFile, int iParentID) {
  // Writes a marker key into the reminder's ini file, so tests can see that saving the reminder
  // also saved its window into the same file.
  TIniFile(sIniFile).WriteString(QStringLiteral("msg_") + QString::number(iParentID),
                                 QStringLiteral("Width"), QStringLiteral("298"));
  host.events << QStringLiteral("message:save %1").arg(iParentID);
}
inline void TFakeCountdownWindow::Init(int iParentID, const QString &, TFloatingCallBack cb) {
  callBack = std::move(cb);
  host.events << QStringLiteral("countdown:init %1").arg(iParentID);
}
inline void TFakeCountdownWindow::Display(const TIntervalRecord &ir, const QString &sTitleShown) {
  irShown = ir;
  sShownTitle = sTitleShown;
  ++iDisplays;
}
inline void TFakeCountdownWindow::DisplayMorph() { host.events << QStringLiteral("countdown:morph"); }
inline void TFakeCountdownWindow::ChangeSkinRandom() {
  host.events << QStringLiteral("countdown:skin");
}
inline void TFakeCountdownWindow::ShiftLeftTop() { host.events << QStringLiteral("countdown:shift"); }
// Same pattern as the message window, under a "cd_" section.
inline void TFakeCountdownWindow::Save(const QString &sIniFile, int iParentID) {
  TIniFile(sIniFile).WriteString(QStringLiteral("cd_") + QString::number(iParentID),
                                 QStringLiteral("Left"), QStringLiteral("10"));
  host.events << QStringLiteral("countdown:save %1").arg(iParentID);
}

// System actions that record the request and answer as told.
class TRecordingSystemActions : public TSystemActions {
public:
  // Registers as the global system actions for its lifetime, like the host.
  TRecordingSystemActions() { SetSystemActions(this); }
  ~TRecordingSystemActions() override { SetSystemActions(nullptr); }
  bool PowerOff(bool bForce, QString &sError) override { return Record("PowerOff", bForce, sError); }
  bool Reboot(bool bForce, QString &sError) override { return Record("Reboot", bForce, sError); }
  bool LogOff(bool bForce, QString &sError) override { return Record("LogOff", bForce, sError); }
  bool LockSession(QString &sError) override { return Record("LockSession", false, sError); }
  bool MonitorOff(QString &sError) override { return Record("MonitorOff", false, sError); }

  QStringList calls;
  bool bAnswer = true;

private:
  // Each call is logged as "<name> force=0|1"; when bAnswer is false it fills sError and returns
  // false, which lets tests drive the failure path.
  bool Record(const char *sName, bool bForce, QString &sError) {
    calls << QLatin1String(sName) + QStringLiteral(" force=") + (bForce ? u'1' : u'0');
    if (!bAnswer)
      sError = QStringLiteral("refused by the test");
    return bAnswer;
  }
};

// Every log line as "<level> <text>" (the shared capture).
using TLogCapture = qvtest::TLogCapture;

// A fixed local time (UTC zone) for the test's lifetime, moved by hand.
struct TFixedClock {
  // Uses the UTC zone, so local time and UTC agree and no daylight-saving shift touches the tests.
  qv::TFakeClock clock{QTimeZone::utc()};
  std::unique_ptr<qv::TScopedClock> scope;
  explicit TFixedClock(TDateTime now) {
    clock.SetLocal(now);
    // The scope is made after the time is set, so the first reading already returns now; being
    // declared after clock, it is destroyed before the clock it points to.
    scope = std::make_unique<qv::TScopedClock>(&clock);
  }
  // Jumps to an instant; steps between ticks use clock.Advance directly.
  void Set(TDateTime now) { clock.SetLocal(now); }
};

// A services object whose data folder and program folder are temporary.
struct TTestServices {
  qvtest::TempDir dir;
  TformGlobal global;
  TformGlobal *previous = nullptr;
  // The data folder is the temporary folder, so the reminder's ini file lands there.
  TTestServices() {
    previous = formGlobal;
    formGlobal = &global;
    global.sDataFolder = dir.Path();
    global.sProgramFolder = dir.Path() + QStringLiteral("program/");
  }
  // Restoring the saved pointer keeps one test's services from leaking into the next.
  ~TTestServices() { formGlobal = previous; }
  QString ReminderIni() const { return global.GetReminderIni(); }
};

inline QString Read(const QString &file, const QString &section, const QString &key,
                    const QString &def = QStringLiteral("<missing>")) {
  // Reopens the file on each call, so it sees what is on disk now; the "<missing>" default tells
  // an absent key from an empty value.
  return TMemIniFile(file).ReadString(section, key, def);
}

// Sections whose name starts with "r_" and whose parent is iParentID, in file order.
inline QStringList RuleSectionsOf(const QString &file, int iParentID) {
  TMemIniFile ini(file);
  QStringList out;
  // A section with no ParentObjectID reads as -1 and so matches no real parent id.
  for (const QString &s : ini.ReadSections())
    if (s.startsWith(QStringLiteral("r_")) &&
        ini.ReadInteger(s, QStringLiteral("ParentObjectID"), -1) == iParentID)
      out << s;
  return out;
}

} // namespace remtest
