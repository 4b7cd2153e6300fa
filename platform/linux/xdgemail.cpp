#include "platform/linux/xdgemail.h"

#include "core/log.h"

#include <QProcess>
#include <QTimer>
#include <memory>

TXdgEmailClient::TXdgEmailClient(QObject *parent) : QObject(parent) {}

QStringList TXdgEmailClient::Arguments(const TMailMessage &Mail) {
  QStringList args{QStringLiteral("--utf8")};
  if (!Mail.sSubject.isEmpty())
    args << QStringLiteral("--subject") << Mail.sSubject;
  if (!Mail.sBody.isEmpty())
    args << QStringLiteral("--body") << Mail.sBody;
  for (const QString &file : Mail.slAttachments)
    args << QStringLiteral("--attach") << file;
  // Addresses last; xdg-email takes every argument with an "@" as one. An
  // argument that starts with "-" would be read as an option: none is passed.
  for (const QString &to : Mail.slTo) {
    if (to.contains(u'@') && !to.startsWith(u'-'))
      args << to;
  }
  return args;
}

void TXdgEmailClient::SendMail(const TMailMessage &Mail, TDone Done) {
  auto *process = new QProcess(this);
  // Done runs once: at the end of the launcher, at its failure to start, or
  // when the mail program still shows the mail after a while.
  auto done = std::make_shared<TDone>(std::move(Done));
  const auto finish = [done](const TResult &result) {
    if (!*done)
      return;
    TDone call = std::move(*done);
    *done = nullptr;
    call(result);
  };
  process->setProcessChannelMode(QProcess::MergedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError e) {
    if (e != QProcess::FailedToStart)
      return;
    finish({false, -1, process->errorString()});
    process->deleteLater();
  });
  connect(process, &QProcess::finished, this,
          [process, finish](int iExitCode, QProcess::ExitStatus status) {
            const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
            if (status == QProcess::NormalExit && iExitCode == 0)
              finish({true, 0, QString()});
            else
              finish({false, status == QProcess::NormalExit ? iExitCode : -1, output});
            process->deleteLater();
          });
  QTimer::singleShot(iSettleMs, process, [finish] { finish({true, 0, QString()}); });
  const QStringList args = Arguments(Mail);
  AddToLog(QStringLiteral("SendMailMessage: ") + sProgram + u' ' + args.join(u' '), ltLevel3);
  process->start(sProgram, args);
}
