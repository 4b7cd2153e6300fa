/*
 * Parses the arguments, then builds a standalone TformGlobal whose program folder is the
 * executable's folder. It installs the given player and a log sink that echoes messages to out,
 * and plays the first sound, plus the second one after the pause when --then is given. It waits
 * for silence and stops playback. Before returning the exit code, it puts back the previous log
 * sink and a null player.
 */
#include "app/soundcommand.h"

#include "app/global.h"
#include "core/log.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Polls every 20 ms and returns once nothing is playing or iMaxMSecs have passed, so a sound that
// never reports its end still lets the command finish.
void WaitUntilSilent(const TformGlobal &global, int iMaxMSecs) {
  QElapsedTimer timer;
  timer.start();
  while (global.IsSoundPlaying() && timer.elapsed() < iMaxMSecs)
    QThread::msleep(20);
}

} // namespace

int RunPlaySoundCommand(const QStringList &args, TSoundPlayer &Player, QTextStream &out,
                        QTextStream &err) {
  QString sFirst, sSecond;
  int iAfterMs = 1000;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString &a = args[i];
    // An option that is the last argument falls through to the usage error, because it starts with
    // "--". A second file name without --then is a usage error as well.
    if (a == QLatin1String("--then") && i + 1 < args.size()) {
      sSecond = args[++i];
    } else if (a == QLatin1String("--after") && i + 1 < args.size()) {
      bool ok = false;
      iAfterMs = args[++i].toInt(&ok);
      // Rejects text that is not a number as well as negative pauses such as "--after -5"; --after
      // without --then is accepted but has no effect.
      if (!ok || iAfterMs < 0) {
        err << "--after needs a number of milliseconds\n";
        return 2;
      }
    } else if (sFirst.isEmpty() && !a.startsWith(QLatin1String("--"))) {
      sFirst = a;
    } else {
      err << "usage: quorvant --play-sound <file> [--then <file> [--after <ms>]]\n";
      return 2;
    }
  }
  if (sFirst.isEmpty()) {
    err << "usage: quorvant --play-sound <file> [--then <file> [--after <ms>]]\n";
    return 2;
  }

  TformGlobal global;
  global.sProgramFolder = QCoreApplication::applicationDirPath() + u'/';
  SetSoundPlayer(&Player);
  // The sink captures out by reference, so it must be swapped back (below) before out goes away.
  const TLogSink previous = SetLogSink(
      [&out](const QString &sMessage, TLogType LogType, TLogMessageTypes) {
        // Errors carry the tag the log gives them in its detailed files.
        out << (LogType == ltLevel0 ? "ERROR: " : "") << sMessage << '\n';
        out.flush();
      },
      ltLevel4);

  bool bAllPlayed = global.PlaySound(sFirst);
  if (!sSecond.isEmpty()) {
    // The pause counts from the moment the first PlaySound returned; the line then reports whether
    // that first sound was still audible.
    QThread::msleep(iAfterMs);
    out << "second sound after " << iAfterMs << " ms, first still playing: "
        << (global.IsSoundPlaying() ? "yes" : "no") << '\n';
    // The second sound is played first in the expression, so it still plays when the first one
    // failed.
    bAllPlayed = global.PlaySound(sSecond) && bAllPlayed;
  }
  // 10 * 60 * 1000 = 600000 ms, a ten-minute cap on the wait.
  WaitUntilSilent(global, 10 * 60 * 1000);
  global.StopPlaySound();

  // Restores in reverse order of setup: the log sink first, then the player.
  SetLogSink(previous, -1);
  SetSoundPlayer(nullptr);
  return bAllPlayed ? 0 : 1;
}
