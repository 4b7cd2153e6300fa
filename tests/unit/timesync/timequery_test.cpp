// The queries against real local servers: chronyd answering SNTP and xinetd
// answering the Time protocol, both with their clock shifted by a known
// offset (libfaketime), and our own server for the replies no real server
// sends.

#include "core/datetime.h"
#include "support/testsupport.h"
#include "timesync/net/timequery.h"
#include "unit/timesync/timepeers.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QUdpSocket>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The servers' clocks run this far ahead of ours.
constexpr double kShiftSeconds = -3725.25;

std::unique_ptr<TTimePeers> gPeers;

// A port nothing listens on (TCP and UDP), found by binding and closing.
quint16 ClosedPort() {
  QUdpSocket udp;
  udp.bind(QHostAddress::LocalHost, 0);
  return udp.localPort();
}

struct TResult {
  TDateTime dtTime;
  double dAdjustmentMs;
  QString sError;
};

TResult Query(TTreadTimeSyncType type, const QString &sHost, int iSntpTimeoutMs = 0) {
  TTreadTimeSync q(type, sHost);
  if (iSntpTimeoutMs > 0)
    q.iSntpReceiveTimeoutMs = iSntpTimeoutMs;
  q.start();
  EXPECT_TRUE(q.wait(15000)) << sHost;
  return {q.dtTime.load(), q.dAdjustmentMs, q.sError};
}

class TimeQuery : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The resolver of Qt Network wants an application object.
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "unit_timesync";
      static char *argv[] = {name, nullptr};
      static QCoreApplication app(argc, argv);
    }
    gPeers = std::make_unique<TTimePeers>();
    gPeers->Start({"chrony", "xinetd", "odd"}, kShiftSeconds);
  }
  static void TearDownTestSuite() { gPeers.reset(); }
  void SetUp() override {
    if (!gPeers->sSkip.isEmpty())
      GTEST_SKIP() << gPeers->sSkip;
    ASSERT_TRUE(gPeers->sError.isEmpty()) << gPeers->sError;
  }
  static QString At(const QString &sHost, const QString &sPeer) {
    return sHost + u':' + QString::number(gPeers->Port(sPeer));
  }
};

} // namespace

TEST_F(TimeQuery, SntpFromChronydMatchesTheShiftWithin20Ms) {
  for (const QString &host : {At("127.0.0.1", "chrony"), At("[::1]", "chrony"),
                              At("localhost", "chrony")}) {
    const TDateTime before = qv::Now();
    const TResult r = Query(TTreadTimeSyncType::ttSNTP, host);
    EXPECT_TRUE(r.sError.isEmpty()) << host << ": " << r.sError;
    EXPECT_NEAR(r.dAdjustmentMs, kShiftSeconds * 1000, 20) << host;
    // The server's time, as local wall-clock time.
    EXPECT_NEAR((r.dtTime - before) * 86400.0, kShiftSeconds, 1.0) << host;
  }
}

TEST_F(TimeQuery, TimeProtocolFromXinetdCountsWholeSeconds) {
  const TResult r = Query(TTreadTimeSyncType::ttTime, At("127.0.0.1", "xinetd"));
  EXPECT_TRUE(r.sError.isEmpty()) << r.sError;
  // The answer is the server's second, cut: up to one second behind.
  EXPECT_GE(r.dAdjustmentMs, kShiftSeconds * 1000 - 1020);
  EXPECT_LE(r.dAdjustmentMs, kShiftSeconds * 1000 + 20);
  EXPECT_GT(r.dtTime, 0);
}

TEST_F(TimeQuery, RepliesNoRealServerSendsAndServersThatDoNotAnswer) {
  const QString closed = QStringLiteral("127.0.0.1:") + QString::number(ClosedPort());
  const struct {
    TTreadTimeSyncType Type;
    QString sHost;
    const char *sError;
  } cases[] = {
      {TTreadTimeSyncType::ttSNTP, At("127.0.0.1", "kod"),
       "Error: the server refused to answer (kiss-o'-death, code RATE)"},
      {TTreadTimeSyncType::ttSNTP, At("127.0.0.1", "origin"),
       "Error: the reply does not answer our request (wrong originate time)"},
      {TTreadTimeSyncType::ttSNTP, At("127.0.0.1", "short"),
       "Error: the reply is too short (40 bytes, at least 48 expected)"},
      {TTreadTimeSyncType::ttSNTP, At("127.0.0.1", "silent"),
       "Error: no answer from 127.0.0.1 within 500 ms"},
      {TTreadTimeSyncType::ttSNTP, closed, "Error: no answer from 127.0.0.1 within 500 ms"},
      {TTreadTimeSyncType::ttTime, closed, "Connect error: Connection refused"},
      {TTreadTimeSyncType::ttTime, At("127.0.0.1", "tshort"),
       "  Read error: the server closed the connection after 2 of 4 bytes"},
      {TTreadTimeSyncType::ttSNTP, "bad host name", "Error: not a valid server entry"},
  };
  for (const auto &c : cases) {
    const TResult r = Query(c.Type, c.sHost, 500);
    EXPECT_EQ(r.dtTime, -1) << c.sHost;
    EXPECT_TRUE(r.sError.startsWith(QString::fromUtf8(c.sError))) << c.sHost << ": " << r.sError;
  }
}
