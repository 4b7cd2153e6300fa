#pragma once
// One query of one time server, in a worker thread of its own: SNTP over UDP
// (RFC 4330) or the Time protocol over TCP (RFC 868). The worker writes only
// its own fields; dtTime becomes non-zero last, and the finished() signal of
// the thread follows.

#include "core/datetime.h"
#include "timesync/timeproto.h"

#include <QString>
#include <QThread>
#include <atomic>

class TTreadTimeSync : public QThread {
  Q_OBJECT
public:
  // The query starts with start(). sHost is a server entry of the list: a
  // host name or address, optionally with a port ("host:port",
  // "[IPv6 address]:port").
  TTreadTimeSync(TTreadTimeSyncType ASyncType, const QString &AsHost, QObject *parent = nullptr);
  // Waits for the query to end.
  ~TTreadTimeSync() override;

  const TTreadTimeSyncType SyncType;
  const QString sHost;

  // Read these once dtTime is not 0.
  // 0 while running; the server's time (local wall-clock) when it answered;
  // -1 when the query failed.
  std::atomic<TDateTime> dtTime{0};
  // The error texts collected during the query.
  QString sError;
  // Server time minus computer time at the moment the answer arrived, in
  // milliseconds (SNTP: corrected by half the round trip as the standard
  // describes; the Time protocol counts whole seconds only).
  double dAdjustmentMs = 0;
  // The round trip (SNTP only).
  double dDelayMs = 0;

  // Time-outs, as the protocols ask for them; tests may shorten them.
  int iSntpReceiveTimeoutMs = qvtime::kSntpReceiveTimeoutMs;
  int iTimeConnectTimeoutMs = qvtime::kTimeConnectTimeoutMs;
  int iTimeReadTimeoutMs = qvtime::kTimeReadTimeoutMs;

protected:
  void run() override;

private:
  bool QuerySntp(const QString &sAddressHost, quint16 iPort, QString &sWhy);
  bool QueryTime(const QString &sAddressHost, quint16 iPort, QString &sWhy, bool &bConnected);
};
