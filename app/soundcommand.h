#pragma once
// "quorvant --play-sound <file> [--then <file> [--after <ms>]]": plays a sound
// file through the program's sound service and the given sound output,
// optionally starts a second one after a pause (which stops the first), waits
// until the sound ends and exits. For trying sounds from a terminal and for
// the end-to-end test of the sound output. No window, no instance test.

#include <QStringList>
#include <QTextStream>

class TSoundPlayer;

// Arguments after "--play-sound". Writes the sound service's log lines to out.
// Exit code 0 when every sound played, 1 when one did not, 2 for a usage error.
int RunPlaySoundCommand(const QStringList &args, TSoundPlayer &Player, QTextStream &out,
                        QTextStream &err);
