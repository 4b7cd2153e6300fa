// The directions of the code, read from the sources' include lines: the model
// rooms form no circle, the platform layer sees only the core, only the
// composition root reaches the Linux parts, floating windows know no object
// kind and no kind knows another (except that the kinds that are reminders
// stand on the reminder's room). The build itself stops the core and the
// platform layer from seeing rooms above them (their include paths hold
// nothing else); this test names the rules the build cannot see.

#include "support/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

struct TInclude {
  QString sFile;   // relative to the source folder
  QString sTarget; // as written between the quotes
};

bool IsOwnSource(const QString &rel) {
  static const QStringList skipped = {QStringLiteral("tests/"), QStringLiteral("bench/"),
                                      QStringLiteral("fuzz/"),  QStringLiteral("build"),
                                      QStringLiteral("tools/"), QStringLiteral("data/")};
  for (const QString &s : skipped)
    if (rel.startsWith(s))
      return false;
  return rel.endsWith(QLatin1String(".h")) || rel.endsWith(QLatin1String(".cpp"));
}

const std::vector<TInclude> &Includes() {
  static const std::vector<TInclude> all = [] {
    std::vector<TInclude> out;
    const QString root = QStringLiteral(QV_SOURCE_DIR) + u'/';
    static const QRegularExpression line(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"),
                                         QRegularExpression::MultilineOption);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = path.mid(root.size());
      if (!IsOwnSource(rel))
        continue;
      const QString text = QString::fromUtf8(qvtest::ReadAll(path));
      for (auto m = line.globalMatch(text); m.hasNext();)
        out.push_back({rel, m.next().captured(1)});
    }
    return out;
  }();
  return all;
}

// The room of a path: "objects/<kind>" for the kinds, else the first folder;
// "platform/linux" on its own.
QString RoomOf(const QString &path) {
  const QStringList parts = path.split(u'/');
  if (parts.size() >= 3 && parts[0] == QLatin1String("objects") && parts[1] != QLatin1String("ui"))
    return parts[0] + u'/' + parts[1];
  if (parts.size() >= 3 && parts[0] == QLatin1String("platform") && parts[1] == QLatin1String("linux"))
    return QStringLiteral("platform/linux");
  return parts.value(0);
}

bool IsWindowFile(const QString &path) { return path.contains(QLatin1String("/ui/")); }

QStringList Violations(const std::function<bool(const TInclude &)> &wrong) {
  QStringList out;
  for (const TInclude &inc : Includes())
    if (wrong(inc))
      out << inc.sFile + QStringLiteral(" -> ") + inc.sTarget;
  return out;
}

TEST(Layers, TheSourcesAreFound) {
  // A scan that finds nothing would pass every rule below.
  ASSERT_GT(Includes().size(), 200u);
  EXPECT_TRUE(std::any_of(Includes().begin(), Includes().end(), [](const TInclude &i) {
    return i.sFile == QLatin1String("app/main.cpp");
  }));
}

TEST(Layers, ThePlatformLayerSeesOnlyTheCore) {
  EXPECT_EQ(Violations([](const TInclude &i) {
              const QString from = RoomOf(i.sFile), to = RoomOf(i.sTarget);
              return (from == QLatin1String("platform") || from == QLatin1String("platform/linux")) &&
                     to != QLatin1String("core") && to != QLatin1String("platform") &&
                     !(from == QLatin1String("platform/linux") && to == QLatin1String("platform/linux"));
            }),
            QStringList());
}

TEST(Layers, OnlyTheCompositionRootReachesTheLinuxParts) {
  EXPECT_EQ(Violations([](const TInclude &i) {
              return RoomOf(i.sTarget) == QLatin1String("platform/linux") &&
                     RoomOf(i.sFile) != QLatin1String("platform/linux") &&
                     i.sFile != QLatin1String("app/main.cpp");
            }),
            QStringList());
}

TEST(Layers, ModelCodeIncludesNoWindows) {
  EXPECT_EQ(Violations([](const TInclude &i) {
              return !IsWindowFile(i.sFile) && IsWindowFile(i.sTarget) &&
                     i.sFile != QLatin1String("app/main.cpp");
            }),
            QStringList());
}

// The kinds that are reminders (countdowns, auction watches) stand on the
// reminder's room: its model and its editors' companions. Nothing else.
bool IsBuiltOnTheReminder(const QString &room) {
  return room == QLatin1String("objects/countdown") || room == QLatin1String("objects/auction");
}

bool BreaksTheKindRules(const TInclude &i) {
  const QString from = RoomOf(i.sFile), to = RoomOf(i.sTarget);
  const bool toKind = to.startsWith(QLatin1String("objects/"));
  if (from == QLatin1String("floating") && (toKind || to == QLatin1String("objects")))
    return true;
  if (IsBuiltOnTheReminder(from) && to == QLatin1String("objects/reminder"))
    return false;
  return from.startsWith(QLatin1String("objects/")) && toKind && from != to;
}

TEST(Layers, FloatingWindowsKnowNoObjectKindAndNoKindKnowsAnother) {
  EXPECT_EQ(Violations(BreaksTheKindRules), QStringList());
}

TEST(Layers, OnlyTheKindsBuiltOnTheReminderMayIncludeIt) {
  const auto breaks = [](const char *from, const char *to) {
    return BreaksTheKindRules({QString::fromLatin1(from), QString::fromLatin1(to)});
  };
  EXPECT_FALSE(breaks("objects/countdown/countdown.h", "objects/reminder/reminder.h"));
  EXPECT_FALSE(breaks("objects/countdown/ui/countdownedit.h", "objects/reminder/ui/reminderedit.h"));
  EXPECT_FALSE(breaks("objects/auction/ui/auctionedit.cpp", "objects/reminder/ui/actionedit.h"));
  EXPECT_TRUE(breaks("objects/reminder/reminder.cpp", "objects/countdown/countdown.h"));
  EXPECT_TRUE(breaks("objects/clock/clock.cpp", "objects/reminder/reminder.h"));
  EXPECT_TRUE(breaks("objects/countdown/countdown.cpp", "objects/auction/auction.h"));
  EXPECT_TRUE(breaks("floating/ui/countdownform.h", "objects/countdown/countdown.h"));
}

// The model rooms (every file outside "ui/" folders, without the composition
// root) form no circle: a room never includes, directly or through others, a
// room that includes it.
TEST(Layers, TheModelRoomsFormNoCircle) {
  std::map<QString, std::set<QString>> edges;
  for (const TInclude &i : Includes()) {
    if (IsWindowFile(i.sFile) || IsWindowFile(i.sTarget) || i.sFile == QLatin1String("app/main.cpp"))
      continue;
    const QString from = RoomOf(i.sFile), to = RoomOf(i.sTarget);
    if (from != to)
      edges[from].insert(to);
  }
  // Depth-first search for a path back to the start.
  QStringList circles;
  for (const auto &[start, _] : edges) {
    std::set<QString> seen;
    std::function<bool(const QString &, QStringList &)> reaches = [&](const QString &room,
                                                                      QStringList &path) {
      for (const QString &next : edges[room]) {
        if (next == start) {
          path << next;
          return true;
        }
        if (!seen.insert(next).second)
          continue;
        path << next;
        if (reaches(next, path))
          return true;
        path.removeLast();
      }
      return false;
    };
    QStringList path{start};
    if (reaches(start, path))
      circles << path.join(QStringLiteral(" -> "));
  }
  EXPECT_EQ(circles, QStringList());
}

} // namespace
