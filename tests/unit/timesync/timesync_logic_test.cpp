// The time synchronisation's logic without sockets: the edge cases of the
// window's arithmetic, server entries, SNTP replies, the server list in
// "qv.ini".

#include "core/inifile.h"
#include "support/testsupport.h"
#include "timesync/adjustment.h"
#include "timesync/timeproto.h"
#include "timesync/timeservers.h"

#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace qvtime;

namespace {

// Every case shares the date 2024-03-05, so the ApplyTarget results differ only in time of day;
// the fourth argument is the millisecond part, printed by Hms as "zzz".
TDateTime At(int h, int n, int s, int z = 0) { return qv::EncodeDateTime(2024, 3, 5, h, n, s, z); }
// Formats down to milliseconds, so a result that is off by a fraction of a second still fails the
// string comparison.
QString Hms(TDateTime v) { return qv::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss zzz"), v); }
// One second as a TDateTime difference; the cases write adjustments as multiples of it, such as
// -120 * kSec for two minutes behind.
constexpr double kSec = qv::OneSecond;

} // namespace

// The edge cases of the synchronisation window's arithmetic, each as the text
// it produces.
TEST(TimeSyncEdgeCases, Table) {
  // The ASSERT stops the test if this literal is edited to another length, because the expected
  // text of the cut case is built from it.
  const QString host40 = QStringLiteral("an-overly-long-host-name.example.org.tes");
  ASSERT_EQ(host40.size(), 40);
  // Each row holds a description, a lambda that produces the actual text, and the expected text,
  // so numbers, flags and dates share one table. Worked rows: in MinSecOnly, 23:59:59.900 + 0.25 s
  // reaches 00:00:00.150 of the next day, but the hour 23 and the date are kept, giving
  // 23:00:00.150. In the display rows, (86400 + 7384) s is 1 day plus 2 h 3 min 4 s, and the day
  // words are passed in, so "Tag"/"Tage" checks that the plural is chosen.
  const struct {
    const char *sCase;
    std::function<QString()> actual;
    QString sExpected;
  } cases[] = {
      {"RFC 868 answer 3,913,056,000 is 2024-01-01 00:00 UTC",
       [] { return QString::number(TimeProtocolToDateTime(3913056000u), 'f', 6); }, "45292.000000"},
      {"RFC 868 answer of 4 bytes, big-endian",
       [] {
         // The bytes e9 3c 7f 00, read big-endian, give 0xE93C7F00 = 3,913,056,000, the same value
         // as the first row; a true result prints as "1".
         quint32 s = 0;
         const bool ok = DecodeTimeProtocolAnswer(QByteArray::fromHex("e93c7f00"), s);
         return QString::number(ok) + u' ' + QString::number(s);
       },
       "1 3913056000"},
      {"an answer of 3 bytes is refused",
       [] {
         // Three bytes are one short of the four that the answer needs, so decoding returns false,
         // printed as "0".
         quint32 s = 0;
         return QString::number(DecodeTimeProtocolAnswer(QByteArray::fromHex("e93c7f"), s));
       },
       "0"},
      {"40-character host: first 29 characters and \"...\"", [&] { return FitHostName(host40); },
       host40.left(29) + "..."},
      {"30-character host stays", [] { return FitHostName(QString(30, u'h')); }, QString(30, u'h')},
      {"short host padded to 30", [] { return FitHostName("ntp.local"); },
       QStringLiteral("ntp.local").leftJustified(30, u' ')},
      {"0.4 s: no \"Apply now\"", [] { return QString::number(IsWorthApplying(0.4 * kSec)); }, "0"},
      {"-0.4 s: no \"Apply now\"", [] { return QString::number(IsWorthApplying(-0.4 * kSec)); }, "0"},
      {"-0.9996 s rounds to a whole second: \"Apply now\"",
       [] { return QString::number(IsWorthApplying(-0.9996 * kSec)); }, "1"},
      {"1.0 s: \"Apply now\"", [] { return QString::number(IsWorthApplying(1.0 * kSec)); }, "1"},
      {"minutes and seconds only at 10:15:20 with -2 minutes",
       [] { return Hms(ApplyTarget(TApplyMode::MinSecOnly, At(10, 15, 20), -120 * kSec)); },
       "2024-03-05 10:13:20 000"},
      {"minutes and seconds only at 10:59:59 with +2 s keeps the hour",
       [] { return Hms(ApplyTarget(TApplyMode::MinSecOnly, At(10, 59, 59), 2 * kSec)); },
       "2024-03-05 10:00:01 000"},
      {"as proposed at 10:59:59 with +2 s",
       [] { return Hms(ApplyTarget(TApplyMode::All, At(10, 59, 59), 2 * kSec)); },
       "2024-03-05 11:00:01 000"},
      {"minutes and seconds keep the milliseconds of the target",
       [] { return Hms(ApplyTarget(TApplyMode::MinSecOnly, At(23, 59, 59, 900), 0.25 * kSec)); },
       "2024-03-05 23:00:00 150"},
      {"adjustment shown: 7 s", [] { return FormatAdjustment(7 * kSec, ":", "day", "days"); },
       "00:00:07"},
      {"adjustment shown: -0.4 s has no sign",
       [] { return FormatAdjustment(-0.4 * kSec, ":", "day", "days"); }, "00:00:00"},
      {"adjustment shown: -1 h 2 min 5 s with another separator",
       [] { return FormatAdjustment(-3725 * kSec, ".", "day", "days"); }, "-01.02.05"},
      {"adjustment shown: one day",
       [] { return FormatAdjustment((86400 + 7384) * kSec, ":", "day", "days"); },
       "1 day 02:03:04"},
      {"adjustment shown: minus two days",
       [] { return FormatAdjustment(-(2 * 86400 + 1) * kSec, ":", "Tag", "Tage"); },
       "-2 Tage 00:00:01"},
  };
  // The whole table runs inside one test, so each failure is labelled with its sCase.
  for (const auto &c : cases)
    EXPECT_EQ(c.actual(), c.sExpected) << c.sCase;
}

// With the first flag off, the mode is None whatever the second flag is; with it on, the second
// flag chooses MinSecOnly over All.
TEST(TimeSyncApplyMode, FromTheOptions) {
  EXPECT_EQ(AutoApplyMode(false, true), TApplyMode::None);
  EXPECT_EQ(AutoApplyMode(true, false), TApplyMode::All);
  EXPECT_EQ(AutoApplyMode(true, true), TApplyMode::MinSecOnly);
  // -120 s in days must come back as exactly -120,000,000 µs, with no rounding loss from the day
  // fraction.
  EXPECT_EQ(DaysToUSecs(-120 * kSec), -120000000);
}

// The default port passed in is 123, so an entry without a port gets 123. Rows show trimming,
// brackets stripped from IPv6, a bare IPv6 address with several colons taken as an address rather
// than host:port, and a non-ASCII name turned into its ACE form. Every failing row expects an
// empty host and port 0.
TEST(TimeServerEntry, HostsPortsAndAddresses) {
  const struct {
    const char *sEntry;
    TServerEntryError Error;
    const char *sHost;
    int iPort;
  } cases[] = {
      {"pool.example.org", TServerEntryError::None, "pool.example.org", 123},
      {"  time.example.org:12323 ", TServerEntryError::None, "time.example.org", 12323},
      {"127.0.0.1:37", TServerEntryError::None, "127.0.0.1", 37},
      {"[::1]:12323", TServerEntryError::None, "::1", 12323},
      {"[2001:db8::1]", TServerEntryError::None, "2001:db8::1", 123},
      {"2001:db8::5", TServerEntryError::None, "2001:db8::5", 123},
      {"zeit.bücher.example", TServerEntryError::None, "zeit.xn--bcher-kva.example", 123},
      {"", TServerEntryError::Empty, "", 0},
      {"   ", TServerEntryError::Empty, "", 0},
      {"host:0", TServerEntryError::BadPort, "", 0},
      {"host:65536", TServerEntryError::BadPort, "", 0},
      {"host:", TServerEntryError::BadPort, "", 0},
      {"host:12a", TServerEntryError::BadPort, "", 0},
      {"[::1]:x", TServerEntryError::BadPort, "", 0},
      {"[::1]123", TServerEntryError::BadPort, "", 0},
      {"[::1", TServerEntryError::BadAddress, "", 0},
      {"[pool.example.org]:123", TServerEntryError::BadAddress, "", 0},
      {"2001:db8::zz", TServerEntryError::BadAddress, "", 0},
      {"two words", TServerEntryError::BadHost, "", 0},
      {"user@host", TServerEntryError::BadHost, "", 0},
      {"host/path", TServerEntryError::BadHost, "", 0},
      {"a..b", TServerEntryError::BadHost, "", 0},
      {":123", TServerEntryError::BadHost, "", 0},
  };
  // A fresh TServerAddress for each entry, so host and port left by an earlier success cannot
  // satisfy a failing row's empty expectations.
  for (const auto &c : cases) {
    TServerAddress a;
    EXPECT_EQ(ParseServerEntry(QString::fromUtf8(c.sEntry), 123, a), c.Error) << c.sEntry;
    EXPECT_EQ(a.sHost, QString::fromUtf8(c.sHost)) << c.sEntry;
    EXPECT_EQ(a.iPort, c.iPort) << c.sEntry;
  }
  // Without a port in the entry, the default comes from the protocol: 37 for the Time protocol.
  TServerAddress a;
  ASSERT_EQ(ParseServerEntry("time.example.org", DefaultPort(TTreadTimeSyncType::ttTime), a),
            TServerEntryError::None);
  EXPECT_EQ(a.iPort, 37);
}

// A server's reply to a request with transmit timestamp kSent, changed by the case.
namespace {
// A 64-bit NTP timestamp: the high 32 bits are seconds (0xE93C7F00, the 3,913,056,000 above) and
// the low 32 bits are the fraction. A reply must echo it as its originate time.
constexpr quint64 kSent = 0xE93C7F00'12345678ull;
// A 48-byte reply that passes every check. Byte 0 packs leap indicator 0, version 4 and mode 4
// (server); byte 1 is stratum 2. The originate time at offset 24 is kSent, the receive time at 32
// is one second later and the transmit time at 40 is 1.5 s later.
QByteArray GoodReply() {
  QByteArray p(48, '\0');
  p[0] = char((0 << 6) | (4 << 3) | 4);
  p[1] = 2;
  qToBigEndian<quint64>(kSent, p.data() + 24);
  qToBigEndian<quint64>(0xE93C7F01'00000000ull, p.data() + 32);
  qToBigEndian<quint64>(0xE93C7F01'80000000ull, p.data() + 40);
  return p;
}
} // namespace

// Each row starts from GoodReply and changes one field, so the reason returned can only come from
// that field; sError only has to appear inside the reason. Flipping bit 0 of byte 31 changes the
// last byte of the originate time.
TEST(SntpReply, ChecksOfTheStandard) {
  const struct {
    const char *sCase;
    std::function<void(QByteArray &)> change;
    const char *sError;  // part of the reason; empty when the reply is good
  } cases[] = {
      {"good reply", [](QByteArray &) {}, ""},
      {"version 3 is fine", [](QByteArray &p) { p[0] = char((3 << 3) | 4); }, ""},
      {"short packet", [](QByteArray &p) { p.truncate(47); }, "too short (47 bytes"},
      {"client mode", [](QByteArray &p) { p[0] = char((4 << 3) | 3); }, "mode 3"},
      {"broadcast mode", [](QByteArray &p) { p[0] = char((4 << 3) | 5); }, "mode 5"},
      {"version 2", [](QByteArray &p) { p[0] = char((2 << 3) | 4); }, "version (2)"},
      {"wrong originate time", [](QByteArray &p) { p[31] = char(p[31] ^ 1); }, "wrong originate"},
      {"kiss-o'-death",
       [](QByteArray &p) {
         // Stratum 0, with a four-letter code in the reference-ID bytes 12–15, makes the reply a
         // kiss-o'-death, and the code is quoted in the reason.
         p[1] = 0;
         p.replace(12, 4, "RATE");
       },
       "kiss-o'-death, code RATE"},
      {"not synchronised", [](QByteArray &p) { p[0] = char((3 << 6) | (4 << 3) | 4); },
       "leap indicator 3"},
      {"stratum 16", [](QByteArray &p) { p[1] = 16; }, "stratum 16"},
      {"no transmit time", [](QByteArray &p) { qToBigEndian<quint64>(0, p.data() + 40); },
       "no transmit time"},
  };
  for (const auto &c : cases) {
    QByteArray p = GoodReply();
    c.change(p);
    TSntpReply r;
    const QString why = CheckSntpReply(p, kSent, r);
    // An empty sError means the reply must be accepted with no reason at all.
    if (*c.sError == 0)
      EXPECT_TRUE(why.isEmpty()) << c.sCase << ": " << why;
    else
      EXPECT_TRUE(why.contains(QString::fromUtf8(c.sError))) << c.sCase << ": " << why;
  }
}

TEST(SntpReply, RequestAndTimestamps) {
  const QByteArray req = BuildSntpRequest(kSent);
  ASSERT_EQ(req.size(), 48);
  // Bytes 1–39 must stay zero: only the transmit time at offset 40 carries kSent, so the server
  // echoes exactly that value.
  EXPECT_EQ(quint8(req[0]), 0x23);  // LI 0, version 4, mode 3
  EXPECT_EQ(qFromBigEndian<quint64>(req.constData() + 40), kSent);
  EXPECT_EQ(req.mid(1, 39), QByteArray(39, '\0'));

  // 2024-01-01 00:00:00.250 UTC and back.
  const double ms = 1704067200250.0;
  // 1,704,067,200 Unix seconds plus the 2,208,988,800 seconds between 1900 and 1970 give
  // 3,913,056,000 = 0xE93C7F00; 250 ms is a quarter of 2^32, which is 0x40000000.
  EXPECT_EQ(UnixMSecsToNtp(ms), 0xE93C7F00'40000000ull);
  EXPECT_DOUBLE_EQ(NtpToUnixMSecs(0xE93C7F00'40000000ull), ms);
  // The 32-bit seconds wrap in February 2036: small values belong to the next era.
  EXPECT_EQ(ProtocolSecondsToUnix(0), 2085978496);
  // Seconds 0 maps to 2^32 − 2,208,988,800 = 2,085,978,496, the first second of the next era,
  // while 0xFFFFFFFF gives 2,085,978,495, the last second of the current one.
  EXPECT_EQ(ProtocolSecondsToUnix(0xFFFFFFFFu), 2085978495);
  // Half a second past the wrap: the seconds field is back to 0, and the fraction 0x80000000 is
  // 0.5 s.
  EXPECT_EQ(UnixMSecsToNtp(2085978496500.0), 0x00000000'80000000ull);
}

TEST(SntpOffset, OffsetAndRoundTrip) {
  // Sent at 1000, the server (100 ms ahead) gets it 10 ms later and answers
  // 5 ms after that; the answer travels 10 ms.
  const TSntpOffset o = ComputeSntpOffset(1000, 1110, 1115, 1025);
  // Offset = ((1110 − 1000) + (1115 − 1025)) / 2 = (110 + 90) / 2 = 100; delay = (1025 − 1000) −
  // (1115 − 1110) = 25 − 5 = 20.
  EXPECT_DOUBLE_EQ(o.dOffsetMs, 100);
  EXPECT_DOUBLE_EQ(o.dDelayMs, 20);
  // An asymmetric path shows as half its difference.
  const TSntpOffset a = ComputeSntpOffset(0, 30, 30, 40);
  // ((30 − 0) + (30 − 40)) / 2 = 10, although the server's clock matches ours: the path out took
  // 30 ms and the path back took 10.
  EXPECT_DOUBLE_EQ(a.dOffsetMs, 10);
  EXPECT_DOUBLE_EQ(a.dDelayMs, 40);
}

// The file uses CRLF lines and keys of any name (Zeta, a, x, 7), which must be read in file order,
// not sorted by key.
TEST(TimeServerList, ReadsAnyKeysInFileOrderAndWritesNumberedKeys) {
  qvtest::TempDir dir;
  const QString file = dir.File("qv.ini");
  qvtest::WriteAll(file, "[options]\r\nLogLevel=2\r\n"
                         "[atomic_servers]\r\n"
                         "Zeta=<server=\"ntp.example.org\" description=\"Pool\" protocol=\"1\">\r\n"
                         "a=<server=\"time.example.org:3737\" description=\"Old &#34;box&#34;\" protocol=\"0\">\r\n"
                         "x=<description=\"no server\" protocol=\"1\">\r\n"
                         "7=<SERVER=\"[::1]:12323\" protocol=\"9\">\r\n");
  TMemIniFile ini(file);
  const QList<TTimeServer> list = LoadTimeServers(ini);
  // The entry without a server is dropped, "SERVER" is read regardless of case, &#34; decodes to a
  // quote, a missing description becomes empty, and the unknown protocol 9 is kept.
  const QList<TTimeServer> expected = {{"ntp.example.org", "Pool", 1},
                                       {"time.example.org:3737", "Old \"box\"", 0},
                                       {"[::1]:12323", "", 9}};
  EXPECT_EQ(list, expected);
  // Only 1 and 0 have names; any other protocol gets the fallback text that the caller passes in.
  EXPECT_EQ(ProtocolName(list[0].iProtocol, "<undefined>"), "SNTP (UDP 123)");
  EXPECT_EQ(ProtocolName(list[1].iProtocol, "<undefined>"), "Time (TCP 37)");
  EXPECT_EQ(ProtocolName(list[2].iProtocol, "<undefined>"), "<undefined>");

  // Moves the last entry to the front and adds a description with quotes and a line break, to
  // check that saving renumbers the keys from 0 in list order and encodes both.
  QList<TTimeServer> changed = list;
  changed.move(2, 0);
  changed[1].sDescription = "Say \"hi\"\nand more";
  ASSERT_TRUE(SaveTimeServers(ini, changed));
  // SaveTimeServers changes only the in-memory ini; UpdateFile writes it out, and the file text is
  // read only after that.
  ASSERT_TRUE(ini.UpdateFile());
  const QByteArray text = qvtest::ReadAll(file);
  EXPECT_TRUE(text.contains("[atomic_servers]\r\n"
                            "0=<server=\"[::1]:12323\" description=\"\" protocol=\"9\">\r\n"
                            "1=<server=\"ntp.example.org\" description=\"Say &#34;hi&#34; and more\" protocol=\"1\">\r\n"
                            "2=<server=\"time.example.org:3737\" description=\"Old &#34;box&#34;\" protocol=\"0\">\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("LogLevel=2")) << "other sections stay";
  TMemIniFile again(file);
  // The line break was written as a space, so the reloaded list matches only after the same
  // change.
  changed[1].sDescription = "Say \"hi\" and more";
  EXPECT_EQ(LoadTimeServers(again), changed);
}

// The list that ships in the program folder's "qv.ini" is usable as it stands.
TEST(TimeServerList, ShippedDefaultsAreValidEntries) {
  // Reads the data file straight from the source tree, so an edit to the shipped list is checked
  // here.
  TMemIniFile ini(QStringLiteral(QV_SOURCE_DIR "/data/qv.ini"));
  const QList<TTimeServer> list = LoadTimeServers(ini);
  ASSERT_FALSE(list.isEmpty());
  for (const TTimeServer &s : list) {
    TServerAddress a;
    // Each entry is parsed with the default port of its own protocol, which is why the protocol
    // check below only admits 0 and 1.
    EXPECT_EQ(ParseServerEntry(s.sServer, DefaultPort(TTreadTimeSyncType(s.iProtocol)), a),
              TServerEntryError::None)
        << s.sServer;
    EXPECT_TRUE(s.iProtocol == 0 || s.iProtocol == 1) << s.sServer;
    EXPECT_FALSE(s.sDescription.isEmpty()) << s.sServer;
  }
}
