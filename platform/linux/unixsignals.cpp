/*
 * Routes SIGTERM, SIGINT and SIGHUP through a socket pair: the handler writes one byte to one end,
 * and a notifier on the other end reads it and calls quit from the event loop.
 */
#include "platform/linux/unixsignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int gPipe[2] = {-1, -1};

void OnSignal(int) {
  // The handler only writes a byte, a call allowed inside a signal handler.
  const char c = 1;
  [[maybe_unused]] const ssize_t n = ::write(gPipe[0], &c, 1);
}
} // namespace

void InstallQuitSignals(std::function<void()> quit) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
    return;
  auto *notifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
    char c;
    [[maybe_unused]] const ssize_t n = ::read(gPipe[1], &c, 1);
    quit();
  });
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    ::sigaction(sig, &sa, nullptr);
}
