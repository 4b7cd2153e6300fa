// The "Maintenance" entries as a user meets them: backup, restore with its
// question and messages, the bug report as an archive and as a mail handed to
// the desktop's mail program through xdg-email (a recording stand-in plays the
// mail program).

#include "app/global.h"
#include "app/translator.h"
#include "app/ui/mainwindow.h"
#include "core/log.h"
#include "maintenance/ui/maintenanceactions.h"
#include "platform/linux/xdgemail.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "unit/maintenance/maintenance_support.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using qvtest::ReadAll;
using qvtest::WriteAll;

namespace {


// Answers the next message boxes in turn, each with its button, after an
// optional look at it; the texts of the boxes seen. A box that does not come
// in time is a failure (and whatever modal window is open is closed).
struct TBoxStep {
  // The button that answers the box.
  QMessageBox::StandardButton button;
  // An optional look at the box before it is answered, made while the box is still up.
  std::function<void(QMessageBox *)> look;
};
// Polls the active modal widget every 10 ms. Each message box not answered before takes the next
// step: its text is recorded, then look runs, then the button is clicked. last keeps a box that is
// still closing from being answered twice. tries goes back to zero on every box, so each box may
// take up to 1000 ticks (about 10 s) to appear. The state lives in shared pointers because the
// timer's lambda outlives this call, and the returned list fills in as boxes come.
std::shared_ptr<QStringList> AnswerBoxes(QList<TBoxStep> steps) {
  auto texts = std::make_shared<QStringList>();
  auto *timer = new QTimer(qApp);
  auto last = std::make_shared<QPointer<QMessageBox>>();
  auto tries = std::make_shared<int>(0);
  auto pending = std::make_shared<QList<TBoxStep>>(std::move(steps));
  QObject::connect(timer, &QTimer::timeout, [=] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box && box->isVisible() && box != last->data()) {
      *last = box;
      *tries = 0;
      texts->append(box->text());
      // Each box takes one step, so the list of steps must be as long as the number of boxes the
      // action shows.
      const TBoxStep step = pending->takeFirst();
      if (step.look)
        step.look(box);
      // The timer stops before the last click, so no tick runs after the final step.
      if (pending->isEmpty()) {
        timer->stop();
        timer->deleteLater();
      }
      box->button(step.button)->click();
      return;
    }
    if (++*tries > 1000) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "an expected message box did not open";
      // Rejecting whatever modal dialog is open ends its event loop, so the action under test
      // returns.
      if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        d->reject();
    }
  });
  timer->start(10);
  return texts;
}

// A data folder behind the services object, and the maintenance entries with
// their file dialogs answered by the test.
class MaintenanceActions : public ::testing::Test {
protected:
  void SetUp() override {
    // The translator is set up with empty arguments.
    GlobalTranslator().Init(QString(), QString());
    data = dir.Path() + "data/";
    QDir().mkpath(data + "Tmp");
    QDir().mkpath(data + "Log");
    // qv.ini holds a password key, which the bug report tests check is left out of the archive.
    WriteAll(data + "qv.ini", "[options]\r\nsAuctionProxyPassword=736563726574\r\nLanguage=\r\n");
    // "\xE9" is a single non-UTF-8 byte, so the archive has to carry raw bytes.
    WriteAll(data + "reminder.ini", "[1]\r\nMessage=Caf\xE9\r\n");
    WriteAll(data + "Log/error.txt", "an error line\n");
    global.sDataFolder = data;
    // The file-dialog hooks record their arguments and return answer; an empty answer stands for a
    // cancelled dialog.
    actions.AskSaveFile = [this](const QString &sInitial, const QString &sDefFile) {
      asked << sInitial + " " + sDefFile;
      return answer;
    };
    actions.AskOpenFile = [this](const QString &sInitial) {
      asked << sInitial;
      return answer;
    };
    // Counting stops the program from really ending.
    actions.EndProgram = [this] { ++ended; };
  }

  qvtest::TempDir dir;
  QString data;
  TformGlobal global;
  TMaintenance actions;
  QString answer;
  QStringList asked;
  int ended = 0;
};

} // namespace

TEST_F(MaintenanceActions, MenuEntriesReachTheActions) {
  TMainWindowHooks hooks;
  actions.InstallHooks(hooks);
  EXPECT_TRUE(hooks.BackupSettings && hooks.RestoreSettings && hooks.PrepareBugReport &&
              hooks.SendBugReport && hooks.CheckForNewVersion);
  // The dialogs start in the user's documents or home folder.
  answer.clear();
  hooks.BackupSettings();
  // The save dialog opens on the initial folder with settings.zip as the default name.
  EXPECT_EQ(asked, QStringList({TMaintenance::InitialFolder() + " settings.zip"}));
  EXPECT_TRUE(QFileInfo(TMaintenance::InitialFolder()).isDir());
}

TEST_F(MaintenanceActions, BackupThenRestoreEndsTheProgramWithTheOldFilesBack) {
  maint::TLogCapture log;
  answer = dir.File("settings.zip");
  auto texts = AnswerBoxes({{QMessageBox::Ok, {}}});
  actions.BackupSettings();
  EXPECT_EQ(*texts, QStringList({"Settings archived: \n" + answer}));
  // The backup holds only the ini files, not the Log folder.
  EXPECT_EQ(maint::ReadZip(answer).keys(), QStringList({"qv.ini", "reminder.ini"}));

  const QByteArray saved = ReadAll(data + "qv.ini");
  const QByteArray changed = "[options]\r\nLanguage=russian.txt\r\n";
  WriteAll(data + "qv.ini", changed);
  const QString question =
      "This will overwrite all your current settings.\nDo you really wish to proceed?";

  // Cancelling the question changes nothing.
  texts = AnswerBoxes({{QMessageBox::Cancel, {}}});
  actions.RestoreSettings();
  EXPECT_EQ(*texts, QStringList({question}));
  EXPECT_EQ(ReadAll(data + "qv.ini"), changed);
  EXPECT_EQ(ended, 0);

  // "OK": the archive is checked and unpacked, and while the message is up
  // the data folder still holds the current files; they move in after it,
  // and the program ends.
  QByteArray duringMessage;
  texts = AnswerBoxes({{QMessageBox::Ok, {}},
                       {QMessageBox::Ok, [&](QMessageBox *) { duringMessage = ReadAll(data + "qv.ini"); }}});
  actions.RestoreSettings();
  ASSERT_EQ(texts->size(), 2);
  EXPECT_EQ(texts->at(0), question);
  EXPECT_TRUE(texts->at(1).startsWith("Settings restored. Please restart Quorvant\n\n"
                                      "Your previous settings were saved in:\n" +
                                      data + "Tmp/before-restore-"))
      << texts->at(1);
  EXPECT_EQ(duringMessage, changed);
  EXPECT_EQ(ReadAll(data + "qv.ini"), saved);
  EXPECT_EQ(ended, 1);
  // Split at "\n", the text is "Settings restored. …", "", "Your previous settings were saved
  // in:", and then the path. Section 3 is therefore the path of the archive made before the
  // restore.
  const QString backup = texts->at(1).section(u'\n', 3, 3);
  EXPECT_EQ(maint::ReadZip(backup).value("qv.ini"), changed);
}

TEST_F(MaintenanceActions, ARefusedRestoreSaysWhyAndKeepsTheProgramRunning) {
  maint::TLogCapture log({"UnzipSettings("});
  answer = dir.File("evil.zip");
  // The second entry's name leads out of the data folder, so the whole archive has to be refused.
  ASSERT_TRUE(maint::BuildZip(answer, {{"qv.ini", "[options]\r\n"}, {"../outside.ini", "x"}}));
  // A snapshot of every file lets the check below show that nothing at all was written.
  const QMap<QString, QByteArray> before = maint::Snapshot(data);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  auto texts = AnswerBoxes({{QMessageBox::Ok, {}},
                            {QMessageBox::Ok, [&](QMessageBox *box) { icon = box->icon(); }}});
  actions.RestoreSettings();
  ASSERT_EQ(texts->size(), 2);
  EXPECT_EQ(texts->at(1), "The settings cannot be restored:\nThe archive entry \"../outside.ini\" is "
                          "not a plain file name.\n\nYour settings are unchanged.");
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(maint::Snapshot(data), before);
  EXPECT_EQ(ended, 0);
}

TEST_F(MaintenanceActions, PrepareBugReportSaysWhereToSendItAndLeavesThePasswordOut) {
  maint::TLogCapture log;
  answer = dir.File("logs.zip");
  auto texts = AnswerBoxes({{QMessageBox::Ok, {}}});
  actions.PrepareBugReport();
  EXPECT_EQ(asked, QStringList({TMaintenance::InitialFolder() + " logs.zip"}));
  EXPECT_EQ(*texts, QStringList({"Please email file " + answer + "\nto support@quorvant.example\n\n"
                                 "The archive holds your settings files and the program's log "
                                 "files; passwords are left out."}));
  const QMap<QString, QByteArray> packed = maint::ReadZip(answer);
  // Unlike the backup, the report also packs the Log folder.
  EXPECT_EQ(packed.keys(), QStringList({"Log/error.txt", "qv.ini", "reminder.ini"}));
  EXPECT_FALSE(packed.value("qv.ini").contains("sAuctionProxyPassword"));
}

namespace {

// A desktop whose mail program is a stand-in: xdg-email finds it as the
// handler of "mailto:" addresses (its name marks it as a Thunderbird-like
// program, so xdg-email hands over the attachment) and it writes down what it
// was given.
class MailDesktop {
public:
  // Builds a temporary home with a bin folder, an applications folder and a config folder, and
  // points the XDG variables at it.
  explicit MailDesktop(bool bWithMailProgram) {
    const QString home = dir.Path();
    const QString bin = home + "bin/";
    record = home + "mail-record.txt";
    QDir().mkpath(bin);
    QDir().mkpath(home + "data/applications");
    QDir().mkpath(home + "config");
    // The script writes each argument on its own line to a ".part" file and then renames it. The
    // record therefore appears only once it is complete, which the wait in the send test relies
    // on.
    WriteAll(bin + "thunderbird", "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                      record.toUtf8() + ".part\"\n"
                                      "mv \"" + record.toUtf8() + ".part\" \"" + record.toUtf8() + "\"\n");
    QFile::setPermissions(bin + "thunderbird", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
    // Without a mail program there is no desktop entry and no mimeapps.list, so no program handles
    // "mailto:".
    if (bWithMailProgram) {
      WriteAll(home + "data/applications/standin-mail.desktop",
               "[Desktop Entry]\nType=Application\nName=Stand-in mail\nExec=" + bin.toUtf8() +
                   "thunderbird %u\nMimeType=x-scheme-handler/mailto;\n");
      WriteAll(home + "config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/mailto=standin-mail.desktop\n");
    }
    Set("XDG_CONFIG_HOME", home + "config");
    Set("XDG_DATA_HOME", home + "data");
    // The system data and config dirs point at a folder that does not exist, so only the handler
    // set up here can be found.
    Set("XDG_DATA_DIRS", home + "none");
    Set("XDG_CONFIG_DIRS", home + "none");
    Set("XDG_CURRENT_DESKTOP", "X-Generic");
    Set("BROWSER", "");
    // These are unset so that xdg-email detects no known desktop session and looks the handler up
    // through the XDG files.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "MAILER",
                             "DBUS_SESSION_BUS_ADDRESS"})
      Set(name, QString(), true);
  }
  ~MailDesktop() {
    // Variables are restored in reverse order, so a variable set more than once ends with the
    // value it had before the first change.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->bHad)
        qputenv(it->name.constData(), it->value);
      else
        qunsetenv(it->name.constData());
    }
  }
  QStringList Recorded() const {
    // Empty lines are dropped, so an empty argument would not appear in the list.
    return QString::fromUtf8(ReadAll(record)).split(u'\n', Qt::SkipEmptyParts);
  }
  QString record;

private:
  struct TSaved {
    QByteArray name;
    bool bHad;
    QByteArray value;
  };
  void Set(const char *name, const QString &value, bool bUnset = false) {
    // The earlier value, and whether the variable existed at all, are saved before the change, so
    // the destructor can restore or unset it.
    saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    if (bUnset)
      qunsetenv(name);
    else
      qputenv(name, value.toUtf8());
  }
  qvtest::TempDir dir;
  std::vector<TSaved> saved;
};

// The fields of Thunderbird's "-compose" argument: key='value' or key=value, comma-separated.
QMap<QString, QString> ComposeFields(const QString &s) {
  QMap<QString, QString> out;
  qsizetype i = 0;
  while (i < s.size()) {
    const qsizetype eq = s.indexOf(u'=', i);
    if (eq < 0)
      break;
    const QString key = s.mid(i, eq - i);
    qsizetype end;
    QString value;
    if (eq + 1 < s.size() && s[eq + 1] == u'\'') {
      end = s.indexOf(u'\'', eq + 2);
      value = s.mid(eq + 2, end - eq - 2);
      end += 1;
    } else {
      end = s.indexOf(u',', eq);
      if (end < 0)
        end = s.size();
      value = s.mid(eq + 1, end - eq - 1);
    }
    out.insert(key, QUrl::fromPercentEncoding(value.toUtf8()));
    i = end + 1;
  }
  return out;
}

} // namespace

TEST_F(MaintenanceActions, SendBugReportHandsTheMailToTheDesktopsMailProgram) {
  maint::TLogCapture log;
  MailDesktop desktop(true);
  TXdgEmailClient client;
  // SetMailClient returns the previous client, which is put back after the wait.
  TMailClient *previous = SetMailClient(&client);
  actions.SendBugReport();
  // The mail program runs outside this process, so the test waits up to 15 s for both the record
  // file and the log line.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return QFileInfo::exists(desktop.record) && log.Has("handed to the mail program"); }, 15000));
  SetMailClient(previous);

  const QStringList args = desktop.Recorded();
  // The mail program receives exactly two arguments: the "-compose" flag and one field string.
  ASSERT_EQ(args.size(), 2) << args.join(u'|');
  EXPECT_EQ(args[0], "-compose");
  const QMap<QString, QString> fields = ComposeFields(args[1]);
  EXPECT_EQ(fields.value("to"), "support@quorvant.example,");
  EXPECT_EQ(fields.value("subject"), "Bug report Quorvant");
  EXPECT_EQ(fields.value("body"), "Quorvant v. 3.65");
  // The attachment is written into the data folder's Tmp subfolder.
  const QString attachment = data + "Tmp/logs.zip";
  EXPECT_EQ(fields.value("attachment"), attachment);
  // INI files only, without the password key.
  const QMap<QString, QByteArray> packed = maint::ReadZip(attachment);
  // The mailed archive holds only the ini files, unlike the prepared report, which also packs Log.
  EXPECT_EQ(packed.keys(), QStringList({"qv.ini", "reminder.ini"}));
  // The password line is removed, and the other lines keep their bytes.
  EXPECT_EQ(packed.value("qv.ini"), QByteArray("[options]\r\nLanguage=\r\n"));
}

TEST_F(MaintenanceActions, WithoutAMailProgramTheUserLearnsWhereTheReportIsAndWhereItGoes) {
  maint::TLogCapture log({"No mail program is set up"});
  MailDesktop desktop(false);
  TXdgEmailClient client;
  TMailClient *previous = SetMailClient(&client);
  actions.SendBugReport();
  // The failure arrives later, as a logged error, so the test waits for it.
  EXPECT_TRUE(qvtest::WaitUntil([&] { return !log.Errors().isEmpty(); }, 15000));
  SetMailClient(previous);
  ASSERT_EQ(log.Errors().size(), 1);
  // The error that was logged is also the one shown to the user.
  EXPECT_EQ(log.Shown(), log.Errors());
  EXPECT_EQ(log.Errors().first(),
            "No mail program is set up on this desktop.\nMail sending error. Error Code: 3\n"
            "Please send bug report manually to support@quorvant.example\n"
            "The bug report is in:\n" + data + "Tmp/logs.zip");
  // The mail program never ran, but the report archive is kept for sending by hand.
  EXPECT_FALSE(QFileInfo::exists(desktop.record));
  EXPECT_TRUE(QFileInfo::exists(data + "Tmp/logs.zip"));
}
