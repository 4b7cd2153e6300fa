#pragma once
// The two time protocols without their sockets: the Time protocol's 32-bit
// answer (RFC 868) and SNTP packets (RFC 4330): the request, the checks a
// reply has to pass before it is believed, and the clock offset corrected by
// the round-trip delay.

#include "core/datetime.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The protocol of a time server (stored as its number).
enum class TTreadTimeSyncType : int { ttTime = 0, ttSNTP = 1 };

namespace qvtime {

constexpr quint16 kTimePort = 37;
constexpr quint16 kSntpPort = 123;
constexpr int kSntpReceiveTimeoutMs = 3000;
constexpr int kTimeConnectTimeoutMs = 2000;
constexpr int kTimeReadTimeoutMs = 1000;
constexpr int kSntpPacketSize = 48;
// Seconds from 1900-01-01 (both protocols' epoch) to 1970-01-01.
constexpr qint64 kSecondsFrom1900To1970 = 2208988800LL;

// Seconds since 1900 as both protocols send them, as Unix seconds. The 32-bit
// count wraps on 2036-02-07 06:28:16 UTC; as RFC 4330 prescribes, a value
// with the top bit clear belongs to the era that begins there.
qint64 ProtocolSecondsToUnix(quint32 iSeconds);
// The Time protocol's answer as a UTC date-time: seconds / 86400 + 2.
TDateTime TimeProtocolToDateTime(quint32 iSeconds);
// The 4 bytes of a Time-protocol answer, big-endian; false unless exactly 4.
bool DecodeTimeProtocolAnswer(const QByteArray &Bytes, quint32 &iSeconds);

// NTP timestamps (32.32 fixed point, seconds since 1900) and Unix milliseconds.
quint64 UnixMSecsToNtp(double dUnixMSecs);
double NtpToUnixMSecs(quint64 iTimestamp);

// A client request: version 4, mode 3 (client), everything zero except the
// transmit timestamp, which the server copies into its reply's originate
// timestamp.
QByteArray BuildSntpRequest(quint64 iTransmit);

struct TSntpReply {
  int iLeap = 0;
  int iVersion = 0;
  int iMode = 0;
  int iStratum = 0;
  QByteArray KissCode;     // the reference identifier of a kiss-o'-death
  quint64 iOriginate = 0;  // our transmit timestamp, echoed
  quint64 iReceive = 0;    // T2: when the request reached the server
  quint64 iTransmit = 0;   // T3: when the reply left the server
};

// Reads and checks a reply to a request sent with iSentTransmit (RFC 4330,
// section 5): the length, mode 4 (server), version 3 or 4, a non-zero
// transmit time, the originate time equal to our request's, a stratum from 1
// to 15 (stratum 0 is a kiss-o'-death) and a leap indicator other than 3 (the
// server's clock is not synchronised). Empty when the reply can be used;
// otherwise the reason, for the log and the window.
QString CheckSntpReply(const QByteArray &Packet, quint64 iSentTransmit, TSntpReply &Reply);

struct TSntpOffset {
  double dOffsetMs = 0;  // server clock minus our clock
  double dDelayMs = 0;   // round trip, without the server's own time
};
// t1 request sent, t2 received by the server, t3 reply sent, t4 reply
// received (each in Unix milliseconds, t1 and t4 by our clock):
// offset = ((t2 - t1) + (t3 - t4)) / 2, delay = (t4 - t1) - (t3 - t2).
TSntpOffset ComputeSntpOffset(double t1, double t2, double t3, double t4);

} // namespace qvtime
