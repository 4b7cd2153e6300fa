#pragma once
// The local time servers of tests/e2e/timepeers.py for the C++ tests: chronyd
// (SNTP), xinetd's Time-protocol service and our server of odd replies, with
// their clocks shifted by a known number of seconds. Stopped when destroyed.

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

class TTimePeers {
public:
  TTimePeers() = default;
  TTimePeers(const TTimePeers &) = delete;
  TTimePeers &operator=(const TTimePeers &) = delete;
  ~TTimePeers() { Stop(); }

  // Starts the servers named ("chrony", "xinetd", "odd"). False with sSkip
  // when a server program is not installed, with sError when one did not
  // come up.
  bool Start(const QStringList &Names, double dShiftSeconds) {
    for (const QString &program : {QStringLiteral("/usr/sbin/chronyd"),
                                   QStringLiteral("/usr/sbin/xinetd"),
                                   QStringLiteral("/usr/bin/python3")})
      if (!QFileInfo::exists(program)) {
        sSkip = program + QStringLiteral(" is not installed");
        return false;
      }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args = {QStringLiteral(QV_SOURCE_DIR "/tests/e2e/timepeers.py"),
                        QStringLiteral("--shift"), QString::number(dShiftSeconds, 'f', 3)};
    process.start(QStringLiteral("/usr/bin/python3"), args + Names);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
      if (!process.canReadLine() && !process.waitForReadyRead(500)) {
        if (process.state() == QProcess::NotRunning)
          break;
        continue;
      }
      while (process.canReadLine()) {
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        if (line == QLatin1String("ready"))
          return true;
        const QStringList parts = line.split(u' ');
        if (parts.value(0) == QLatin1String("error")) {
          sError = line;
          return false;
        }
        if (parts.size() == 2)
          ports.insert(parts[0], quint16(parts[1].toUInt()));
      }
    }
    sError = QStringLiteral("the time servers did not come up");
    return false;
  }

  quint16 Port(const QString &sName) const { return ports.value(sName); }

  void Stop() {
    if (process.state() == QProcess::NotRunning)
      return;
    process.closeWriteChannel();
    if (!process.waitForFinished(10000)) {
      process.terminate();
      process.waitForFinished(5000);
    }
  }

  QString sSkip;
  QString sError;

private:
  QProcess process;
  QHash<QString, quint16> ports;
};
