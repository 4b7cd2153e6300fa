/*
 * Checks for a new program version in three steps. CheckNewVersion skips the check until the day
 * stored in sGlobalIni is reached, unless forced, and otherwise starts one GET request that runs
 * under a timer and a size cap. OnFinished turns the reply into either an error text or the answer
 * bytes. ApplyAnswer passes them to DecideNewVersion, logs the result, stores the next due day and
 * may open the version window. Reply marks the single running request, and the flags bForce,
 * bTimedOut and bTooLong, set by the request and its timer and progress handlers, tell OnFinished
 * how it ended.
 */
#include "maintenance/ui/versioncheck.h"

#include "app/translator.h"
#include "app/webaddresses.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "maintenance/ui/formnewversion.h"

#include <QApplication>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

TVersionCheck::TVersionCheck(QObject *parent) : QObject(parent) {
  sSite = qEnvironmentVariable("QUORVANT_SITE", QString::fromLatin1(qv::web::kSite));
  // Trailing slashes are removed so the path appended in RequestUrl follows directly; a site
  // ending in two slashes loses both.
  while (sSite.endsWith(u'/'))
    sSite.chop(1);
  Timeout = new QTimer(this);
  Timeout->setSingleShot(true);
  connect(Timeout, &QTimer::timeout, this, [this] {
    if (!Reply)
      return;
    // The flag is set before the abort so that OnFinished, which runs once the aborted reply
    // finishes, reports a timeout rather than the abort's own error.
    bTimedOut = true;
    Reply->abort();
  });
  // The box is non-modal and deletes itself on close, so an error never waits for the user inside
  // the check.
  ShowError = [](const QString &sText) {
    auto *box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), sText,
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
  };
}

TVersionCheck::~TVersionCheck() {
  if (Reply) {
    // Disconnecting first keeps the abort from calling OnFinished on an object being destroyed.
    Reply->disconnect(this);
    Reply->abort();
  }
}

TformNewVersion *TVersionCheck::Window() const { return Form.data(); }

QString TVersionCheck::RequestUrl() const {
  return sSite + QLatin1String(qv::web::kVersionCheckPath) + ProgramVersion();
}

void TVersionCheck::CheckNewVersion(bool bForceShow) {
  try {
    // Only one request runs at a time: a forced call made meanwhile only raises bForce, so the
    // running request shows its answer, and no Checked signal comes from that call.
    if (Reply) {
      bForce = bForce || bForceShow;
      return;
    }
    const int today = TodayDayNumber();
    const int next = ReadNewVer(sGlobalIni, today);
    // Example: with today as day 100 and the stored day 130, an unforced call stops here and emits
    // Checked with bDue false.
    if (!bForceShow && today < next) {
      AddToLog(QStringLiteral("CheckNewVersion: not due before day ") + QString::number(next),
               ltLevel3);
      Q_EMIT Checked(false, TNewVersionOutcome());
      return;
    }
    bForce = bForceShow;
    bTimedOut = false;
    bTooLong = false;
    // The manager is created on the first request that is due and reused afterwards.
    if (!Manager)
      Manager = new QNetworkAccessManager(this);
    const QUrl url(RequestUrl());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Quorvant/") + ProgramVersion());
    // The desktop's proxy (the proxy environment variables), like a browser.
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
    // The first system proxy for this URL is used, or no proxy when the list is empty.
    Manager->setProxy(proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy)));
    AddToLog(QStringLiteral("CheckNewVersion: ") + url.toString(), ltLevel3);
    Reply = Manager->get(request);
    connect(Reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
      // Bytes arrive in chunks, so the request is cut off once the running total passes the cap;
      // bTooLong names the cause for OnFinished.
      if (received > kMaxNewVersionAnswer && Reply) {
        bTooLong = true;
        Reply->abort();
      }
    });
    connect(Reply, &QNetworkReply::finished, this, &TVersionCheck::OnFinished);
    Timeout->start(iTimeoutMs);
  } catch (const std::exception &e) {
    // A failure while setting up the request counts as a failed request.
    ApplyAnswer(bForceShow, false, QString::fromUtf8(e.what()), QByteArray());
  }
}

void TVersionCheck::OnFinished() {
  QNetworkReply *reply = Reply.data();
  if (!reply)
    return;
  // Reply is cleared and the timer stopped first, so IsRunning is false and a later request cannot
  // be aborted by this one's timer; deleteLater is used because this runs inside the reply's own
  // signal.
  Reply.clear();
  Timeout->stop();
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  QString error;
  // Both of the app's own aborts come first, since they would otherwise appear only as a cancelled
  // reply. A status of 0 means there was no HTTP answer, so the network error describes the
  // failure.
  if (bTooLong)
    error = QStringLiteral("the answer is too long");
  else if (bTimedOut)
    error = QStringLiteral("no answer within ") + QString::number(iTimeoutMs / 1000.0) +
            QStringLiteral(" s");
  else if (status != 0 && (status < 200 || status > 299))
    error = QStringLiteral("HTTP ") + QString::number(status) + u' ' +
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  else if (reply->error() != QNetworkReply::NoError)
    error = reply->errorString();
  // The read takes one byte more than the cap.
  const QByteArray answer = error.isEmpty() ? reply->read(kMaxNewVersionAnswer + 1) : QByteArray();
  // bForce may have been raised by a forced call made while the request ran.
  ApplyAnswer(bForce, error.isEmpty(), error, answer);
}

void TVersionCheck::ApplyAnswer(bool bForceShow, bool bRequestOk, const QString &sRequestError,
                                const QByteArray &baAnswer) {
  TNewVersionOutcome o;
  try {
    o = DecideNewVersion(bForceShow, bRequestOk, sRequestError, baAnswer);
    const int today = TodayDayNumber();
    if (o.bError) {
      AddToLog(QStringLiteral("Error in CheckNewVersion: ") + o.sError, ltLevel0, ltDontShowMessage);
      if (bForceShow && ShowError)
        ShowError(ResFormat(Tr(4249, QStringLiteral("The check for a new version failed: %s"), tkText),
                            {o.sError}));
    } else {
      AddToLog(QStringLiteral("CheckNewVersion: newest version \"") + o.sNewest +
                   QStringLiteral("\""),
               ltLevel3);
    }
    // Example: today as day 100 and iNextCheckIn 30 store day 130; zero or less stores nothing.
    if (o.iNextCheckIn > 0)
      SaveNewVer(sGlobalIni, today + o.iNextCheckIn);
    if (o.bShowWindow) {
      // Form is a QPointer and becomes null once the window is destroyed, so only a window that is
      // still open gets closed before the new one replaces it.
      if (Form)
        Form->close();
      Form = new TformNewVersion(o.sNewest, o.bNewer, sGlobalIni);
      Form->show();
      Form->raise();
      Form->activateWindow();
    }
  } catch (const std::exception &e) {
    AddToLog(QStringLiteral("Error in CheckNewVersion: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
  // Emitted even after an exception, with the outcome as far as it was filled in.
  Q_EMIT Checked(true, o);
}
