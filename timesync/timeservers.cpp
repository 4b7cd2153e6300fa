/*
 * Reads and writes the list of time servers in one INI section and checks server entries before
 * they are used. Each value is an attribute string that LoadTimeServers takes apart with
 * qv::GetParam and SaveTimeServers builds with Quote, so that quotes and line breaks cannot cut a
 * value. ParseServerEntry splits host and port, sending plain names through AsciiHost and
 * bracketed or colon-rich text through IsIPv6Address. ProtocolName and FitHostName only shape
 * texts for the list and the log.
 */
#include "timesync/timeservers.h"

#include "core/inifile.h"
#include "core/values.h"

#include <QUrl>

namespace qvtime {

const QString sServersSection = QStringLiteral("atomic_servers");

namespace {

QString Quote(QString v) {
  v.replace(u'"', QStringLiteral("&#34;"));
  // A value is one line of the file.
  v.replace(u'\r', u' ');
  v.replace(u'\n', u' ');
  return v;
}

// The characters allowed in the ASCII form of a host name after conversion.
bool IsHostNameChar(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'.' || c == u'_';
}

// The ASCII form of a host name, or empty when it cannot be one.
QString AsciiHost(const QString &sHost) {
  // Up to 253 characters are accepted; the length is checked before conversion.
  if (sHost.isEmpty() || sHost.size() > 253)
    return QString();
  // Characters of URLs, ports, brackets and zone ids are refused before QUrl::toAce sees the text,
  // so "user@host" or "host/path" never pass as a host.
  for (const QChar c : sHost)
    if (c.isSpace() || c.category() == QChar::Other_Control || c == u'/' || c == u'@' ||
        c == u'[' || c == u']' || c == u':' || c == u'%')
      return QString();
  // toAce gives the ASCII form of international labels and an empty result when the name cannot be
  // converted.
  const QString ace = QString::fromLatin1(QUrl::toAce(sHost));
  if (ace.isEmpty())
    return QString();
  for (const QChar c : ace)
    if (!IsHostNameChar(c))
      return QString();
  // A leading dot or an empty label between two dots is refused; a trailing dot passes.
  if (ace.startsWith(u'.') || ace.contains(QStringLiteral("..")))
    return QString();
  return ace;
}

bool IsIPv6Address(const QString &s) {
  // A colon is required, so a plain name or an IPv4 address never counts; the character filter
  // allows hex digits, colons and dots before QUrl's strict parsing decides.
  if (s.isEmpty() || !s.contains(u':'))
    return false;
  for (const QChar c : s)
    if (!(c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u':' ||
          c == u'.'))
      return false;
  QUrl url;
  url.setScheme(QStringLiteral("ntp"));
  url.setHost(s, QUrl::StrictMode);
  return url.isValid() && !url.host().isEmpty();
}

bool ParsePort(const QString &s, quint16 &iPort) {
  // At most five characters, all digits, so signs, blanks and overflow never reach toInt; "0" and
  // "65536" to "99999" fail the range check.
  if (s.isEmpty() || s.size() > 5)
    return false;
  for (const QChar c : s)
    if (c < u'0' || c > u'9')
      return false;
  const int v = s.toInt();
  if (v < 1 || v > 65535)
    return false;
  iPort = quint16(v);
  return true;
}

} // namespace

QList<TTimeServer> LoadTimeServers(const TCustomIniFile &Ini) {
  QList<TTimeServer> list;
  for (const QString &key : Ini.ReadSection(sServersSection)) {
    const QString value = Ini.ReadString(sServersSection, key.toLower(), QString());
    TTimeServer server;
    server.sServer = qv::GetParam(value, QStringLiteral("server")).trimmed();
    server.sDescription = qv::GetParam(value, QStringLiteral("description"));
    // A missing or non-numeric protocol becomes -1, which the window shows as unknown and a check
    // does not query.
    server.iProtocol = qv::StrToIntDef(qv::GetParam(value, QStringLiteral("protocol")), -1);
    // An entry whose server is blank after trimming is dropped.
    if (!server.sServer.isEmpty())
      list << server;
  }
  return list;
}

bool SaveTimeServers(TCustomIniFile &Ini, const QList<TTimeServer> &List) {
  bool ok = true;
  // The section is erased first so that keys of a longer earlier list do not survive: saving two
  // servers over three would otherwise keep key "2".
  if (Ini.SectionExists(sServersSection))
    ok = Ini.EraseSection(sServersSection);
  for (int i = 0; i < List.size(); ++i) {
    const TTimeServer &s = List[i];
    const QString value = QStringLiteral("<server=\"") + Quote(s.sServer) +
                          QStringLiteral("\" description=\"") + Quote(s.sDescription) +
                          QStringLiteral("\" protocol=\"") + QString::number(s.iProtocol) +
                          QStringLiteral("\">");
    // Every entry is still written after a failure; ok stays false once any step, the erase
    // included, has failed.
    ok = Ini.WriteString(sServersSection, QString::number(i), value) && ok;
  }
  return ok;
}

QString ProtocolName(int iProtocol, const QString &sUndefined) {
  switch (iProtocol) {
  case int(TTreadTimeSyncType::ttTime): return QStringLiteral("Time (TCP 37)");
  case int(TTreadTimeSyncType::ttSNTP): return QStringLiteral("SNTP (UDP 123)");
  default: return sUndefined;
  }
}

quint16 DefaultPort(TTreadTimeSyncType SyncType) {
  return SyncType == TTreadTimeSyncType::ttTime ? kTimePort : kSntpPort;
}

TServerEntryError ParseServerEntry(const QString &sEntry, quint16 iDefaultPort,
                                   TServerAddress &Address) {
  const QString entry = sEntry.trimmed();
  Address = TServerAddress();
  if (entry.isEmpty())
    return TServerEntryError::Empty;
  QString host;
  quint16 port = iDefaultPort;
  // Bracketed form: the host is the text up to the first "]", and what follows must be ":port" or
  // nothing, so "[::1]x" is BadPort.
  if (entry.startsWith(u'[')) {
    const qsizetype close = entry.indexOf(u']');
    if (close < 0)
      return TServerEntryError::BadAddress;
    host = entry.mid(1, close - 1);
    const QString rest = entry.mid(close + 1);
    if (!IsIPv6Address(host))
      return TServerEntryError::BadAddress;
    if (!rest.isEmpty() && (!rest.startsWith(u':') || !ParsePort(rest.mid(1), port)))
      return TServerEntryError::BadPort;
  } else if (entry.count(u':') > 1) {
    host = entry;
    if (!IsIPv6Address(host))
      return TServerEntryError::BadAddress;
  } else {
    const qsizetype colon = entry.indexOf(u':');
    host = colon < 0 ? entry : entry.left(colon);
    // One colon splits name and port; "host:" is BadPort because an empty port is refused. The
    // port is checked before the host.
    if (colon >= 0 && !ParsePort(entry.mid(colon + 1), port))
      return TServerEntryError::BadPort;
    host = AsciiHost(host);
    if (host.isEmpty())
      return TServerEntryError::BadHost;
  }
  Address.sHost = host;
  Address.iPort = port;
  return TServerEntryError::None;
}

QString FitHostName(const QString &sHost, int iWidth) {
  if (sHost.size() > iWidth)
    return sHost.left(iWidth - 1) + QStringLiteral("...");
  return sHost.leftJustified(iWidth, u' ');
}

} // namespace qvtime
