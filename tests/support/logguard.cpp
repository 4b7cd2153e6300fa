// The guard on the log of every test (testsupport.h): a listener of the test
// framework installs a sink at the start of each test that collects level-0
// lines and hands every line to the captures alive, and at the end fails the
// test for each level-0 line nobody expected.

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <mutex>

namespace qvtest {

// One guard for the whole run. It keeps the captures alive now and the level-0 bookkeeping of the
// running test, and every access goes through the mutex.
struct TLogGuard : public ::testing::EmptyTestEventListener {
  std::recursive_mutex mutex;
  std::vector<TLogCapture *> captures;
  QStringList level0;    // level-0 lines of the running test
  QStringList expected;  // parts of the level-0 lines it expects
  QStringList seen;      // level-0 lines a capture was asked about
  bool bInTest = false;

  static TLogGuard &Instance();

  // The sink's level is the highest of the captures' levels, and each capture filters again in
  // Add. For example, captures at 2 and 4 give a sink at 4, and the level-2 capture drops lines of
  // levels 3 and 4. With no capture the sink runs at level 0 and only collects level-0 lines.
  void Install() {
    int level = 0;
    for (const TLogCapture *c : captures)
      level = std::max(level, c->iLevel);
    SetLogSink(
        [this](const QString &s, TLogType t, TLogMessageTypes f) {
          std::lock_guard<std::recursive_mutex> lock(mutex);
          if (t == ltLevel0)
            level0 << s;
          for (TLogCapture *c : captures)
            c->Add(s, t, f);
        },
        level);
  }

  // A sink is installed even when no capture exists, so level-0 lines are always collected.
  void OnTestStart(const ::testing::TestInfo &) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    level0.clear();
    expected.clear();
    seen.clear();
    bInTest = true;
    Install();
  }

  // The sink is removed before the check. A line passes if a capture marked its exact text, or if
  // it contains any part given to ExpectLevel0; each remaining line is one failure.
  void OnTestEnd(const ::testing::TestInfo &) override {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    bInTest = false;
    SetLogSink(nullptr, -1);
    for (const QString &line : std::as_const(level0)) {
      const bool bExpected =
          seen.contains(line) || std::any_of(expected.begin(), expected.end(), [&](const QString &p) {
            return line.contains(p);
          });
      if (!bExpected)
        ADD_FAILURE() << "unexpected level-0 log line: " << line.toStdString();
    }
  }
};

// Created on first use and appended to the framework's listeners, which delete their listeners, so
// nothing here deletes it.
TLogGuard &TLogGuard::Instance() {
  static TLogGuard *guard = [] {
    auto *g = new TLogGuard;
    ::testing::UnitTest::GetInstance()->listeners().Append(g); // the framework owns it
    return g;
  }();
  return *guard;
}

namespace {
// Registered before the framework starts (every test executable links this file).
const bool gGuardRegistered = (TLogGuard::Instance(), true);
} // namespace

// Reinstalling raises the sink's level to this capture's level if that is higher.
TLogCapture::TLogCapture(TFormat A_Format, int A_iLevel) : Format(A_Format), iLevel(A_iLevel) {
  TLogGuard &guard = TLogGuard::Instance();
  std::lock_guard<std::recursive_mutex> lock(guard.mutex);
  guard.captures.push_back(this);
  guard.Install();
}

// Inside a test the guard reinstalls its sink without this capture, so level-0 lines are still
// collected; outside a test no sink stays behind.
TLogCapture::~TLogCapture() {
  TLogGuard &guard = TLogGuard::Instance();
  std::lock_guard<std::recursive_mutex> lock(guard.mutex);
  guard.captures.erase(std::remove(guard.captures.begin(), guard.captures.end(), this),
                       guard.captures.end());
  if (guard.bInTest)
    guard.Install();
  else
    SetLogSink(nullptr, -1);
}

void TLogCapture::Add(const QString &sText, TLogType Type, TLogMessageTypes Types) {
  if (int(Type) > iLevel)
    return;
  // bShown comes from the ltShowMessage flag only.
  TLine line{sText, int(Type), (Types & ltShowMessage) != 0};
  lines << Formatted(line);
  all.push_back(std::move(line));
}

QString TLogCapture::Formatted(const TLine &Line) const {
  switch (Format) {
  case Plain: return Line.sText;
  case Leveled: return QString::number(Line.iLevel) + u' ' + Line.sText;
  // For example, a shown level-0 line reads "0! text".
  case LeveledShown:
    return QString::number(Line.iLevel) + (Line.bShown ? QStringLiteral("!") : QString()) + u' ' +
           Line.sText;
  }
  return Line.sText;
}

// Only level-0 lines are recorded, by exact text, so a second level-0 line with the same text also
// passes at the test's end.
void TLogCapture::Expect(const TLine &Line) const {
  if (Line.iLevel != 0)
    return;
  TLogGuard &guard = TLogGuard::Instance();
  std::lock_guard<std::recursive_mutex> lock(guard.mutex);
  guard.seen << Line.sText;
}

// It goes through Count, so it matches the formatted line; in Leveled format "0 " matches the
// level too.
bool TLogCapture::Contains(const QString &sPart) const { return Count(sPart) > 0; }

// All matches are marked, not only the first, so every matching level-0 line becomes expected.
bool TLogCapture::Has(const QString &sPart, int iWantedLevel) const {
  bool found = false;
  for (const TLine &l : all)
    if (l.iLevel == iWantedLevel && l.sText.contains(sPart)) {
      Expect(l);
      found = true;
    }
  return found;
}

bool TLogCapture::HasPrefix(const QString &sPrefix) const { return !Matching(sPrefix).isEmpty(); }

// Matches the raw text, not the formatted line.
QStringList TLogCapture::Matching(const QString &sPrefix) const {
  QStringList out;
  for (const TLine &l : all)
    if (l.sText.startsWith(sPrefix)) {
      Expect(l);
      out << l.sText;
    }
  return out;
}

std::vector<TLogCapture::TLine> TLogCapture::Starting(const QString &sPrefix) const {
  std::vector<TLine> out;
  for (const TLine &l : all)
    if (l.sText.startsWith(sPrefix)) {
      Expect(l);
      out.push_back(l);
    }
  return out;
}

int TLogCapture::Count(const QString &sPart) const {
  int n = 0;
  for (const TLine &l : all)
    if (Formatted(l).contains(sPart)) {
      Expect(l);
      ++n;
    }
  return n;
}

bool TLogCapture::HasExactly(const QString &sText, int iWantedLevel) const {
  bool found = false;
  for (const TLine &l : all)
    if (l.sText == sText && (iWantedLevel < 0 || l.iLevel == iWantedLevel)) {
      Expect(l);
      found = true;
    }
  return found;
}

// The guard's level-0 list and its marks stay as they are, so cleared lines are still judged at
// the test's end.
void TLogCapture::Clear() {
  lines.clear();
  all.clear();
}

// A substring, valid only until the running test ends, because OnTestStart clears the list.
void ExpectLevel0(const QString &sPart) {
  TLogGuard &guard = TLogGuard::Instance();
  std::lock_guard<std::recursive_mutex> lock(guard.mutex);
  guard.expected << sPart;
}

} // namespace qvtest
