// The program's own X connections on a real X server: a request on a window
// that is gone is logged once and the program goes on (Xlib's default handler
// would end the process), and a key grab that another program holds is still
// told apart as refused.

#include "platform/linux/x11floatingwindow.h"
#include "platform/linux/x11hotkeys.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A private X server for one test; its display name comes back through -displayfd.
class TPrivateXServer {
public:
  TPrivateXServer() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
      return;
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                          QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("320x240x24")});
    QElapsedTimer deadline;
    deadline.start();
    while (!server.canReadLine() && server.state() != QProcess::NotRunning &&
           deadline.elapsed() < 30000)
      server.waitForReadyRead(1000);
    const QByteArray number = server.readLine().trimmed();
    if (!number.isEmpty())
      sName = ":" + number;
  }
  ~TPrivateXServer() {
    server.terminate();
    server.waitForFinished(5000);
  }
  const char *Name() const { return sName.isEmpty() ? nullptr : sName.constData(); }

private:
  QProcess server;
  QByteArray sName;
};

constexpr quintptr kGoneWindow = 0x3fffff0; // no client owns this id

} // namespace

TEST(X11Errors, RequestsOnAVanishedWindowAreLoggedOnceAndTheProgramGoesOn) {
  TPrivateXServer x;
  ASSERT_NE(x.Name(), nullptr) << "Xvfb did not start";
  qvtest::TLogCapture log;
  TX11FloatingWindow floating(x.Name());
  ASSERT_TRUE(floating.IsOpen());
  for (int i = 0; i < 3; ++i) {
    floating.SetSkipTaskbar(kGoneWindow);
    floating.SetWindowShape(kGoneWindow, {QRect(0, 0, 4, 4)});
    floating.ClearWindowShape(kGoneWindow);
  }
  floating.HasCompositor(); // a round trip: every error above has arrived
  const QStringList lines = log.Matching(QStringLiteral("TX11FloatingWindow: X error"));
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_LE(lines.size(), 4) << lines.join(u'\n').toStdString(); // once per kind, not per call
  EXPECT_TRUE(lines.first().contains(QStringLiteral("resource 0x3fffff0")));
}

TEST(X11Errors, AGrabHeldByAnotherProgramIsRefusedWithoutLogging) {
  TPrivateXServer x;
  ASSERT_NE(x.Name(), nullptr) << "Xvfb did not start";
  qvtest::TLogCapture log;
  TX11HotKeys first(x.Name()), second(x.Name());
  ASSERT_TRUE(first.IsConnected());
  EXPECT_TRUE(first.Register(1, 0x52, hkmControl | hkmAlt));
  EXPECT_FALSE(second.Register(1, 0x52, hkmControl | hkmAlt));
  EXPECT_TRUE(second.Register(2, 0x53, hkmControl | hkmAlt));
  EXPECT_FALSE(log.Contains(QStringLiteral("TX11HotKeys: X error")));
}
