/*
 * Tests TformGlobal's sound playing against a fake output installed with SetSoundPlayer. The
 * SoundTest fixture gives each test a temporary program folder holding Sound/Notify.wav. It
 * installs the fake in SetUp and removes it in TearDown. TFakePlayer records each call in order,
 * so the tests can show that a new sound stops the old one first, or that a refused name never
 * reaches the output.
 */
#include "app/global.h"
#include "core/resourcestrings.h"
#include "platform/sound.h"
#include "services_support.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Records what the services object asks of the sound output.
class TFakePlayer : public TSoundPlayer {
public:
  // Records the call and returns sAnswer as the message. It opens only when bAccept is set, so a
  // refusal leaves IsOpen and IsPlaying false.
  bool Play(const QString &sFile, QString &sMessage) override {
    calls << QStringLiteral("play ") + sFile;
    sMessage = sAnswer;
    bOpen = bAccept;
    return bAccept;
  }
  // Stop always closes the fake but returns bStopResult, which lets a test simulate a stop that
  // fails.
  bool Stop() override {
    calls << QStringLiteral("stop");
    bOpen = false;
    return bStopResult;
  }
  bool IsOpen() const override { return bOpen; }
  // Open and playing share one flag here, so a test sets bOpen to stand for a sound that is still
  // playing.
  bool IsPlaying() const override { return bOpen; }

  QStringList calls;
  bool bOpen = false;
  bool bAccept = true;
  bool bStopResult = true;
  QString sAnswer = QStringLiteral("OK");
};

class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetSoundPlayer(&player);
    // Pointing the program folder at the temporary folder lets a stored name such as
    // "..\\Sound\\Notify.wav" resolve to the file written below.
    global.sProgramFolder = dir.Path();
    QDir().mkpath(dir.File(QStringLiteral("Sound")));
    qvtest::WriteAll(dir.File(QStringLiteral("Sound/Notify.wav")), "RIFF");
  }
  void TearDown() override {
    // The fake is a fixture member and is destroyed with it, so the global pointer is cleared
    // first.
    SetSoundPlayer(nullptr);
    ResetResStrings();
  }

  qvtest::TempDir dir;
  TformGlobal global;
  TFakePlayer player;
  TLogLines log;
};

TEST_F(SoundTest, NothingToPlayIsRefusedBeforeTheSoundThatPlaysIsTouched) {
  // The sound is marked as playing so the test can show that a refused name leaves it running.
  player.bOpen = true;
  SetResStr(646, QStringLiteral("<keine Datei gewählt>"));
  // An empty name, a blank one and the placeholder text in another letter case all count as no
  // file.
  for (const QString &name : {QString(), QStringLiteral("  "), QStringLiteral("<KEINE DATEI GEWÄHLT>")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(global.PlaySound(name));
    EXPECT_TRUE(log.Has(QStringLiteral("PlaySound: ") + name));
  }
  // No call at all, so neither stop nor play reached the output for these names.
  EXPECT_TRUE(player.calls.isEmpty()) << player.calls.join(u',').toStdString();
  EXPECT_TRUE(global.IsSoundPlaying());
  // The English text is an ordinary (missing) file name in another language.
  EXPECT_FALSE(global.PlaySound(QStringLiteral("<no file selected>")));
  // A missing file stops the current sound but plays nothing.
  EXPECT_EQ(player.calls, QStringList{QStringLiteral("stop")});
}

TEST_F(SoundTest, AMissingFileStopsTheSoundAndIsLoggedAsIgnored) {
  player.bOpen = true;
  const QString missing = dir.File(QStringLiteral("Sound/missing.wav"));
  EXPECT_FALSE(global.PlaySound(missing));
  EXPECT_EQ(player.calls, QStringList{QStringLiteral("stop")});
  EXPECT_TRUE(log.Has(QStringLiteral("File not found, sound ignored: ") + missing));
  // No play result is logged, because the output was never asked to play.
  EXPECT_FALSE(log.HasPrefix(QStringLiteral("Play Result: ")));
}

TEST_F(SoundTest, ASecondSoundStopsTheFirstAndTheStoredFormIsExpanded) {
  const QString full = dir.File(QStringLiteral("Sound/Notify.wav"));
  EXPECT_TRUE(global.PlaySound(full));
  EXPECT_TRUE(global.IsSoundPlaying());
  // The relative form with backslashes expands to the same full path as the previous call.
  EXPECT_TRUE(global.PlaySound(QStringLiteral("..\\Sound\\Notify.wav")));
  EXPECT_EQ(player.calls,
            (QStringList{QStringLiteral("play ") + full, QStringLiteral("stop"), QStringLiteral("play ") + full}));
  // "Play Result: OK" is logged once for each successful play.
  EXPECT_EQ(log.Lines().count(QStringLiteral("Play Result: OK")), 2);
}

TEST_F(SoundTest, APlayerThatRefusesMakesPlaySoundFailWithItsMessage) {
  player.bAccept = false;
  player.sAnswer = QStringLiteral("File contains data in an unknown format.");
  EXPECT_FALSE(global.PlaySound(dir.File(QStringLiteral("Sound/Notify.wav"))));
  EXPECT_TRUE(log.Has(QStringLiteral("Play Result: File contains data in an unknown format.")));
  // After a refusal nothing is open, so nothing counts as playing.
  EXPECT_FALSE(global.IsSoundPlaying());
}

TEST_F(SoundTest, StopPlaySoundOnlyStopsAnOpenSoundAndReportsFailure) {
  // With nothing open the call succeeds without asking the output to stop.
  EXPECT_TRUE(global.StopPlaySound());
  EXPECT_TRUE(player.calls.isEmpty());
  player.bOpen = true;
  player.bStopResult = false;
  // A failed stop on the output makes StopPlaySound return false.
  EXPECT_FALSE(global.StopPlaySound());
  EXPECT_EQ(player.calls, QStringList{QStringLiteral("stop")});
}

TEST(SoundDefault, WithoutAnInstalledPlayerNothingPlays) {
  SetSoundPlayer(nullptr);
  QString message;
  // The built-in output that is used without an installed player refuses to play and explains why
  // in the message.
  EXPECT_FALSE(SoundPlayer().Play(QStringLiteral("/any.wav"), message));
  EXPECT_EQ(message, QStringLiteral("No sound output"));
  EXPECT_FALSE(SoundPlayer().IsPlaying());
  EXPECT_TRUE(SoundPlayer().Stop());
}

} // namespace
