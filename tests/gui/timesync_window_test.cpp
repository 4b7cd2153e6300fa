// The time-synchronisation window against real local servers (chronyd with
// its clock shifted, our server of odd replies, a closed port) and the clock
// setting against python3-dbusmock's timedated template on a private bus:
// the check and what it shows, both ways of applying, the refusals shown to
// the user, the server list, the automatic synchronisation. Nothing here
// sets the machine's clock.

#include "app/translator.h"
#include "core/inifile.h"
#include "platform/linux/timedatedclock.h"
#include "settings/ui/formoptions.h"
#include "settings/ui/options.h"
#include "support/dbusmocksupport.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "timesync/autosynch.h"
#include "timesync/ui/synchtime.h"
#include "timesync/ui/synchtimeauto.h"
#include "unit/options/options_support.h"
#include "unit/timesync/timepeers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QUdpSocket>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using qvtest::OnModal;

namespace {

// The servers' clocks run this far ahead of the real one.
constexpr double kShift = -3725.25;

// Our clock: the real one moved by a number of seconds.
class TOffsetClock : public qv::TClock {
public:
  explicit TOffsetClock(double dSeconds) : iMs(std::llround(dSeconds * 1000)) {}
  qint64 UtcMSecs() const override { return qv::TClock::UtcMSecs() + iMs; }
  TDateTime LocalNow() const override { return qv::TClock::LocalNow() + iMs / 86400000.0; }
  qint64 iMs;
};


quint16 ClosedPort() {
  QUdpSocket udp;
  udp.bind(QHostAddress::LocalHost, 0);
  return udp.localPort();
}

const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kBusName = QStringLiteral("qv-timedated-test");

// A private bus with the timedated template of python3-dbusmock.
struct TTimedatedMock {
  qvtest::TPrivateBus bus{kBusName};
  std::unique_ptr<QProcess> mock;
  QString sSkip;

  void Start() {
    if (bus.Start())
      mock = bus.StartMock({QStringLiteral("--template"), QStringLiteral("timedated")}, kTimedate,
                           QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    sSkip = bus.sSkip;
  }
  void Stop() {
    qvtest::TPrivateBus::StopProcess(mock);
    bus.Stop();
  }
  QDBusConnection Bus() const { return bus.Bus(); }
  QDBusMessage Call(const QString &sMethod, const QVariantList &Args) const {
    QDBusMessage m = QDBusMessage::createMethodCall(kTimedate, kTimedatePath, kMock, sMethod);
    m.setArguments(Args);
    return Bus().call(m);
  }
  // SetTime answers with this D-Bus error from now on (empty: succeeds again).
  void RefuseWith(const QString &sErrorName, const QString &sMessage) {
    const QString code = sErrorName.isEmpty()
                             ? QStringLiteral("pass")
                             : QStringLiteral("raise dbus.exceptions.DBusException('%1', name='%2')")
                                   .arg(sMessage, sErrorName);
    Call(QStringLiteral("AddMethod"),
         {kTimedate, QStringLiteral("SetTime"), QStringLiteral("xbb"), QString(), code});
  }
  // The arguments of every SetTime call, oldest first.
  QList<QVariantList> SetTimeCalls() const {
    return qvtest::MockCalls(Bus(), kTimedate, kTimedatePath, QStringLiteral("SetTime"));
  }
};

std::unique_ptr<TTimePeers> gPeers;
std::unique_ptr<TTimedatedMock> gTimedated;

class TimeSyncWindow : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    gPeers = std::make_unique<TTimePeers>();
    gPeers->Start({"chrony", "odd"}, kShift);
    gTimedated = std::make_unique<TTimedatedMock>();
    gTimedated->Start();
  }
  static void TearDownTestSuite() {
    gPeers.reset();
    if (gTimedated)
      gTimedated->Stop();
    gTimedated.reset();
  }

  void SetUp() override {
    GlobalTranslator().Init(QString(), QString());
    if (!gPeers->sSkip.isEmpty())
      GTEST_SKIP() << gPeers->sSkip;
    ASSERT_TRUE(gPeers->sError.isEmpty()) << gPeers->sError;
    if (!gTimedated->sSkip.isEmpty())
      GTEST_SKIP() << gTimedated->sSkip;
    gTimedated->RefuseWith(QString(), QString());
    gTimedated->Call(QStringLiteral("ClearCalls"), {});
    setter = std::make_unique<TTimedatedClockSetter>(gTimedated->Bus());
    SetClockSetter(setter.get());
  }
  void TearDown() override {
    SetClockSetter(nullptr);
    if (TformSynchTime *f = SynchTimeForm(false))
      delete f;
    SetAutoSynchTime(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static QString At(const QString &sHost, const QString &sPeer) {
    return sHost + u':' + QString::number(gPeers->Port(sPeer));
  }
  void WriteServers(const QList<TTimeServer> &List) {
    TMemIniFile ini(global.QvIni());
    qvtime::SaveTimeServers(ini, List);
    ASSERT_TRUE(ini.UpdateFile());
  }
  QString QvIni() const { return QString::fromUtf8(qvtest::ReadAll(global.QvIni())); }
  bool Logged(const QString &s) const {
    for (const QString &l : log.lines)
      if (l.contains(s))
        return true;
    return false;
  }

  optionstest::TTestGlobal global;
  // Every log line as "<level>[!] <text>" ("!": shown to the user as well).
  qvtest::TLogCapture log{qvtest::TLogCapture::LeveledShown};
  // Level-0 lines of these operations are expected by the test.
  struct TExpected {
    TExpected &operator<<(const char *sOperation) {
      qvtest::ExpectLevel0(QString::fromUtf8(sOperation) + u':');
      return *this;
    }
  } expectedErrors;
  std::unique_ptr<TTimedatedClockSetter> setter;
};

} // namespace

// Two servers, the first failing: the adjustment comes from the second; the
// window log has one "ERROR: " and one "OK" line; what is shown follows the
// measured adjustment, and "Apply now" only from one whole second on.
TEST_F(TimeSyncWindow, CheckShowsTheAdjustmentOfTheFirstServerThatAnswers) {
  const QString closed = QStringLiteral("127.0.0.1:") + QString::number(ClosedPort());
  WriteServers({{closed, "gone", 0}, {At("127.0.0.1", "chrony"), "local chronyd", 1}});
  const struct {
    double dOurClock;     // our clock ahead of the real one, seconds
    bool bApply;
    const char *sAdjustment;
  } cases[] = {
      {0, true, "-01:02:05"},
      {kShift + 0.4, false, "00:00:00"},     // 0.4 s behind the server
      {kShift - 0.4, false, "00:00:00"},
      {kShift - 1.5, true, "00:00:01"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sAdjustment);
    TOffsetClock clock(c.dOurClock);
    qv::TScopedClock scope(&clock);
    TformSynchTime form;
    form.Init(false, 0);
    ASSERT_EQ(form.lvServers->topLevelItemCount(), 2);
    form.show();
    QTest::mouseClick(form.btStart, Qt::LeftButton);
    ASSERT_TRUE(form.bOK);
    EXPECT_NEAR(form.dtAdjustment * 86400.0, kShift - c.dOurClock, 0.02);
    ASSERT_EQ(form.slLog.size(), 2);
    EXPECT_EQ(form.slLog[0], qvtime::FitHostName(closed) + "\tERROR: Connect error: Connection refused");
    EXPECT_EQ(form.slLog[1], qvtime::FitHostName(At("127.0.0.1", "chrony")) + "\tOK");
    EXPECT_EQ(form.btApply->isVisible(), c.bApply);
    EXPECT_EQ(form.btApplyMenu->isVisible(), c.bApply);
    EXPECT_TRUE(form.btShowLog->isVisible());
    EXPECT_FALSE(form.pbProgress->isVisible());
    EXPECT_TRUE(form.btStart->isVisible());
    EXPECT_EQ(form.lbAdjustment->text(), QString::fromUtf8(c.sAdjustment));
    // The proposed time is the computer's time moved by the adjustment.
    const QTime proposed = QTime::fromString(form.lbProposedTime->text(), "hh:mm:ss");
    const QTime expected = qv::ToQTime(qv::Now() + form.dtAdjustment);
    EXPECT_LE(std::abs(proposed.secsTo(expected)), 1) << form.lbProposedTime->text();
  }
  EXPECT_TRUE(Logged("3 Starting syncronization"));
  EXPECT_TRUE(Logged("3 Sync to server: " + closed));
  EXPECT_TRUE(Logged("3 Server ERR: Connect error: Connection refused"));
  EXPECT_TRUE(Logged("3 Server OK: "));
  EXPECT_TRUE(Logged("3 Proposed Adjustment: -01:02:05 2"));

  // The log window shows the lines as they are.
  TformSynchTime form;
  form.Init(false, 0);
  form.slLog = {"a\tERROR: x", "b\tOK"};
  auto seen = OnModal<TformSynchTimeLog>([](TformSynchTimeLog *d) {
    EXPECT_EQ(d->mmLog->toPlainText(), "a\tERROR: x\nb\tOK");
    EXPECT_TRUE(d->mmLog->isReadOnly());
    EXPECT_EQ(d->mmLog->lineWrapMode(), QPlainTextEdit::NoWrap);
    d->btClose->click();
  });
  form.ShowLog();
  EXPECT_TRUE(*seen);
}

TEST_F(TimeSyncWindow, NoServerAnswersNothingToApply) {
  WriteServers({{At("127.0.0.1", "kod"), "", 1}, {At("127.0.0.1", "short"), "", 1},
                {"time.example.org", "", 7}});
  TformSynchTime form;
  form.Init(false, 0);
  form.Run();
  EXPECT_FALSE(form.bOK);
  EXPECT_EQ(form.lbProposedTime->text(), "<retrieving information error>");
  EXPECT_FALSE(form.btApply->isVisible());
  ASSERT_EQ(form.slLog.size(), 3);
  EXPECT_TRUE(form.slLog[0].endsWith("\tERROR: Error: the server refused to answer "
                                     "(kiss-o'-death, code RATE)"));
  EXPECT_TRUE(form.slLog[1].endsWith("\tERROR: Error: the reply is too short (40 bytes, at least 48 expected)"));
  EXPECT_TRUE(form.slLog[2].endsWith("\tERROR: Error: unknown protocol 7"));
  EXPECT_EQ(form.lvServers->topLevelItem(2)->text(2), "<undefined>");
  EXPECT_EQ(form.lvServers->topLevelItem(0)->text(2), "SNTP (UDP 123)");
}

// "Stop" and closing take effect after the server being asked; a closed
// window goes when its check has ended.
TEST_F(TimeSyncWindow, StopAndCloseWaitForTheServerBeingAsked) {
  WriteServers({{At("127.0.0.1", "silent"), "", 1}, {At("127.0.0.1", "chrony"), "", 1}});
  {
    TformSynchTime form;
    form.Init(false, 0);
    form.show();
    bool stopped = false;
    QTimer::singleShot(200, &form, [&] {
      QTest::mouseClick(form.btStop, Qt::LeftButton);
      // No second check while this one waits for its server.
      EXPECT_FALSE(form.btStart->isVisible());
      EXPECT_FALSE(form.btStop->isEnabled());
      form.Run();
      stopped = true;
    });
    form.Run();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(form.bOK);
    EXPECT_EQ(form.slLog.size(), 1);
    EXPECT_TRUE(form.slLog.value(0).contains("no answer from 127.0.0.1 within 3000 ms"));
  }
  ShowSynchronizeTime();
  QPointer<TformSynchTime> form = SynchTimeForm(false);
  ASSERT_TRUE(form && form->isVisible());
  QTimer::singleShot(200, form, [form] { form->close(); });
  form->Run();
  EXPECT_EQ(form->slLog.size(), 1);
  EXPECT_TRUE(qvtest::WaitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.isNull();
  }, 10000));
}

// Both ways of applying go to timedated as a relative step, interactively.
TEST_F(TimeSyncWindow, ApplySendsTheStepToTimedated) {
  WriteServers({{At("127.0.0.1", "chrony"), "", 1}});
  TformSynchTime form;
  form.Init(false, 0);
  form.show();
  form.Run();
  ASSERT_TRUE(form.bOK);
  const double adjUs = form.dtAdjustment * 86400e6;

  // As proposed: the whole adjustment.
  bool done = false;
  QObject::connect(&form, &TformSynchTime::Applied, [&](bool ok) { done = ok; });
  QTest::mouseClick(form.btApply, Qt::LeftButton);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return done; }, 10000));
  QList<QVariantList> calls = gTimedated->SetTimeCalls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_NEAR(calls[0][0].toLongLong(), adjUs, 2);
  EXPECT_TRUE(calls[0][1].toBool()) << "relative";
  EXPECT_TRUE(calls[0][2].toBool()) << "interactive";
  EXPECT_TRUE(Logged("3 SyncTime Apply All: "));
  EXPECT_TRUE(Logged("3 After Apply"));
  EXPECT_FALSE(form.btApply->isVisible());
  EXPECT_EQ(form.dtAdjustment, 0);
  EXPECT_EQ(form.lbAdjustment->text(), "00:00:00");

  // Minutes and seconds only, at fixed instants of the computer clock: the
  // hour stays.
  const struct {
    int h, n, s;
    double dAdjustSeconds;
    qint64 iExpectedUs;
  } cases[] = {
      {10, 15, 20, -120, -120000000},
      {10, 59, 59, 2, -3598000000},
      {10, 15, 20, kShift, -125250000},  // 09:13:14.750 becomes 10:13:14.750
  };
  for (const auto &c : cases) {
    qv::TFakeClock fake(QTimeZone::systemTimeZone());
    fake.SetLocal(qv::EncodeDateTime(2024, 3, 5, c.h, c.n, c.s));
    qv::TScopedClock scope(&fake);
    gTimedated->Call(QStringLiteral("ClearCalls"), {});
    form.bOK = true;
    form.dtAdjustment = c.dAdjustSeconds / 86400.0;
    done = false;
    form.mnApplyMinSec->trigger();
    ASSERT_TRUE(qvtest::WaitUntil([&] { return done; }, 10000));
    calls = gTimedated->SetTimeCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_NEAR(calls[0][0].toLongLong(), c.iExpectedUs, 2) << c.h << ":" << c.n << ":" << c.s;
    EXPECT_TRUE(calls[0][1].toBool());
  }
  EXPECT_TRUE(Logged("3 SyncTime Apply MinSec: 2024-03-05 10:00:01 000"));
}

// A refusal is shown to the user and logged; "Apply now" stays for another try.
TEST_F(TimeSyncWindow, RefusalsAreShownAndLogged) {
  expectedErrors << "TformSynchTime.ApplyAll";
  const struct {
    QString sError;
    QString sShown;
  } cases[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "The system refused to set the clock: automatic time synchronization is on."},
      {"org.freedesktop.DBus.Error.AccessDenied",
       "The system refused to set the clock: you are not authorized to set it."},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "The system refused to set the clock: you are not authorized to set it."},
      {"org.freedesktop.timedate1.Odd",
       "The system refused to set the clock:\norg.freedesktop.timedate1.Odd: it is odd"},
  };
  TformSynchTime form;
  form.Init(false, 0);
  form.show();
  for (const auto &c : cases) {
    gTimedated->RefuseWith(c.sError, "it is odd");
    form.bOK = true;
    form.dtAdjustment = 5 / 86400.0;
    form.btApply->show();
    QString shown;
    auto seen = OnModal<QMessageBox>([&](QMessageBox *m) {
      shown = m->text();
      m->accept();
    });
    bool answered = false, ok = true;
    QObject::connect(&form, &TformSynchTime::Applied, &form, [&](bool b) {
      answered = true;
      ok = b;
    });
    form.Apply(qvtime::TApplyMode::All);
    ASSERT_TRUE(qvtest::WaitUntil([&] { return answered; }, 10000));
    EXPECT_TRUE(*seen);
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, c.sShown);
    EXPECT_TRUE(form.btApply->isVisible());
    EXPECT_EQ(form.dtAdjustment, 5 / 86400.0);
    EXPECT_TRUE(Logged("0 TformSynchTime.ApplyAll: " + c.sError));
    QObject::disconnect(&form, &TformSynchTime::Applied, nullptr, nullptr);
  }

  // Without timedated on the bus the user learns that nothing here can set it.
  TTimedatedClockSetter none(QDBusConnection(QStringLiteral("qv-no-such-connection")));
  SetClockSetter(&none);
  auto seen = OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), "The clock cannot be set: the system's time service "
                         "(systemd-timedated) is not available.");
    m->accept();
  });
  bool answered = false;
  QObject::connect(&form, &TformSynchTime::Applied, &form, [&](bool) { answered = true; });
  form.Apply(qvtime::TApplyMode::All);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return answered; }, 10000));
  EXPECT_TRUE(*seen);
}

TEST_F(TimeSyncWindow, ServerListIsEditedAndSavedAtOnce) {
  WriteServers({{"ntp.example.org", "first", 1}, {"old.example.org:3737", "second", 9}});
  TformSynchTime form;
  form.Init(false, 0);
  form.show();
  form.pcSynch->setCurrentIndex(1);

  // Entries that cannot be used are refused with the reason; the dialog stays.
  const struct {
    const char *sEntry;
    const char *sMessage;
  } bad[] = {
      {"", "Please enter a server."},
      {"two words", "\"two words\" is not a host name or an address."},
      {"[::1", "\"[::1\" is not an IPv6 address."},
      {"host:0", "The port must be a number from 1 to 65535."},
  };
  auto seen = OnModal<TformSynchTimeServer>([&](TformSynchTimeServer *d) {
    EXPECT_EQ(d->cbProtocol->currentIndex(), 1);
    for (const auto &b : bad) {
      d->edServer->setText(QString::fromUtf8(b.sEntry));
      QString shown;
      auto box = OnModal<QMessageBox>([&](QMessageBox *m) {
        shown = m->text();
        m->accept();
      });
      d->btOK->click();
      EXPECT_TRUE(*box);
      EXPECT_EQ(shown, QString::fromUtf8(b.sMessage));
      EXPECT_TRUE(d->isVisible());
    }
    d->edServer->setText("[::1]:12323");
    d->edDescription->setText("say \"local\"");
    d->cbProtocol->setCurrentIndex(0);
    d->btOK->click();
  });
  // Insert adds.
  QApplication::setActiveWindow(&form);
  form.lvServers->setFocus();
  QTest::keyClick(form.lvServers, Qt::Key_Insert);
  ASSERT_TRUE(*seen);
  EXPECT_EQ(form.lvServers->currentIndex().row(), 2);
  EXPECT_TRUE(QvIni().contains(
      "2=<server=\"[::1]:12323\" description=\"say &#34;local&#34;\" protocol=\"0\">"));

  // A double click edits; a protocol number the dialog does not know stays.
  QTreeWidgetItem *second = form.lvServers->topLevelItem(1);
  seen = OnModal<TformSynchTimeServer>([](TformSynchTimeServer *d) {
    EXPECT_EQ(d->edServer->text(), "old.example.org:3737");
    EXPECT_EQ(d->cbProtocol->currentText(), "<undefined>");
    d->edDescription->setText("renamed");
    d->btOK->click();
  });
  const QPoint at = form.lvServers->visualItemRect(second).center();
  QTest::mouseClick(form.lvServers->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(form.lvServers->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(*seen);
  EXPECT_TRUE(QvIni().contains(
      "1=<server=\"old.example.org:3737\" description=\"renamed\" protocol=\"9\">"));

  // Moving down, then up again.
  form.lvServers->setCurrentItem(form.lvServers->topLevelItem(0));
  form.btDown->click();
  EXPECT_EQ(form.lvServers->currentIndex().row(), 1);
  EXPECT_TRUE(QvIni().contains("0=<server=\"old.example.org:3737\""));
  EXPECT_TRUE(QvIni().contains("1=<server=\"ntp.example.org\""));
  form.btUp->click();
  EXPECT_EQ(form.lvServers->currentIndex().row(), 0);
  EXPECT_TRUE(QvIni().contains("0=<server=\"ntp.example.org\""));
  EXPECT_FALSE(form.btUp->isEnabled());

  // Ctrl+Delete asks first; Cancel keeps, OK deletes and selects the top row.
  form.lvServers->setCurrentItem(form.lvServers->topLevelItem(2));
  auto box = OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), "Do you really want to delete\n[::1]:12323?");
    m->button(QMessageBox::Cancel)->click();
  });
  QApplication::setActiveWindow(&form);
  form.lvServers->setFocus();
  QTest::keyClick(form.lvServers, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(*box);
  EXPECT_EQ(form.Servers.size(), 3);
  box = OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Ok)->click(); });
  form.btDelete->click();
  EXPECT_TRUE(*box);
  EXPECT_EQ(form.Servers.size(), 2);
  EXPECT_EQ(form.lvServers->currentIndex().row(), 0);
  EXPECT_FALSE(QvIni().contains("[::1]"));
  EXPECT_FALSE(QvIni().contains("2=<"));

  // The list as the next opening reads it.
  TMemIniFile ini(global.QvIni());
  EXPECT_EQ(qvtime::LoadTimeServers(ini), form.Servers);
}

// The automatic synchronisation: due at half past, "LastRun" stored, the
// check made in the hidden window; it sets the clock by itself, or opens the
// window showing its result.
TEST_F(TimeSyncWindow, AutomaticCheckAppliesOrOpensWithItsResult) {
  WriteServers({{At("127.0.0.1", "chrony"), "", 1}});
  global.Options().bAutoSynch = true;
  global.Options().iSynchEvery = 1;
  global.Options().iSyncheveryType = 0;
  qv::TFakeClock fake(QTimeZone::utc());
  qv::TScopedClock scope(&fake);

  // Apply as proposed: the step goes to timedated, nothing is shown.
  global.Options().bAutoApply = true;
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 10, 10, 0));
  SetAutoSynchTime(true);
  TformSynchTimeAuto *a = AutoSynchTime();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Timer->isActive());
  EXPECT_EQ(a->Timer->interval(), 6000);
  EXPECT_EQ(SynchTimeForm(false), nullptr) << "nothing due at 10:10";
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 10, 30, 3));
  a->Tick();
  ASSERT_TRUE(qvtest::WaitUntil([&] { return gTimedated->SetTimeCalls().size() == 1; }, 10000));
  TformSynchTime *form = SynchTimeForm(false);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(Logged("3 Auto sync time. Apply:1"));
  {
    TIniFile ini(global.QvIni());
    EXPECT_EQ(qv::FormatDateTime("hh:nn:ss", TAutoSynchSchedule::LoadLastRun(ini)), "10:30:03");
  }
  // Not again within the hour.
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 10, 30, 9));
  a->Tick();
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 11, 29, 57));
  a->Tick();
  EXPECT_EQ(gTimedated->SetTimeCalls().size(), 1);

  // A refusal of an automatic step goes to the message window of the log.
  expectedErrors << "TformSynchTime.ApplyAll" << "Automatic time synchronization";
  gTimedated->RefuseWith("org.freedesktop.timedate1.AutomaticTimeSyncEnabled", "on");
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 11, 30, 1));
  a->Tick();
  EXPECT_TRUE(qvtest::WaitUntil([&] {
    return Logged("0! Automatic time synchronization: The system refused to set the clock: "
                  "automatic time synchronization is on.");
  }, 10000));

  // Without automatic apply: the window opens with the result on display.
  gTimedated->RefuseWith(QString(), QString());
  gTimedated->Call(QStringLiteral("ClearCalls"), {});
  global.Options().bAutoApply = false;
  SetAutoSynchTime(true);
  a = AutoSynchTime();
  fake.SetLocal(qv::EncodeDateTime(2024, 5, 10, 12, 30, 0));
  a->Tick();
  form = SynchTimeForm(false);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->bOK);
  EXPECT_TRUE(form->btApply->isVisible());
  EXPECT_FALSE(form->lbProposedTime->text().isEmpty());
  EXPECT_EQ(form->slLog.size(), 1);
  EXPECT_TRUE(gTimedated->SetTimeCalls().isEmpty());

  // Switched off: the timer stops at its next tick.
  global.Options().bAutoSynch = false;
  a->Tick();
  EXPECT_FALSE(a->Timer->isActive());
}

// "Synchronize now" of the options opens the window above the modal options.
TEST_F(TimeSyncWindow, OptionsOpenTheWindowAboveThemselves) {
  WriteServers({});
  auto seen = OnModal<TformOptions>([](TformOptions *o) {
    o->btSynchronizeNow->click();
    TformSynchTime *form = SynchTimeForm(false);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(form->btOptions->isEnabled());
    form->close();
    o->reject();
  });
  ShowOptionsDialog(nullptr, 3);
  EXPECT_TRUE(*seen);
  // From the menu it is an ordinary window again.
  ShowSynchronizeTime();
  TformSynchTime *form = SynchTimeForm(false);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowModality(), Qt::NonModal);
  EXPECT_TRUE(form->btOptions->isEnabled());
}
