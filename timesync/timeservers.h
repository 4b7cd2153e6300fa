#pragma once
// The user's time servers: the list in "qv.ini" (section "atomic_servers"),
// the server entries with an optional port, and the texts of the window log.

#include "timesync/timeproto.h"

#include <QList>
#include <QString>

class TCustomIniFile;

struct TTimeServer {
  QString sServer;       // host name or address, optionally with a port
  QString sDescription;
  int iProtocol = int(TTreadTimeSyncType::ttSNTP);  // 0 Time, 1 SNTP, others unknown
  bool operator==(const TTimeServer &) const = default;
};

namespace qvtime {

extern const QString sServersSection;  // "atomic_servers"

// Every key of the section in file order (any key name), each an attribute
// string with "server", "description" and "protocol". Entries without a
// server are skipped.
QList<TTimeServer> LoadTimeServers(const TCustomIniFile &Ini);
// Replaces the section with keys "0", "1", ... in list order. A double quote
// in a value is written as "&#34;" so that it reads back whole. False when a
// value could not be stored.
bool SaveTimeServers(TCustomIniFile &Ini, const QList<TTimeServer> &List);

// The name of a protocol in the list: "Time (TCP 37)", "SNTP (UDP 123)", or
// sUndefined for any other number.
QString ProtocolName(int iProtocol, const QString &sUndefined);

// What is wrong with a server entry.
enum class TServerEntryError : int {
  None = 0,
  Empty,         // nothing but blanks
  BadHost,       // characters no host name or address has
  BadAddress,    // "[...]" that is not an IPv6 address
  BadPort,       // a port that is not a number from 1 to 65535
};

struct TServerAddress {
  QString sHost;     // the host name (in its ASCII form) or the address, without brackets
  quint16 iPort = 0;
};

// Reads "host", "host:port", "[IPv6 address]" and "[IPv6 address]:port"; an
// entry with more than one colon and no brackets is an IPv6 address on the
// default port. International host names are converted to their ASCII form.
TServerEntryError ParseServerEntry(const QString &sEntry, quint16 iDefaultPort,
                                   TServerAddress &Address);
// The default port of a protocol (37 for the Time protocol, 123 for SNTP).
quint16 DefaultPort(TTreadTimeSyncType SyncType);

// A host name fitted to a width: a longer one becomes its first width - 1
// characters followed by "...", a shorter one is padded with blanks.
QString FitHostName(const QString &sHost, int iWidth = 30);

} // namespace qvtime
