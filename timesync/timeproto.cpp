/*
 * Converts the wire formats of the Time protocol and SNTP to and from Unix milliseconds and
 * date-times, without any socket. Both protocols count seconds since 1900 in 32 bits, so every
 * conversion to Unix time goes through ProtocolSecondsToUnix, which places the count in its era.
 * BuildSntpRequest and CheckSntpReply work as a pair around the transmit timestamp: what the
 * request carries at byte 40 must come back at byte 24 of the reply. ComputeSntpOffset takes the
 * four moments only after a reply has passed every check.
 */
#include "timesync/timeproto.h"

#include <QtEndian>
#include <cmath>

namespace qvtime {

namespace {

// 2^32 seconds after 1900-01-01: where the second era of both protocols begins.
constexpr qint64 kEraSeconds = 4294967296LL;

quint64 ReadTimestamp(const QByteArray &Packet, int iOffset) {
  // Eight bytes, big-endian; CheckSntpReply reads offsets 24, 32 and 40 only after checking the
  // 48-byte minimum, so each read stays inside the packet.
  return qFromBigEndian<quint64>(Packet.constData() + iOffset);
}

QString Printable(const QByteArray &code) {
  QString s;
  // Only printable ASCII from 0x21 to 0x7E is kept, so blanks and control bytes of the code never
  // reach the log; nothing printable yields "none".
  for (const char c : code) {
    if (c >= 0x21 && c <= 0x7E)
      s += QLatin1Char(c);
  }
  return s.isEmpty() ? QStringLiteral("none") : s;
}

} // namespace

qint64 ProtocolSecondsToUnix(quint32 iSeconds) {
  qint64 seconds = qint64(iSeconds);
  // Top bit set means the era before the 2036 wrap, clear means the one after. Example: 0x80000000
  // is 2147483648 s, minus 2208988800 gives -61505152, a moment in 1968; 0 gives 4294967296 -
  // 2208988800 = 2085978496, the wrap itself.
  if ((iSeconds & 0x80000000u) == 0)
    seconds += kEraSeconds;
  return seconds - kSecondsFrom1900To1970;
}

TDateTime TimeProtocolToDateTime(quint32 iSeconds) {
  // Days since 1970 plus the 25,569 days from 1899-12-30 to 1970-01-01: for
  // answers before 2036 this is the classic seconds / 86400 + 2.
  return double(ProtocolSecondsToUnix(iSeconds)) / 86400.0 + 25569.0;
}

bool DecodeTimeProtocolAnswer(const QByteArray &Bytes, quint32 &iSeconds) {
  if (Bytes.size() != 4)
    return false;
  iSeconds = qFromBigEndian<quint32>(Bytes.constData());
  return true;
}

quint64 UnixMSecsToNtp(double dUnixMSecs) {
  const double seconds = dUnixMSecs / 1000.0;
  // floor, not truncation, so negative milliseconds split correctly: -1.5 s gives -2 whole seconds
  // and a fraction of 0.5.
  const double whole = std::floor(seconds);
  const qint64 since1900 = qint64(whole) + kSecondsFrom1900To1970;
  // Only the low 32 bits are kept, so a time after the 2036 wrap starts again near 0, which
  // ProtocolSecondsToUnix reads back into the second era.
  const quint64 high = quint64(since1900) & 0xFFFFFFFFull;
  double fraction = std::round((seconds - whole) * 4294967296.0);
  // Rounding a fraction just below 1 can give 2^32, which would overflow into the seconds; it is
  // held at the largest fraction instead.
  if (fraction >= 4294967296.0)
    fraction = 4294967295.0;
  return (high << 32) | quint64(fraction);
}

double NtpToUnixMSecs(quint64 iTimestamp) {
  const qint64 seconds = ProtocolSecondsToUnix(quint32(iTimestamp >> 32));
  // The 32-bit fraction over 2^32: a fraction of 0x80000000 adds 0.5 s, that is 500 ms.
  const double fraction = double(iTimestamp & 0xFFFFFFFFull) / 4294967296.0;
  return (double(seconds) + fraction) * 1000.0;
}

QByteArray BuildSntpRequest(quint64 iTransmit) {
  QByteArray packet(kSntpPacketSize, '\0');
  // LI 0, VN 4, mode 3.
  packet[0] = char((0 << 6) | (4 << 3) | 3);
  // The transmit timestamp fills bytes 40 to 47; every other field stays zero.
  qToBigEndian<quint64>(iTransmit, packet.data() + 40);
  return packet;
}

QString CheckSntpReply(const QByteArray &Packet, quint64 iSentTransmit, TSntpReply &Reply) {
  if (Packet.size() < kSntpPacketSize)
    return QStringLiteral("the reply is too short (%1 bytes, at least %2 expected)")
        .arg(Packet.size())
        .arg(kSntpPacketSize);
  const quint8 first = quint8(Packet[0]);
  Reply.iLeap = first >> 6;
  Reply.iVersion = (first >> 3) & 7;
  Reply.iMode = first & 7;
  Reply.iStratum = quint8(Packet[1]);
  Reply.KissCode = Packet.mid(12, 4);
  Reply.iOriginate = ReadTimestamp(Packet, 24);
  Reply.iReceive = ReadTimestamp(Packet, 32);
  Reply.iTransmit = ReadTimestamp(Packet, 40);

  // The order of the checks decides which reason is reported: mode, version and the originate
  // match come first, so a packet that is not our answer is rejected before its stratum or leap
  // indicator is judged.
  if (Reply.iMode != 4)
    return QStringLiteral("the reply is not a server's answer (mode %1)").arg(Reply.iMode);
  if (Reply.iVersion != 3 && Reply.iVersion != 4)
    return QStringLiteral("the reply has an unknown version (%1)").arg(Reply.iVersion);
  if (Reply.iOriginate != iSentTransmit)
    return QStringLiteral("the reply does not answer our request (wrong originate time)");
  // Stratum 0 is tested before the leap indicator, so a kiss-o'-death reports its code even with
  // leap 3.
  if (Reply.iStratum == 0)
    return QStringLiteral("the server refused to answer (kiss-o'-death, code %1)")
        .arg(Printable(Reply.KissCode));
  if (Reply.iLeap == 3)
    return QStringLiteral("the server's clock is not synchronized (leap indicator 3)");
  if (Reply.iStratum > 15)
    return QStringLiteral("the server's clock is not synchronized (stratum %1)")
        .arg(Reply.iStratum);
  if (Reply.iTransmit == 0)
    return QStringLiteral("the reply carries no transmit time");
  if (Reply.iReceive == 0)
    return QStringLiteral("the reply carries no receive time");
  return QString();
}

TSntpOffset ComputeSntpOffset(double t1, double t2, double t3, double t4) {
  TSntpOffset result;
  // Example: t1 1000, t2 1600, t3 1610, t4 1020 give offset (600 + 590) / 2 = 595 ms and delay 20
  // - 10 = 10 ms.
  result.dOffsetMs = ((t2 - t1) + (t3 - t4)) / 2.0;
  result.dDelayMs = (t4 - t1) - (t3 - t2);
  return result;
}

} // namespace qvtime
