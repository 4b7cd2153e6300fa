// The layout editor and its captions-and-sizes dialog, driven by mouse, keys
// and buttons on a preview made from the temporary file; what they write is
// read back from the temporary file's section as the window would load it.

#include "app/global.h"
#include "core/inifile.h"
#include "floating/ui/captionsize.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/layoutedit.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qvtest::OnModal;

// Section that Key() and Groups() read back; Start gives both windows iParentID 7, and
// TTestWindow::GetSection turns 7 into "cd_7", so this is the section they write.
const QString kSection = QStringLiteral("cd_7");
// A caption row exactly as it is stored; every check compares whole group strings, so this text
// must match what the editor writes character for character.
const QString T = QStringLiteral("<group_type=\"caption\">");

// Builds a data row as stored: the data group tag, then one type tag per key in the given order.
// D({"Min", "S"}) gives the data tag followed by the "Min" tag and then the "S" tag; an empty list
// gives the bare data tag.
QString D(std::initializer_list<const char *> keys) {
  QString g = QStringLiteral("<group_type=\"data\">");
  for (const char *k : keys)
    g += QStringLiteral("<type=\"%1\">").arg(QLatin1String(k));
  return g;
}

// Gives the shared window base its section name, title and defaults. Start makes two of these: a
// live one that writes the working copy and a preview that the editor works on.
class TTestWindow : public TformFloatingFormImageSubstance {
public:
  QString GetSection(int A_iParentID) const override { return QStringLiteral("cd_%1").arg(A_iParentID); }
  QString GetFloatingWindowName() const override { return QStringLiteral("Test"); }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
  // The restore-sizes case below expects 9 for FD, the same value as this one.
  int GetFDayDefault() const override { return 9; }
  void RestoreDefault() override {
    // The default layout is one caption row and one full-days-to-seconds row; the
    // DeleteAll/Restore test expects exactly this list as `def` in the written file.
    Layout.slLoaded = {T, D({"FD", "space", "H", "time_separator", "Min", "time_separator", "S"})};
    ResetSize();
  }
};

class LayoutEditTest : public ::testing::Test {
public:
  // A TformGlobal is created, and held by `own`, only when none exists yet, so an existing global
  // is reused and never replaced.
  void SetUp() override {
    if (!formGlobal)
      own = std::make_unique<TformGlobal>();
    oldData = formGlobal->sDataFolder;
    // The data folder points into the per-test temporary directory, so the temporary file every
    // test reads lives there and not in a real profile.
    formGlobal->sDataFolder = dir.Path();
    ASSERT_TRUE(QDir().mkpath(formGlobal->GetTmpPath()));
  }
  // Puts back the data folder, so a global that existed before the test does not keep pointing at
  // a directory that is about to be removed.
  void TearDown() override { formGlobal->sDataFolder = oldData; }

  // The working copy in the temporary file, and a preview made from it.
  void Start(const QStringList &groups, int iMode = 1) {
    // The live window writes the starting state. Left and top are 300 and 200, so after OK the
    // operations test can check that "Left" still holds 300 and was not overwritten by the
    // preview's place.
    TTestWindow live;
    live.iParentID = 7;
    live.sIniFile = dir.File(QStringLiteral("countdown.ini"));
    live.iLeft = 300;
    live.iTop = 200;
    live.Layout.slLoaded = groups;
    live.SaveToTmp();
    // The exact bytes of the working copy; the Cancel test compares the file against these byte
    // for byte.
    before = qvtest::ReadAll(formGlobal->GetTmpFilePath());
    // The old editor was initialised with the old preview, so it is destroyed before that preview
    // is replaced.
    editor.reset();
    preview = std::make_unique<TTestWindow>();
    preview->InitFloatingFormImageSubstance(7, live.sIniFile, true);
    preview->LoadFromTmp();
    editor = std::make_unique<TformFloatingFormViewEdit>();
    // iMode defaults to 1; the modes test calls Start with modes 1, 2 and 3.
    editor->Init(preview.get(), iMode);
    editor->show();
  }
  // The layout groups of the temporary file, with their key names checked.
  QStringList Groups() const {
    const TMemIniFile ini(formGlobal->GetTmpFilePath());
    QStringList g;
    int i = 0;
    // Only keys starting with "group", in any case, are counted. Each must be exactly group0,
    // group1 and so on in file order. A wrong name or a gap fails the EXPECT, but its value is
    // still collected, so the caller's list comparison still runs.
    for (const QString &key : ini.ReadSection(kSection))
      if (key.startsWith(QLatin1String("group"), Qt::CaseInsensitive)) {
        EXPECT_EQ(key, QStringLiteral("group%1").arg(i++));
        g << ini.ReadString(kSection, key, QString());
      }
    return g;
  }
  QString Key(const char *k) const {
    return TMemIniFile(formGlobal->GetTmpFilePath()).ReadString(kSection, QLatin1String(k), QStringLiteral("<none>"));
  }
  void Click(const char *button) {
    QToolButton *b = editor->Buttons.value(QLatin1String(button));
    // A failed ASSERT here returns only from Click, so the test body goes on after a missing
    // button; the final comparisons then fail instead.
    ASSERT_TRUE(b) << button;
    b->click();
  }
  // Takes (row, column), with column -1 for the whole row. Selection(), by contrast, returns
  // QPoint(column, row): after SelectPanel(1, 0) it gives QPoint(0, 1).
  QWidget *Panel(int iRow, int iColumn) const { return editor->PanelWidget(iRow, iColumn); }

  qvtest::TempDir dir;
  std::unique_ptr<TformGlobal> own;
  QString oldData;
  QByteArray before;
  std::unique_ptr<TTestWindow> preview;
  std::unique_ptr<TformFloatingFormViewEdit> editor;
};

TEST_F(LayoutEditTest, OperationsWriteTheLayoutGroups) {
  // Row 0 is a title and rows 1 and 2 are data. Each case below starts again from this state and
  // lists the groups it expects afterwards.
  const QStringList start = {T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"})};
  struct Case {
    const char *name;
    std::function<void(LayoutEditTest &)> act;
    QStringList groups;
  };
  const Case cases[] = {
      {"nothing selected: a value becomes a new last row",
       [](LayoutEditTest &t) { t.Click("btAddYYYY"); },
       {T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"}), D({"y"})}},
      {"nothing selected: a title goes to the top",
       [](LayoutEditTest &t) { t.Click("btAddTitle"); },
       {T, T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"})}},
      {"a row selected: a value is appended to it",
       [](LayoutEditTest &t) {
         // Column -1 selects row 1 as a whole, so the value is appended to the end of the row.
         t.editor->SelectPanel(1, -1);
         t.Click("btAddSS");
       },
       {T, D({"D", "space", "H", "S"}), D({"Min", "time_separator", "S"})}},
      {"an element selected: a value goes right after it",
       [](LayoutEditTest &t) {
         t.editor->SelectPanel(1, 0);
         t.Click("btAddSS");
       },
       {T, D({"D", "S", "space", "H"}), D({"Min", "time_separator", "S"})}},
      {"a title row selected: a value opens a data row after it",
       [](LayoutEditTest &t) {
         t.editor->SelectPanel(0, -1);
         t.Click("btAddFWD");
       },
       {T, D({"FWD"}), D({"D", "space", "H"}), D({"Min", "time_separator", "S"})}},
      {"a grouping panel after the selected row, then separators into it",
       [](LayoutEditTest &t) {
         t.editor->SelectPanel(1, -1);
         t.Click("btAddGroup");
         // The new grouping row becomes the selected row (-1, 2), so the separators and the value
         // clicked next are appended to it in click order.
         EXPECT_EQ(t.editor->Selection(), QPoint(-1, 2));
         t.Click("btAddDateSeparator");
         t.Click("btAddTimeSeparator");
         t.Click("btAddSpaceSeparator");
         t.Click("btAddSWM1");
       },
       {T, D({"D", "space", "H"}), D({"date_separator", "time_separator", "space", "swm"}),
        D({"Min", "time_separator", "S"})}},
      {"delete an element, then a row",
       [](LayoutEditTest &t) {
         // Row 2, element 1 is the time separator between Min and S. The button deletes it, then
         // the title row 0 goes through the method. The rows shift up, which gives the expected
         // two rows.
         t.editor->SelectPanel(2, 1);
         t.editor->btDelete->click();
         t.editor->SelectPanel(0, -1);
         t.editor->DeleteSelected();
       },
       {D({"D", "space", "H"}), D({"Min", "S"})}},
      {"move a row down and up",
       [](LayoutEditTest &t) {
         t.editor->SelectPanel(0, -1);
         // Dropping row 0 at index 3, past the last row, leaves it at row 2, because taking it out
         // first shifts the other rows up; the selection follows it to (-1, 2).
         EXPECT_TRUE(t.editor->DropSelectedAt(3, -1));
         EXPECT_EQ(t.editor->Selection(), QPoint(-1, 2));
         t.editor->SelectPanel(2, -1);
         EXPECT_TRUE(t.editor->DropSelectedAt(1, -1));
         EXPECT_FALSE(t.editor->DropSelectedAt(1, -1)); // no change is no move
         // Index 2 is the slot right below the title's own row 1, so the title would land where it
         // already is; like dropping at 1, this reports no move.
         EXPECT_FALSE(t.editor->DropSelectedAt(2, -1));
       },
       {D({"D", "space", "H"}), T, D({"Min", "time_separator", "S"})}},
      {"move an element within its row and into another row",
       [](LayoutEditTest &t) {
         t.editor->SelectPanel(1, 0);
         // Index 3 equals the row's element count, so D goes to the end: space, H, D. S is then
         // taken from row 2 (Min, time_separator, S) to the front of row 1.
         EXPECT_TRUE(t.editor->DropSelectedAt(1, 3)); // D to the end
         t.editor->SelectPanel(2, 2);
         EXPECT_TRUE(t.editor->DropSelectedAt(1, 0)); // S to the front of row 1
         EXPECT_FALSE(t.editor->DropSelectedAt(0, 0)); // not into a title row
       },
       {T, D({"S", "space", "H", "D"}), D({"Min", "time_separator"})}},
      {"the predefined set of full hours is appended",
       [](LayoutEditTest &t) {
         // In mode 1 the last item of the combo is the full-hours set, which is appended as a new
         // last row.
         t.editor->cbPredefined->setCurrentIndex(t.editor->cbPredefined->count() - 1);
         t.editor->btAddPredefined->click();
       },
       {T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"}),
        D({"FH", "time_separator", "Min", "time_separator", "S"})}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Start per case rewrites the temporary file, so the cases do not see each other's
    // edits.
    Start(start);
    c.act(*this);
    // The preview follows every change through the temporary file.
    EXPECT_EQ(preview->Layout.slLoaded, c.groups);
    editor->btOK->click();
    EXPECT_EQ(Groups(), c.groups);
    // The window's own place is kept, not the preview's.
    EXPECT_EQ(Key("Left"), QStringLiteral("300"));
    // After OK the preview is left without a parent widget.
    EXPECT_EQ(preview->parentWidget(), nullptr);
  }
}

TEST_F(LayoutEditTest, KeyboardSelectsMovesAndDeletes) {
  // The keyboard trace below: Down twice reaches row 1, Right picks D, and Ctrl+Right swaps D with
  // space, giving (1, 1). Ctrl+Down puts D at the end of row 2, index 3. Left selects S, which
  // Delete removes. Ctrl+Up then moves row 1, now space and H, above the title.
  Start({T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"})});
  QWidget *area = editor->pnEditArea;
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Down); // row 0
  QTest::keyClick(area, Qt::Key_Down); // row 1
  EXPECT_EQ(editor->Selection(), QPoint(-1, 1));
  QTest::keyClick(area, Qt::Key_Right); // D
  QTest::keyClick(area, Qt::Key_Right, Qt::ControlModifier); // D after space
  EXPECT_EQ(editor->Selection(), QPoint(1, 1));
  QTest::keyClick(area, Qt::Key_Down, Qt::ControlModifier); // D to the end of row 2
  EXPECT_EQ(editor->Selection(), QPoint(3, 2));
  QTest::keyClick(area, Qt::Key_Left);
  QTest::keyClick(area, Qt::Key_Delete); // S
  QTest::keyClick(area, Qt::Key_Up);
  QTest::keyClick(area, Qt::Key_Up, Qt::ControlModifier); // row 1 to the top
  EXPECT_EQ(editor->Selection(), QPoint(-1, 0));
  QTest::keyClick(area, Qt::Key_Escape);
  EXPECT_EQ(editor->Selection(), QPoint(-1, -1));
  EXPECT_TRUE(editor->isVisible()); // Escape unselected only
  // A palette button from the keyboard.
  QToolButton *years = editor->Buttons.value(QStringLiteral("btAddYYYY"));
  // Escape left nothing selected, so the year value opens a new last row, as in the first
  // operations case.
  years->setFocus();
  QTest::keyClick(years, Qt::Key_Space);
  editor->btOK->click();
  // Row order after the keyboard moves: the former row 1 (space, H) above the title, row 2 without
  // S but with D, and the new year row.
  EXPECT_EQ(Groups(), (QStringList{D({"space", "H"}), T, D({"Min", "time_separator", "D"}), D({"y"})}));
}

TEST_F(LayoutEditTest, MouseDragMovesElementsAndRows) {
  Start({T, D({"D", "space", "H"}), D({"Min", "time_separator", "S"})});
  QWidget *area = editor->pnEditArea;
  // Presses at (5, 5) inside `from`, moves in four equal steps toward a point given in edit-area
  // coordinates, and releases there. With a start at global (0, 0) and a target at (40, 80), the
  // moves go to (10, 20), (20, 40), (30, 60) and (40, 80). Every event goes to `from`, so each
  // point is mapped back into its coordinates.
  const auto drag = [&](QWidget *from, QPoint toInArea) {
    ASSERT_TRUE(from);
    QTest::mousePress(from, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint fromGlobal = from->mapToGlobal(QPoint(5, 5));
    const QPoint target = area->mapToGlobal(toInArea);
    for (int i = 1; i <= 4; ++i)
      QTest::mouseMove(from, from->mapFromGlobal(fromGlobal + (target - fromGlobal) * i / 4));
    QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(target));
  };
  // "S" (row 2, element 2) dropped before "H" of row 1.
  QWidget *h = Panel(1, 2);
  ASSERT_TRUE(h);
  // A point 2 px inside H's left edge at half its height, in area coordinates; dropping there puts
  // S before H.
  const QPoint hLeft = h->mapTo(area, QPoint(2, h->height() / 2));
  drag(Panel(2, 2), hLeft);
  EXPECT_EQ(preview->Layout.slLoaded.value(1), D({"D", "space", "S", "H"}));
  // S now sits at index 2 of row 1, so the selection is (2, 1).
  EXPECT_EQ(editor->Selection(), QPoint(2, 1));
  // The title row dragged below the last row.
  drag(Panel(0, -1), QPoint(5, 3 * 27 - 2));
  EXPECT_EQ(preview->Layout.slLoaded,
            (QStringList{D({"D", "space", "S", "H"}), D({"Min", "time_separator"}), T}));
  // A click without moving only selects.
  QTest::mouseClick(Panel(1, 0), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(editor->Selection(), QPoint(0, 1));
  editor->btOK->click();
  EXPECT_EQ(Groups(), (QStringList{D({"D", "space", "S", "H"}), D({"Min", "time_separator"}), T}));
}

TEST_F(LayoutEditTest, CancelLeavesTheTemporaryFileAndThePreviewAsTheyWere) {
  const QStringList start = {T, D({"D", "space", "H"})};
  Start(start);
  Click("btAddFSS");
  editor->SelectPanel(0, -1);
  editor->DeleteSelected();
  // Switching captions off also rewrites the working copy, together with the added value and the
  // deleted row.
  editor->cbShowCaptions->click();
  // Checks that the edits really reached the file, so that the equality after Cancel means a
  // restore and not a file that was never written.
  ASSERT_NE(qvtest::ReadAll(formGlobal->GetTmpFilePath()), before);
  editor->btCancel->click();
  EXPECT_EQ(qvtest::ReadAll(formGlobal->GetTmpFilePath()), before);
  EXPECT_EQ(preview->Layout.slLoaded, start);
  // Cancel also brings back the preview's caption setting and its rows.
  EXPECT_TRUE(preview->Layout.bCaptionVisible);

  // Closing the window is Cancel too.
  Start(start);
  Click("btAddTitle");
  // Closing by the window's close event gives the dialog result Rejected and restores the file the
  // same way as the Cancel button.
  editor->close();
  EXPECT_EQ(editor->result(), QDialog::Rejected);
  EXPECT_EQ(qvtest::ReadAll(formGlobal->GetTmpFilePath()), before);
}

TEST_F(LayoutEditTest, DeleteAllAndRestoreAskFirstAndNeverKeepAnEmptyLayout) {
  const QStringList start = {T, D({"y"})};
  const QStringList def = {T, D({"FD", "space", "H", "time_separator", "Min", "time_separator", "S"})};
  Start(start);
  // Cancel to the question changes nothing.
  auto seen = OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Do you want to delete all panels?"));
    m->button(QMessageBox::Cancel)->click();
  });
  editor->btDeleteAll->click();
  EXPECT_TRUE(*seen);
  EXPECT_EQ(preview->Layout.slLoaded, start);
  seen = OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Ok)->click(); });
  editor->btDeleteAll->click();
  EXPECT_TRUE(*seen);
  // The editor itself may show zero rows after Delete All, yet on OK the file gets
  // RestoreDefault's layout instead of an empty one.
  EXPECT_EQ(editor->RowCount(), 0);
  editor->btOK->click();
  EXPECT_EQ(Groups(), def);

  Start(start);
  seen = OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Do you want to restore default FloatingForm view?"));
    m->button(QMessageBox::Ok)->click();
  });
  editor->btRestore->click();
  EXPECT_TRUE(*seen);
  // Restore shows the default layout's two rows at once, before OK.
  EXPECT_EQ(editor->RowCount(), 2);
  editor->btOK->click();
  EXPECT_EQ(Groups(), def);
}

TEST_F(LayoutEditTest, CaptionsNumbersAndSeparatorsReachTheWindow) {
  Start({T, D({"FD", "space", "H"})});
  // Set after Start, so the preview has ":" as its system separator before the dialog opens.
  preview->Layout.sSystemTimeSeparator = QStringLiteral(":");
  auto seen = OnModal<TformFloatingFormEditCaptionSize>([](TformFloatingFormEditCaptionSize *d) {
    // Opened from the number summary, the dialog starts on page 1; opened from btEditCaptions
    // below, it starts on page 0.
    EXPECT_EQ(d->pcMain->currentIndex(), 1);
    d->rbFillSpace->click();
    d->seWidth[size_t(TDataKey::FD)]->setValue(12);
    d->edCaption[size_t(TDataKey::Y)]->setText(QStringLiteral("JAHRE"));
    d->rbBottom->click();
    d->rbTimeCustom->click();
    // Only after choosing the custom time separator is its edit field enabled.
    EXPECT_TRUE(d->edTimeCustom->isEnabled());
    d->edTimeCustom->setText(QStringLiteral("h"));
    d->btOK->click();
  });
  editor->lbNumberSummary->click();
  EXPECT_TRUE(*seen);
  EXPECT_EQ(editor->lbNumberSummary->text(), QStringLiteral("Complete numbers with space"));
  EXPECT_EQ(editor->lbCaptionSummary->text(), QStringLiteral("at the bottom"));
  // The preview shows the new widths at once (a wider window).
  const int wide = preview->width();
  // "Show captions" off: the caption summary goes, the preview shrinks.
  editor->cbShowCaptions->click();
  EXPECT_FALSE(editor->lbCaptionSummary->isVisible());
  EXPECT_LT(preview->height(), 200);
  EXPECT_GT(wide, 0);
  editor->btOK->click();
  // Space fill gives " ", captions at the bottom give CaptionTop 0, and a custom separator gives
  // TimeSystem 0 with TimeSeparator "h".
  EXPECT_EQ(Key("FILL_NUMBER_WITH"), QStringLiteral(" "));
  EXPECT_EQ(Key("WIDTH_FD"), QStringLiteral("12"));
  EXPECT_EQ(Key("CAPTION_Y"), QStringLiteral("JAHRE"));
  EXPECT_EQ(Key("CaptionTop"), QStringLiteral("0"));
  EXPECT_EQ(Key("CaptionVisible"), QStringLiteral("0"));
  EXPECT_EQ(Key("TimeSystem"), QStringLiteral("0"));
  EXPECT_EQ(Key("TimeSeparator"), QStringLiteral("h"));

  // "Zero" stores "0" (the default, so the key goes); Restore gives the kind's widths.
  Start({T, D({"FD"})});
  seen = OnModal<TformFloatingFormEditCaptionSize>([](TformFloatingFormEditCaptionSize *d) {
    EXPECT_EQ(d->pcMain->currentIndex(), 0);
    d->rbFillSpace->click();
    // Sample of the space fill for the value 7: the number is padded with spaces inside the
    // brackets.
    EXPECT_EQ(d->lbFillSample->text(), QStringLiteral("[  7]"));
    d->rbFillZero->click();
    d->pcMain->setCurrentIndex(1);
    auto q = OnModal<QMessageBox>([](QMessageBox *m) {
      EXPECT_EQ(m->text(), QStringLiteral("Do you want to restore default data size?"));
      m->button(QMessageBox::Ok)->click();
    });
    d->btRestoreSizes->click();
    EXPECT_TRUE(*q);
    // Restore sizes gives FD 9, FH 6 and FWH 4; the written WIDTH_FD then equals the default and
    // its key goes.
    EXPECT_EQ(d->seWidth[size_t(TDataKey::FD)]->value(), 9);
    EXPECT_EQ(d->seWidth[size_t(TDataKey::FH)]->value(), 6);
    EXPECT_EQ(d->seWidth[size_t(TDataKey::FWH)]->value(), 4);
    // `q` is reused for the second question, and its flag is not checked.
    q = OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Ok)->click(); });
    d->btRestoreCaptions->click();
    EXPECT_EQ(d->edCaption[size_t(TDataKey::Y)]->text(), QStringLiteral("YEAR"));
    d->btOK->click();
  });
  editor->btEditCaptions->click();
  EXPECT_TRUE(*seen);
  editor->btOK->click();
  EXPECT_EQ(Key("FILL_NUMBER_WITH"), QStringLiteral("<none>"));
  EXPECT_EQ(Key("WIDTH_FD"), QStringLiteral("<none>"));
  EXPECT_EQ(Key("CAPTION_Y"), QStringLiteral("<none>"));
}

TEST_F(LayoutEditTest, ModesOfferTheirPalettesSetsAndRows) {
  struct Case {
    int iMode;
    bool bClockPalette, bWorkDays, bWorkHours, bFullValues;
    QString firstSet;
  };
  const Case cases[] = {
      {1, false, true, true, true, "Year/Month/Day Hour:Min:Sec"},
      {2, true, false, false, false, "hh:mm"},
      {3, false, false, true, true, "Year/Month/Day Hour:Min:Sec"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.iMode);
    Start({T, D({"y"})}, c.iMode);
    // Palette page 1 is used only in mode 2; the other modes show page 0.
    EXPECT_EQ(editor->pcPalette->currentIndex(), c.bClockPalette ? 1 : 0);
    EXPECT_EQ(editor->Buttons.value(QStringLiteral("btAddFWD"))->isVisibleTo(editor.get()),
              c.bWorkDays && !c.bClockPalette);
    EXPECT_EQ(editor->Buttons.value(QStringLiteral("btAddSWM"))->isVisibleTo(editor.get()),
              c.bWorkDays && !c.bClockPalette);
    EXPECT_EQ(editor->Buttons.value(QStringLiteral("btAddFWH"))->isVisibleTo(editor.get()),
              c.bWorkHours && !c.bClockPalette);
    EXPECT_EQ(editor->Buttons.value(QStringLiteral("btAddAMPM"))->isVisibleTo(editor.get()), c.bClockPalette);
    EXPECT_EQ(editor->lbLegend->text().contains(QStringLiteral("F.WD")), c.bWorkDays);
    // PredefinedSets is static and depends on the mode only. Item 0 of the countdown sets is the
    // caption row itself, and the combo starts on item 1.
    const auto sets = TformFloatingFormViewEdit::PredefinedSets(c.iMode);
    EXPECT_EQ(sets.value(1).first, c.firstSet);
    EXPECT_EQ(editor->cbPredefined->count(), sets.size());
    EXPECT_EQ(editor->cbPredefined->currentIndex(), 1);
    // The companion dialog shows the rows of the mode.
    TformFloatingFormEditCaptionSize d;
    // A dialog made apart from the editor; only which rows are hidden in each mode is checked.
    d.Init(preview.get(), 2, c.iMode);
    EXPECT_EQ(!d.seWidth[size_t(TDataKey::FWD)]->isHidden(), c.bWorkDays);
    // SWM width and FWH caption rows exist only in mode 1, while the seconds caption shows in
    // every mode.
    EXPECT_EQ(!d.seWidth[size_t(TDataKey::SWM)]->isHidden(), c.iMode == 1);
    EXPECT_EQ(!d.edCaption[size_t(TDataKey::FM)]->isHidden(), c.bFullValues);
    EXPECT_EQ(!d.edCaption[size_t(TDataKey::FWH)]->isHidden(), c.iMode == 1);
    EXPECT_FALSE(d.edCaption[size_t(TDataKey::S)]->isHidden());
    editor->btCancel->click();
  }
  // Clock sets follow their item text, whatever separators the system writes.
  const auto clock = TformFloatingFormViewEdit::PredefinedSets(2);
  // Finds a clock set by its exact item text and returns its group, or an empty string when no
  // item matches.
  const auto set = [&](const char *item) {
    for (const auto &[text, group] : clock)
      if (text == QLatin1String(item))
        return group;
    return QString();
  };
  EXPECT_EQ(set("mm/dd/yyyy"), D({"M", "date_separator", "D", "date_separator", "y"}));
  EXPECT_EQ(set("dd/mm hh:mm:ss am-pm"),
            D({"D", "date_separator", "M", "space", "H", "time_separator", "Min", "time_separator", "S", "ampm"}));
  // Mode 2 offers 22 sets and mode 1 offers 7; item 4 of mode 1 starts with FW and DW.
  EXPECT_EQ(clock.size(), 22);
  const auto countdown = TformFloatingFormViewEdit::PredefinedSets(1);
  ASSERT_EQ(countdown.size(), 7);
  EXPECT_EQ(countdown.at(4).second,
            D({"FW", "date_separator", "DW", "space", "H", "time_separator", "Min", "time_separator", "S"}));
  EXPECT_EQ(countdown.at(0).second, T);
}

} // namespace
