#pragma once
// The new-version check over the network: silent at start about once a month
// and forced from the tray menu. The request runs asynchronously with a time
// limit and never holds up the start or the user interface; its answer is
// read by DecideNewVersion (maintenance/newversion.h).

#include "maintenance/newversion.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TformNewVersion;

class TVersionCheck : public QObject {
  Q_OBJECT
public:
  explicit TVersionCheck(QObject *parent = nullptr);
  ~TVersionCheck() override;

  // The maker's web site, without a trailing slash: the environment variable
  // QUORVANT_SITE when set (a local copy of the site), else the program's own.
  QString sSite;
  // "qv.ini", where "NewVer" lives.
  QString sGlobalIni;
  // The longest wait for the whole answer.
  int iTimeoutMs = 20000;
  // Shows an error of a forced check to the user (a message box by default).
  std::function<void(const QString &sText)> ShowError;

  // Unless forced, does nothing before the "NewVer" day; otherwise asks the
  // site. A forced check while one runs makes that one show its answer.
  void CheckNewVersion(bool bForceShow);
  // What a finished request leads to: the log line, "NewVer", the window.
  void ApplyAnswer(bool bForceShow, bool bRequestOk, const QString &sRequestError,
                   const QByteArray &baAnswer);
  QString RequestUrl() const;
  bool IsRunning() const { return !Reply.isNull(); }
  // The version window while it is open.
  TformNewVersion *Window() const;

Q_SIGNALS:
  // After every request and every check that was not due (bDue false).
  void Checked(bool bDue, const TNewVersionOutcome &Outcome);

private:
  void OnFinished();

  QNetworkAccessManager *Manager = nullptr;
  QPointer<QNetworkReply> Reply;
  QTimer *Timeout = nullptr;
  QPointer<TformNewVersion> Form;
  bool bForce = false;
  bool bTimedOut = false;
  bool bTooLong = false;
};
