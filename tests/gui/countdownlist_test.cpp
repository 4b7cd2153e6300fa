// The countdown list's own part: which sections are countdowns, and the web
// export command.

#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownlist.h"
#include "support/guisupport.h"
#include "unit/reminder/reminder_support.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace remtest;

// The fixture writes a countdown file with two numbered sections, 3 (ObjectActive=0) and 7
// (ObjectActive=1), each with its own r_ reminder section and cd_ window section, plus a cd_x
// window section that has no numbered countdown, then loads the list.
class CountdownListTest : public ::testing::Test {
protected:
  CountdownListTest() {
    qvtest::WriteAll(services.global.GetCountdownIni(),
                     "[3]\r\nReminderSingleID=30\r\n[r_30]\r\nParentObjectID=3\r\nObjectActive=0\r\n"
                     "ReminderType=1\r\nRunDateTime=46150\r\n"
                     "[cd_3]\r\nTitle=Off\r\n"
                     "[7]\r\nReminderSingleID=70\r\n[r_70]\r\nParentObjectID=7\r\nObjectActive=1\r\n"
                     "ReminderType=1\r\nRunDateTime=46150\r\n"
                     "[cd_7]\r\nTitle=Launch\r\n[cd_x]\r\nTitle=stray\r\n");
    // Notes are caught with a "warning: " or "note: " prefix, so a test can tell which kind of
    // message the list chose as well as its text.
    list.ShowNote = [this](const QString &sText, bool bWarning) {
      notes << (bWarning ? QStringLiteral("warning: ") : QStringLiteral("note: ")) + sText;
    };
    // Loaded last, after the file is written and ShowNote is hooked, so anything the list says
    // while loading is caught too.
    list.LoadList();
  }
  TTestServices services;
  TRecordingHost host;
  TFixedClock clock{DT(2026, 5, 4, 9, 0, 0)};
  TformCountdownList list;
  QStringList notes;
};

TEST_F(CountdownListTest, NumberedSectionsAreCountdownsTheirWindowSectionsAreNot) {
  // Only sections 3 and 7 become rows, in that order; the r_ and cd_ sections, and the stray cd_x,
  // do not.
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CountdownAt(0)->iObjectID, 3);
  EXPECT_EQ(list.CellText(0, TformCountdownList::colTitle), QStringLiteral("Off"));
  EXPECT_EQ(list.CellText(1, TformCountdownList::colTitle), QStringLiteral("Launch"));
  EXPECT_EQ(list.cbEnableReminder->objectName(), QStringLiteral("cbEnableReminder"));
}

TEST_F(CountdownListTest, WebExportWantsAnEnabledCountdownAndSaysWhatItDid) {
  const QString exportIni = services.global.GetCountdownExportIni();
  // Row 0 is countdown 3, which is inactive, so the export is refused with a warning and no export
  // file is made.
  list.SelectRow(0);
  list.btWebExport->click();
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes[0], QStringLiteral("warning: Please, enable countdown before exporting"));
  EXPECT_FALSE(QFileInfo::exists(exportIni));

  list.SelectRow(1);
  list.btWebExport->click();
  ASSERT_EQ(notes.size(), 2);
  EXPECT_TRUE(notes[1].startsWith(QStringLiteral("note: ")));
  EXPECT_TRUE(notes[1].contains(exportIni));
  // The active countdown 7 is written into the export file under cd_1, not cd_7, so the copy there
  // takes id 1.
  EXPECT_EQ(Read(exportIni, "cd_1", "Title"), "Launch");

  // With the export page in the program, it opens instead.
  int iOpened = 0;
  // The hook lives in shared services, so it is cleared again at once. While it is set, the click
  // calls it and writes no further note.
  CountdownListServices().OpenWebExport = [&] { ++iOpened; };
  list.btWebExport->click();
  CountdownListServices().OpenWebExport = {};
  EXPECT_EQ(iOpened, 1);
  EXPECT_EQ(notes.size(), 2);
}

} // namespace
