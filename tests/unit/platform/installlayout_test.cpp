// Where an installed or portable program finds its material, and which
// windowing platform it chooses in a Wayland session.

#include "app/global.h"
#include "platform/displaysession.h"
#include "platform/folders.h"
#include "support/testsupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(InstallLayout, MaterialIsTheSharedFolderOfAnInstallElseBesideTheExecutable) {
  qvtest::TempDir dir;
  const QString prefix = dir.File(QStringLiteral("usr/"));
  QDir().mkpath(prefix + QStringLiteral("bin"));
  // A build folder or a portable copy: nothing installed beside the prefix.
  EXPECT_EQ(MaterialFolderFor(prefix + QStringLiteral("bin")), prefix + QStringLiteral("bin/"));
  // An empty share folder is not an install (the languages are what counts).
  QDir().mkpath(prefix + QStringLiteral("share/quorvant/Lang"));
  EXPECT_EQ(MaterialFolderFor(prefix + QStringLiteral("bin/")), prefix + QStringLiteral("bin/"));
  qvtest::WriteAll(prefix + QStringLiteral("share/quorvant/Lang/english.txt"), "1=1252\n");
  EXPECT_EQ(MaterialFolderFor(prefix + QStringLiteral("bin")),
            prefix + QStringLiteral("share/quorvant/"));

  const TFolderSources sources = DefaultFolderSources(prefix + QStringLiteral("bin"));
  EXPECT_EQ(sources.sExeFolder, prefix + QStringLiteral("bin/"));
  EXPECT_EQ(sources.sProgramFolder, prefix + QStringLiteral("share/quorvant/"));
}

TEST(InstallLayout, StartupIniAndAppPathStayBesideTheExecutable) {
  qvtest::TempDir dir;
  TFolderSources sources;
  sources.sExeFolder = dir.File(QStringLiteral("bin/"));
  sources.sProgramFolder = dir.File(QStringLiteral("share/quorvant/"));
  sources.sPerUserFolder = dir.File(QStringLiteral("home"));
  QDir().mkpath(sources.sExeFolder);
  qvtest::WriteAll(sources.sExeFolder + QStringLiteral("startup.ini"),
                   "[paths]\r\nDataFolder=$APPPATH$portable-data\r\n");
  EXPECT_EQ(TformGlobal::ResolveDataFolder({}, sources),
            sources.sExeFolder + QStringLiteral("portable-data/"));
}

struct PlatformCase {
  const char *sessionType, *waylandDisplay, *display, *chosen;
  const char *expectedPlatform;  // QT_QPA_PLATFORM afterwards ("" = unset)
  const char *noteContains;      // "" = no note
};

class DisplayPlatform : public ::testing::TestWithParam<PlatformCase> {
protected:
  void SetUp() override {
    for (const char *name : kNames) {
      saved.append(qgetenv(name));
      had.append(qEnvironmentVariableIsSet(name));
    }
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i)
      had[i] ? qputenv(kNames[i], saved[i]) : qunsetenv(kNames[i]);
  }
  static void Set(const char *name, const char *value) {
    *value ? qputenv(name, value) : qunsetenv(name);
  }
  static constexpr const char *kNames[4] = {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY", "DISPLAY",
                                            "QT_QPA_PLATFORM"};
  QList<QByteArray> saved;
  QList<bool> had;
};

TEST_P(DisplayPlatform, Chooses) {
  const PlatformCase &c = GetParam();
  Set("XDG_SESSION_TYPE", c.sessionType);
  Set("WAYLAND_DISPLAY", c.waylandDisplay);
  Set("DISPLAY", c.display);
  Set("QT_QPA_PLATFORM", c.chosen);
  const QString note = ChooseDisplayPlatform();
  EXPECT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), QString::fromLatin1(c.expectedPlatform));
  if (*c.noteContains)
    EXPECT_TRUE(note.contains(QLatin1String(c.noteContains))) << note;
  else
    EXPECT_TRUE(note.isEmpty()) << note;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatform,
    ::testing::Values(
        // X11 session: nothing to decide.
        PlatformCase{"x11", "", ":0", "", "", ""},
        // Wayland with XWayland: X11 through XWayland, said in the log.
        PlatformCase{"wayland", "wayland-0", ":0", "", "xcb", "XWayland"},
        PlatformCase{"", "wayland-0", ":1", "", "xcb", "XWayland"},
        // Wayland without XWayland: runs natively, says what is missing.
        PlatformCase{"wayland", "wayland-0", "", "", "", "without XWayland"},
        // The user's choice is kept; a native Wayland choice is explained.
        PlatformCase{"wayland", "wayland-0", ":0", "wayland", "wayland", "hotkeys"},
        PlatformCase{"wayland", "wayland-0", ":0", "offscreen", "offscreen", ""}));

} // namespace
