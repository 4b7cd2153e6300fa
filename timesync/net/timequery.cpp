/*
 * Runs one query of one time server on a thread of its own. run() parses the entry into a host and
 * a port, chooses QuerySntp or QueryTime by protocol, and turns the measured offset in
 * milliseconds into dtTime, or sets dtTime to -1 on any failure. Both queries block on their
 * sockets, each wait bounded by a time-out field. Error texts are appended to sError, so one
 * failed query may carry more than one reason.
 */
#include "timesync/net/timequery.h"

#include "core/log.h"
#include "timesync/timeservers.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUdpSocket>
#include <exception>

namespace {

// Wall-clock UTC in milliseconds as a double, the unit that UnixMSecsToNtp and ComputeSntpOffset
// take.
double NowUtcMSecs() { return double(qv::Clock().UtcMSecs()); }

// The addresses of a host: an address as it stands, a name through the resolver.
QList<QHostAddress> Addresses(const QString &sHost, QString &sWhy) {
  QHostAddress literal;
  // A literal IPv4 or IPv6 address is used without any lookup; only a name goes to the blocking
  // resolver.
  if (literal.setAddress(sHost))
    return {literal};
  const QHostInfo info = QHostInfo::fromName(sHost);
  // A lookup that reports no error but returns no address also counts as not found, so an empty
  // result always comes with a reason in sWhy.
  if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
    sWhy = QStringLiteral("the host %1 was not found (%2)").arg(sHost, info.errorString());
    return {};
  }
  return info.addresses();
}

} // namespace

TTreadTimeSync::TTreadTimeSync(TTreadTimeSyncType ASyncType, const QString &AsHost,
                               QObject *parent)
    : QThread(parent), SyncType(ASyncType), sHost(AsHost) {
  setObjectName(QStringLiteral("TTreadTimeSync"));
}

// wait() blocks until run() has returned, so the object is never destroyed while the thread still
// writes its fields.
TTreadTimeSync::~TTreadTimeSync() { wait(); }

void TTreadTimeSync::run() {
  bool ok = false;
  try {
    qvtime::TServerAddress address;
    const auto parsed =
        qvtime::ParseServerEntry(sHost, qvtime::DefaultPort(SyncType), address);
    // An entry that does not parse is never queried; ok stays false and dtTime becomes -1.
    if (parsed != qvtime::TServerEntryError::None) {
      sError += QStringLiteral("Error: not a valid server entry: ") + sHost;
    } else if (SyncType == TTreadTimeSyncType::ttSNTP) {
      QString why;
      ok = QuerySntp(address.sHost, address.iPort, why);
      if (!ok)
        sError += QStringLiteral("Error: ") + why;
    } else {
      QString why;
      bool connected = false;
      // connected tells a failure before the TCP connection from one while reading, and chooses
      // the prefix of the error text.
      ok = QueryTime(address.sHost, address.iPort, why, connected);
      if (!ok)
        sError += (connected ? QStringLiteral("  Read error: ") : QStringLiteral("Connect error: ")) +
                  why;
    }
  } catch (const std::exception &e) {
    ok = false;
    sError += QStringLiteral("  Exception in Execute: ") + QString::fromUtf8(e.what());
  }
  if (ok) {
    // Milliseconds become days (86,400,000 per day) added to the local time at this moment: an
    // offset of 1500 ms adds about 0.0000174 days.
    dtTime = qv::Clock().LocalNow() + dAdjustmentMs / 86400000.0;
  } else {
    // -1 marks a failure; a caller that tests dtTime <= 0 treats it like the unfinished 0.
    dtTime = -1;
  }
}

bool TTreadTimeSync::QuerySntp(const QString &sAddressHost, quint16 iPort, QString &sWhy) {
  QList<QHostAddress> addresses = Addresses(sAddressHost, sWhy);
  // A name with several addresses (often one of them IPv6 without a route)
  // gets up to three tries, each address with its own time-out.
  addresses = addresses.mid(0, 3);
  for (const QHostAddress &addr : addresses) {
    QUdpSocket socket;
    // A connected socket takes datagrams from that server only.
    socket.connectToHost(addr, iPort);
    if (!socket.waitForConnected(1000)) {
      sWhy = QStringLiteral("%1: %2").arg(addr.toString(), socket.errorString());
      continue;
    }
    const double t1 = NowUtcMSecs();
    // The low bits of the fraction (below a millisecond) are random, so that
    // the echoed originate time is hard to guess for anyone but the server.
    const quint64 transmit =
        qvtime::UnixMSecsToNtp(t1) ^ (QRandomGenerator::system()->generate() & 0x3FFFFFu);
    const QByteArray request = qvtime::BuildSntpRequest(transmit);
    if (socket.write(request) != request.size()) {
      sWhy = QStringLiteral("the request could not be sent to %1 (%2)")
                 .arg(addr.toString(), socket.errorString());
      continue;
    }
    // One deadline for the whole wait: each waitForReadyRead gets only the time left, so wake-ups
    // without a datagram cannot stretch the wait beyond iSntpReceiveTimeoutMs.
    QDeadlineTimer deadline(iSntpReceiveTimeoutMs);
    while (!socket.hasPendingDatagrams()) {
      if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) {
        if (socket.error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
          sWhy = QStringLiteral("no answer from %1 within %2 ms")
                     .arg(addr.toString())
                     .arg(iSntpReceiveTimeoutMs);
        else
          sWhy = QStringLiteral("%1: %2").arg(addr.toString(), socket.errorString());
        break;
      }
    }
    // Reached only after a break; the next address is tried with a new socket.
    if (!socket.hasPendingDatagrams())
      continue;
    QByteArray packet;
    // A negative pending size becomes 0; the count actually read then trims the buffer, so only
    // received bytes are checked.
    packet.resize(qMax<qint64>(socket.pendingDatagramSize(), 0));
    const qint64 got = socket.readDatagram(packet.data(), packet.size());
    const double t4 = NowUtcMSecs();
    packet.resize(qMax<qint64>(got, 0));
    qvtime::TSntpReply reply;
    const QString problem = qvtime::CheckSntpReply(packet, transmit, reply);
    if (!problem.isEmpty()) {
      // The server answered: its answer stands, no other address is asked.
      sWhy = problem;
      return false;
    }
    const qvtime::TSntpOffset offset =
        qvtime::ComputeSntpOffset(t1, qvtime::NtpToUnixMSecs(reply.iReceive),
                                  qvtime::NtpToUnixMSecs(reply.iTransmit), t4);
    dAdjustmentMs = offset.dOffsetMs;
    dDelayMs = offset.dDelayMs;
    return true;
  }
  return false;
}

bool TTreadTimeSync::QueryTime(const QString &sAddressHost, quint16 iPort, QString &sWhy,
                               bool &bConnected) {
  QTcpSocket socket;
  socket.connectToHost(sAddressHost, iPort);
  // A connect failure leaves bConnected false, so run() reports a connect error rather than a read
  // error.
  if (!socket.waitForConnected(iTimeConnectTimeoutMs)) {
    sWhy = socket.error() == QAbstractSocket::SocketTimeoutError
               ? QStringLiteral("no connection within %1 ms").arg(iTimeConnectTimeoutMs)
               : socket.errorString();
    return false;
  }
  bConnected = true;
  QByteArray answer;
  QDeadlineTimer deadline(iTimeReadTimeoutMs);
  double t4 = 0;
  // The four bytes may arrive in pieces; each pass appends what is there and takes t4 after the
  // latest read.
  while (answer.size() < 4) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime()))) {
      if (socket.error() == QAbstractSocket::RemoteHostClosedError ||
          socket.state() != QAbstractSocket::ConnectedState)
        sWhy = QStringLiteral("the server closed the connection after %1 of 4 bytes")
                   .arg(answer.size());
      else
        sWhy = QStringLiteral("no answer within %1 ms").arg(iTimeReadTimeoutMs);
      return false;
    }
    answer += socket.readAll();
    t4 = NowUtcMSecs();
  }
  // readAll may take more than four bytes in one pass, so the size is checked once after the loop;
  // anything longer is not a Time answer.
  if (answer.size() > 4) {
    sWhy = QStringLiteral("the answer is not a time (%1 bytes)").arg(answer.size());
    return false;
  }
  quint32 seconds = 0;
  // Exactly four bytes remain here, the one size DecodeTimeProtocolAnswer accepts.
  qvtime::DecodeTimeProtocolAnswer(answer, seconds);
  const double serverMs = double(qvtime::ProtocolSecondsToUnix(seconds)) * 1000.0;
  // Whole server seconds minus the arrival time: the Time protocol has no fraction and no delay
  // correction.
  dAdjustmentMs = serverMs - t4;
  socket.abort();
  return true;
}
