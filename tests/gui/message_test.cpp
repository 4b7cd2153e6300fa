/*
 * Exercises the reminder's message window from the outside: its ini section, the colour
 * conversions, where it opens and snaps, the requests its buttons, menu entries and keys send
 * back, the preview, flashing, freeing, and the shared list of open windows. Most cases run on the
 * MessageWindow fixture. The fixture points the program and data folders into a temporary
 * directory, installs one monitor with a known work area and freezes the clock, so positions and
 * snooze instants can be compared exactly. Each window comes from NewForm, whose callback records
 * each request in order as an integer operation and its data. TearDown destroys whatever windows
 * are still alive.
 */
#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/commandmessages.h"
#include "app/ui/mainwindow.h"
#include "app/ui/services.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messageappearance.h"
#include "objects/reminder/ui/messagelist.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/remindin.h"
#include "settings/optionsdata.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// One recorded callback call. The command is stored as its integer value so whole sequences can be
// compared with plain vectors of ints.
struct TRequest {
  int iOperation;
  // The double that came with the command. For the snooze requests it is an instant in days, so
  // one minute is 1/1440.
  double rData;
};


// Runs the posted events and the deferred deletions.
void Flush() {
  // Runs the queued events first, so anything they post for deletion is queued before the deferred
  // deletions are delivered.
  QCoreApplication::processEvents();
  // processEvents alone does not deliver DeferredDelete events, so a window released with
  // deleteLater would otherwise outlive the test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Collects log lines, built with Plain, for the life of a test so a test can ask for a line by its
// prefix.
struct TMessageLog : qvtest::TLogCapture {
  TMessageLog() : qvtest::TLogCapture(Plain) {}
};

// A screen of 1920 x 1080 whose work area leaves a panel on the left and at
// the top and bottom.
const QRect rectWorkArea(100, 50, 1600, 900);

// Fixture shared by the window tests. Members are built in declaration order, so the fake clock
// exists before scopedClock installs it. On destruction scopedClock goes first, and the global
// state outlives the windows that TearDown deletes.
class MessageWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // Both folders live inside the temporary directory, so ini files, pictures and the temporary
    // editor file never touch a real installation.
    global.sProgramFolder = dir.Path() + QStringLiteral("prog/");
    global.sDataFolder = dir.Path() + QStringLiteral("data/");
    QDir().mkpath(global.sProgramFolder + QStringLiteral("MessageImages"));
    // The folder of the editors' temporary file must exist before any test writes to it through
    // TMemIniFile.
    QDir().mkpath(global.GetTmpPath());
    // A single 1920 x 1080 monitor whose work area is rectWorkArea. Every expected position below
    // is computed from that rectangle: right edge 1700, bottom 950.
    global.Monitors.Rebuild({TScreenArea{1, QRect(0, 0, 1920, 1080), rectWorkArea}});
    // Freezes local time, a quarter second past the hour, so Now() and the title's time text are
    // the same on every run and snooze instants can be checked to 1e-9.
    clock.SetLocal(qv::EncodeDateTime(2024, 3, 5, 10, 0, 0, 250));
    // Every window in the test reads and writes this one reminder ini file.
    sIni = global.GetReminderIni();
  }
  void TearDown() override {
    // The QPointer turns into null once a window has been deleted elsewhere, for example by the
    // main window or a deferred deletion. Deleting that null is a no-op, so no window is freed
    // twice.
    for (const QPointer<TformMessage> &f : forms)
      delete f.data();
    // Delivers any deleteLater still pending from the test body before the fixture's globals are
    // torn down.
    Flush();
  }

  // Builds a window for reminder id iID and registers it for cleanup. With bCallback false it gets
  // an empty callback, which models a window that has no reminder behind it.
  TformMessage *NewForm(int iID = 7, bool bCallback = true) {
    auto *form = new TformMessage;
    forms.emplace_back(form);
    TMessageCallBack callback;
    // The callback captures this and form, so it must not outlive the fixture. That holds because
    // TearDown deletes every window.
    if (bCallback)
      callback = [this, form](TMessageCommand Command, double rData) {
        const int iOperation = int(Command);
        requests.push_back({iOperation, rData});
        // The reminder lets its window go when it has closed.
        if (Command == TMessageCommand::Closed && bFreeOnClosed)
          FreeMessageForm(form);
      };
    // Init reads section "msg_<id>" of sIni. The callback is in place from the start, so requests
    // raised while the window opens are recorded too.
    form->Init(iID, sIni, callback);
    return form;
  }
  // Drops the data of each request, leaving only the order of the operations that tests compare.
  std::vector<int> Operations() const {
    std::vector<int> ops;
    for (const TRequest &r : requests)
      ops.push_back(r.iOperation);
    return ops;
  }
  // Placement, stay-on-top and transparency are read from these shared options, so a test sets
  // them before the windows it affects are created or refreshed.
  TOptionsData &Options() { return *global.OptionsData; }

  qvtest::TempDir dir;
  TformGlobal global;
  qv::TFakeClock clock;
  // Routes the code's clock reads to the fake clock for the lifetime of the fixture.
  qv::TScopedClock scopedClock{&clock};
  QString sIni;
  // Weak pointers, so windows deleted during a test leave null entries instead of dangling ones.
  std::vector<QPointer<TformMessage>> forms;
  std::vector<TRequest> requests;
  // Set by a test to make the default callback free the window when it reports that it has closed,
  // the way a reminder would.
  bool bFreeOnClosed = false;
};

} // namespace

// --- colours and the appearance section ---------------------------------------------------------

TEST(MessageColors, NamesAndNumbersReadAndWrite) {
  // One row per input text. sWritten is the text ColorToString gives back for the value read,
  // which shows the write-back form: names kept for the named system colours, "$" with eight
  // upper-case hex digits for everything else.
  struct {
    const char *sText;
    bool bValid;
    TColorValue iValue;
    const char *sWritten;
  } cases[] = {
      {"clRed", true, 0x000000FF, "$000000FF"},
      {"$00FF8000", true, 0x00FF8000, "$00FF8000"},
      {"$00ff8000", true, 0x00FF8000, "$00FF8000"},
      {"clBtnFace", true, qvcolor::clBtnFace, "clBtnFace"},
      {"CLACTIVECAPTION", true, qvcolor::clActiveCaption, "clActiveCaption"},
      {"clCaptionText", true, qvcolor::clCaptionText, "clCaptionText"},
      {"clBtnText", true, qvcolor::clBtnText, "clBtnText"},
      {"clWindow", true, qvcolor::clWindow, "clWindow"},
      {"clWindowText", true, qvcolor::clWindowText, "clWindowText"},
      {"clInfoBk", true, 0x80000018, "clInfoBk"},
      {"-2147483633", true, qvcolor::clBtnFace, "clBtnFace"}, // a system colour in decimal
      {"$8000000F", true, qvcolor::clBtnFace, "clBtnFace"},
      {"16744448", true, 0x00FF8000, "$00FF8000"},
      {"0x000000FF", true, 0x000000FF, "$000000FF"},
      {"$1FFFFFFF", true, 0x00FFFFFF, "$00FFFFFF"}, // special values keep their colour part
      {"$80000019", false, 0, nullptr},            // a system index without a name
      {"clNoSuchColour", false, 0, nullptr},
      {"", false, 0, nullptr},
      {"$", false, 0, nullptr},
      {"red", false, 0, nullptr},
  };
  // Each row reads its text, checks success, and on success checks the value and the text written
  // for it. For example "16744448" is decimal for 0x00FF8000 and comes back as "$00FF8000".
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sText);
    // A sentinel start value, so a failed read can be shown to leave the target untouched.
    TColorValue v = 0x123456;
    // "-2147483633" is the signed 32-bit reading of the same bits as "$8000000F", which is why
    // both rows give clBtnFace.
    EXPECT_EQ(StringToColor(QString::fromLatin1(c.sText), v), c.bValid);
    if (!c.bValid) {
      EXPECT_EQ(v, 0x123456u) << "a failed read leaves the colour";
      continue;
    }
    EXPECT_EQ(v, c.iValue);
    // Round trip: the text written for a value differs from the text read whenever the input was
    // lower case, decimal, "0x" or "clRed".
    EXPECT_EQ(ColorToString(v), QString::fromLatin1(c.sWritten));
  }
  // Fixed colours are blue, green, red from the high byte down.
  EXPECT_EQ(ColorToQColor(0x00FF8000, QPalette()), QColor(0x00, 0x80, 0xFF));
  // The reverse conversion packs the components back into the same layout: red 0xFF goes to the
  // low byte and blue 0x00 to the high byte.
  EXPECT_EQ(ColorFromQColor(QColor(0x00, 0x80, 0xFF)), 0x00FF8000u);
  // System colours follow the palette.
  QPalette pal;
  pal.setColor(QPalette::Button, QColor(1, 2, 3));
  pal.setColor(QPalette::Base, QColor(4, 5, 6));
  // A system colour is not a fixed RGB value; it resolves through the QPalette passed in, so the
  // same value gives different colours under different palettes.
  EXPECT_EQ(ColorToQColor(qvcolor::clBtnFace, pal), QColor(1, 2, 3));
  EXPECT_EQ(ColorToQColor(qvcolor::clWindow, pal), QColor(4, 5, 6));
}

// Reads a section written by hand, with odd key case, a bad colour and a relative picture path,
// checks both the stored look and what the widgets show, and then saves, copies and erases it.
TEST_F(MessageWindow, HandWrittenSectionReadsAndWritesBack) {
  // bell.png is never created, so loading the picture must log this level-0 line. Declaring it
  // keeps the test from failing on that log line.
  qvtest::ExpectLevel0(QStringLiteral("TformMessage.LoadPicture: cannot load the picture"));
  qvtest::WriteAll(sIni, "[7]\r\nOrderID=0\r\n"
                         "[msg_7]\r\n"
                         "Title_Bar_Color=clRed\r\n"
                         "Message_Title_showTime=0\r\n"
                         "Message_Title_Text=Tea time\r\n"
                         "Message_Title_Font_Size=11\r\n"
                         "Message_Title_Alignment=2\r\n"
                         "Message_Title_Font_Bold=1\r\n"
                         "Message_Background_Color=$00FF8000\r\n"
                         "Message_Border_Color=garbage\r\n"
                         "Message_Image=..\\MessageImages\\bell.png\r\n"
                         "Message_Text_Font_Color=clHighlight\r\n"
                         "Message_Text_Alignment=1\r\n"
                         "Snooze_Button_Font_Color=$000000FF\r\n"
                         "Width=320\r\nHeight=150\r\nLeft=300\r\nTop=200\r\n");
  // Reading happens inside Init, so every field is already set when NewForm returns.
  TformMessage *form = NewForm(7);
  const TMessageAppearance &a = form->Appearance();
  EXPECT_EQ(a.iTitleBarColor, 0x000000FFu);
  EXPECT_FALSE(form->bShowTime);
  EXPECT_EQ(form->sCaption, QStringLiteral("Tea time"));
  EXPECT_EQ(a.TitleFont.iSize, 11);
  EXPECT_EQ(a.TitleFont.iAlignment, 2);
  EXPECT_TRUE(a.TitleFont.bBold);
  EXPECT_FALSE(a.TitleFont.bItalic);
  EXPECT_EQ(a.iBackgroundColor, 0x00FF8000u);
  // "garbage" fails StringToColor, so the key falls back to its own default rather than to zero.
  EXPECT_EQ(a.iBorderColor, qvcolor::clBtnFace) << "an unreadable colour takes the default";
  // The backslash path is resolved against the program folder: "..\MessageImages\bell.png" becomes
  // <program folder>MessageImages/bell.png. Save writes it back in the original relative form.
  EXPECT_EQ(form->sImagePath, global.sProgramFolder + QStringLiteral("MessageImages/bell.png"));
  EXPECT_EQ(a.TextFont.iColor, qvcolor::clHighlight);
  EXPECT_EQ(a.iSnoozeButtonFontColor, 0x000000FFu);
  EXPECT_EQ(a.iCloseButtonColor, qvcolor::clBtnFace);
  EXPECT_EQ(a.TitleFont.iColor, qvcolor::clCaptionText);
  // Size and position come straight from Width, Height, Left and Top. Left 300 lies on the
  // monitor, so the placement option is not consulted.
  EXPECT_EQ(form->size(), QSize(320, 150));
  EXPECT_EQ(form->pos(), QPoint(300, 200));

  // What the window shows.
  EXPECT_EQ(form->pnTitle->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_EQ(form->pnText->palette().color(QPalette::Window), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(form->lbMessage->palette().color(QPalette::WindowText),
            QApplication::palette().color(QPalette::Highlight));
  EXPECT_TRUE(form->lbTitle->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(form->lbMessage->alignment() & Qt::AlignRight);
  EXPECT_TRUE(form->lbTitle->font().bold());
  // No size is stored for the snooze button's font; it follows the title font's 11.
  EXPECT_EQ(form->btSnooze->font().pointSize(), 11) << "the snooze button takes the title size";
  EXPECT_EQ(form->lbTitle->text(), QStringLiteral("Tea time"));

  // Written back under another id: the listed system colours by name, all
  // others as "$" numbers, the picture abbreviated, every key present.
  form->Save(sIni, 9);
  // The saved file is searched as text. "Message_Title_ShowTime" is written with a capital S even
  // though the hand-written key used a lower one, and clRed is written as "$000000FF" because only
  // the listed system colours keep a name.
  const QString sText = QString::fromUtf8(qvtest::ReadAll(sIni));
  for (const char *sLine :
       {"Title_Bar_Color=$000000FF", "Message_Title_ShowTime=0", "Message_Title_Text=Tea time",
        "Message_Title_Font_Color=clCaptionText", "Menu_Button_Color=clBtnFace",
        "Menu_Button_Font_Color=clBtnText", "Close_Button_Color=clBtnFace",
        "Close_Button_Font_Color=clBtnText", "Message_Border_Color=clBtnFace",
        "Message_Background_Color=$00FF8000", "Message_Image=..\\MessageImages\\bell.png",
        "Message_Text_Font_Color=clHighlight", "Snooze_Button_Color=clBtnFace",
        "Snooze_Button_Font_Color=$000000FF", "More_Button_Font_Color=clWindowText",
        "Height=150", "Width=320", "Left=300", "Top=200"})
    EXPECT_TRUE(sText.contains(QString::fromLatin1(sLine))) << sLine;
  // Saving under another id also makes that id the window's parent from then on, which is what
  // later calls to SaveToTmp and Erase use.
  EXPECT_EQ(form->iParentID, 9);

  TformMessage *copy = NewForm(9);
  // A second window that reads section msg_9 gets the identical appearance, so nothing is lost in
  // a save-and-read round trip.
  EXPECT_EQ(copy->Appearance(), form->Appearance());

  // The editors' temporary file carries the same section; Erase removes it.
  form->SaveToTmp();
  {
    // Scoped so the TMemIniFile is gone before LoadFromTmp reads the file again.
    const TMemIniFile tmp(global.GetTmpFilePath());
    EXPECT_EQ(tmp.ReadString(QStringLiteral("msg_9"), QStringLiteral("Title_Bar_Color"), {}),
              QStringLiteral("$000000FF"));
  }
  // LoadFromTmp reads the section of the parent id, so the copy is pointed at 9 first.
  copy->iParentID = 9;
  copy->LoadFromTmp();
  EXPECT_EQ(copy->Appearance(), form->Appearance());
  // Clears the section from the temporary file. Erase then removes it from the reminder ini; the
  // checks below show both are gone while msg_7 is untouched.
  form->DeleteFromTmp();
  form->Erase();
  EXPECT_FALSE(TMemIniFile(global.GetTmpFilePath()).SectionExists(QStringLiteral("msg_9")));
  EXPECT_FALSE(TMemIniFile(sIni).SectionExists(QStringLiteral("msg_9")));
  EXPECT_TRUE(TMemIniFile(sIni).SectionExists(QStringLiteral("msg_7")));
}

// A reminder with no section at all gets the defaults listed here; the size 298 x 138 is the one
// the placement tests build on.
TEST_F(MessageWindow, MissingSectionGivesTheDefaults) {
  TformMessage *form = NewForm(3);
  const TMessageAppearance &a = form->Appearance();
  // -1000 means that no position is stored, so the placement option decides where the window
  // opens. msg_2 in a later test shows a stored -1000 gets the same treatment.
  EXPECT_EQ(a.iLeft, -1000);
  EXPECT_EQ(a.iTitleBarColor, qvcolor::clActiveCaption);
  EXPECT_EQ(a.TitleFont.iColor, qvcolor::clCaptionText);
  EXPECT_EQ(a.iBackgroundColor, qvcolor::clWindow);
  EXPECT_EQ(a.TextFont.iColor, qvcolor::clWindowText);
  EXPECT_EQ(a.iSnoozeButtonFontColor, qvcolor::clWindowText);
  EXPECT_TRUE(form->bShowTime);
  EXPECT_TRUE(form->sCaption.isEmpty());
  EXPECT_TRUE(form->sImagePath.isEmpty());
  EXPECT_EQ(form->size(), QSize(298, 138));
}

// --- placement and dragging -----------------------------------------------------------------------

TEST_F(MessageWindow, WithoutPositionTheOptionPlacesTheWindow) {
  // With no stored position, each placement type puts a 298 x 138 window on rectWorkArea. Type 0
  // centres it: x = 100 + (1600 - 298) / 2 = 751, y = 50 + (900 - 138) / 2 = 431. Types 1 to 4 use
  // the corners with a 15 pixel margin, so type 4 gives (1700 - 15 - 298, 950 - 15 - 138) = (1387,
  // 797).
  const QSize size(298, 138);
  const struct {
    int iType;
    QPoint pos;
  } cases[] = {
      {0, QPoint(100 + (1600 - 298) / 2, 50 + (900 - 138) / 2)},
      {1, QPoint(115, 65)},
      {2, QPoint(115, 950 - 15 - 138)},
      {3, QPoint(1700 - 15 - 298, 65)},
      {4, QPoint(1700 - 15 - 298, 950 - 15 - 138)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.iType);
    Options().iMsgPositionType = c.iType;
    // The free function is checked first, then a window opened under the same option must land on
    // exactly the same point.
    EXPECT_EQ(MessagePositionOnWorkArea(rectWorkArea, size, c.iType), c.pos);
    // Each type gets its own id, so no window reads a section written by another.
    TformMessage *form = NewForm(20 + c.iType);
    ASSERT_EQ(form->size(), size);
    EXPECT_EQ(form->pos(), c.pos);
  }
}

// Stored coordinates are used only when they place the window on a monitor. msg_1 at (400, 300)
// qualifies; msg_2 has the "no position" Top and msg_3 lies right of the only monitor, so both
// fall back to type 4, the bottom-right corner.
TEST_F(MessageWindow, StoredPositionIsUsedWhileItLiesOnAMonitor) {
  Options().iMsgPositionType = 4;
  TMemIniFile ini(sIni);
  ini.WriteInteger(QStringLiteral("msg_1"), QStringLiteral("Left"), 400);
  ini.WriteInteger(QStringLiteral("msg_1"), QStringLiteral("Top"), 300);
  ini.WriteInteger(QStringLiteral("msg_2"), QStringLiteral("Left"), 400);
  ini.WriteInteger(QStringLiteral("msg_2"), QStringLiteral("Top"), -1000);
  // A monitor that is gone: the window would open where nobody can see it.
  ini.WriteInteger(QStringLiteral("msg_3"), QStringLiteral("Left"), 5000);
  ini.WriteInteger(QStringLiteral("msg_3"), QStringLiteral("Top"), 300);
  ini.UpdateFile();
  // The type 4 corner for a 298 x 138 window: (1387, 797).
  const QPoint corner(1700 - 15 - 298, 950 - 15 - 138);
  TformMessage *form = NewForm(1);
  EXPECT_EQ(form->pos(), QPoint(400, 300));
  EXPECT_EQ(NewForm(2)->pos(), corner);
  EXPECT_EQ(NewForm(3)->pos(), corner);

  // A new look without a position (a scheme from the editor) leaves an open
  // window where it is.
  form->Display(QStringLiteral("Open"));
  TMemIniFile tmp(global.GetTmpFilePath());
  tmp.WriteString(QStringLiteral("msg_1"), QStringLiteral("Title_Bar_Color"), QStringLiteral("clNavy"));
  tmp.UpdateFile();
  // The temporary section has a colour but no position, so only the look changes and the open
  // window is not moved.
  form->LoadFromTmp();
  EXPECT_EQ(form->Appearance().iTitleBarColor, 0x800000u);
  // The window stays at its stored (400, 300) instead of jumping to the placement corner.
  EXPECT_EQ(form->pos(), QPoint(400, 300));
}

// SnapToWorkArea returns the top-left a window should take. Edges close enough to the work area's
// edges are pulled onto them; a window already past an edge is pulled back inside. Note the gap
// that still snaps differs between the horizontal and vertical cases listed.
TEST(MessageSnap, EdgesWithinRangeCatchTheWindow) {
  const QRect wa(100, 50, 1600, 900); // right boundary 1700, bottom 950
  const struct {
    QRect window;
    QPoint expected;
  } cases[] = {
      {QRect(108, 400, 300, 100), QPoint(100, 400)},   // 8 from the left: at the edge
      {QRect(90, 400, 300, 100), QPoint(100, 400)},    // 10 beyond the left edge
      {QRect(111, 400, 300, 100), QPoint(111, 400)},   // 11: free
      {QRect(1392, 400, 300, 100), QPoint(1400, 400)}, // 8 from the right
      {QRect(500, 54, 300, 100), QPoint(500, 50)},     // 4 from the top
      {QRect(500, 56, 300, 100), QPoint(500, 56)},     // 6 from the top: free
      {QRect(500, 845, 300, 100), QPoint(500, 850)},   // 5 from the bottom
      {QRect(500, 843, 300, 100), QPoint(500, 843)},   // 7 from the bottom: free
      // Both edges of a pair in range: right and bottom win.
      {QRect(102, 52, 1595, 895), QPoint(105, 55)},
  };
  // The last row has all four edges in range: left and top 2 away, right 1697 and bottom 947 each
  // 3 away. Right and bottom win, giving x = 1700 - 1595 = 105 and y = 950 - 895 = 55.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.window.topLeft().x());
    EXPECT_EQ(SnapToWorkArea(c.window, wa), c.expected);
  }
}

// Follows one drag through mouse events sent straight to the window's panels, checking the grab
// offset, the snap on each move and the end of the drag on release.
TEST_F(MessageWindow, DraggingByTheTitleBarSnapsToTheWorkArea) {
  TformMessage *form = NewForm();
  // Positioned before Display, so the global points below map to known spots inside the window.
  form->move(500, 400);
  form->Display(QStringLiteral("Drag me"));
  ASSERT_TRUE(form->isVisible());
  // Builds a mouse event at a global point and converts it into the target's local coordinates. A
  // press or release names the left button as the one that changed; a move names none and lists
  // the held buttons.
  auto send = [](QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, local, local, QPointF(global),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
  };
  // Grab the title bar 10, 5 inside the window and drag the window to 8
  // pixels from the left edge and 30 from the top.
  send(form->pnTitle, QEvent::MouseButtonPress, QPoint(510, 405), Qt::LeftButton);
  // The grab offset is the press point minus the window's top-left: (510 - 500, 405 - 400).
  EXPECT_EQ(QPoint(form->iPrevX, form->iPrevY), QPoint(10, 5));
  send(form->pnTitle, QEvent::MouseMove, QPoint(118, 85), Qt::LeftButton);
  // The move asks for (118 - 10, 85 - 5) = (108, 80). That is 8 from the left edge, so x snaps to
  // 100; 80 is 30 below the top, so y stays.
  EXPECT_EQ(form->pos(), QPoint(100, 80));
  // The main area drags too; a move without the button does nothing.
  send(form->pnMain, QEvent::MouseMove, QPoint(400, 300), Qt::NoButton);
  EXPECT_EQ(form->pos(), QPoint(100, 80));
  // With the button held, (410 - 10, 59 - 5) = (400, 54), which snaps up to the top at 50.
  send(form->pnMain, QEvent::MouseMove, QPoint(410, 59), Qt::LeftButton);
  EXPECT_EQ(form->pos(), QPoint(400, 50)) << "4 pixels from the top";
  send(form->pnMain, QEvent::MouseButtonRelease, QPoint(410, 59), Qt::NoButton);
  // Release sets the stored offset to -1, which is what stops the following move from dragging.
  EXPECT_EQ(form->iPrevX, -1);
  send(form->pnMain, QEvent::MouseMove, QPoint(700, 700), Qt::LeftButton);
  EXPECT_EQ(form->pos(), QPoint(400, 50)) << "no drag after the release";
}

// --- requests to the reminder -----------------------------------------------------------------------

TEST_F(MessageWindow, ButtonsAndMenuEntriesSendTheirRequests) {
  // Read once under the frozen clock. Every snooze instant below is this value plus the delay in
  // days.
  const double rNow = qv::Now();
  const struct {
    const char *sName;
    // The action performs one user step on a freshly displayed window. ops is the full request
    // sequence expected from it. bStaysOpen says whether the window is still visible afterwards.
    std::function<void(TformMessage *)> act;
    std::vector<int> ops;
    double rSnoozeMinutes; // < 0: no snooze
    bool bStaysOpen;
  } cases[] = {
      {"Snooze 5 min", [](TformMessage *f) { f->btSnooze->click(); }, {4, 5, 10}, 5, false},
      {"5", [](TformMessage *f) { f->mnRemindIn5->trigger(); }, {4, 5, 10}, 5, false},
      {"15", [](TformMessage *f) { f->mnRemindIn15->trigger(); }, {4, 5, 10}, 15, false},
      {"30", [](TformMessage *f) { f->mnRemindIn30->trigger(); }, {4, 5, 10}, 30, false},
      {"60", [](TformMessage *f) { f->mnRemindIn60->trigger(); }, {4, 5, 10}, 60, false},
      {"1 day", [](TformMessage *f) { f->mnRemindIn1440->trigger(); }, {4, 5, 10}, 1440, false},
      {"Edit", [](TformMessage *f) { f->mnEdit->trigger(); }, {1}, -1, true},
      {"History", [](TformMessage *f) { f->mnHistory->trigger(); }, {3}, -1, true},
      {"Disable Reminder", [](TformMessage *f) { f->mnDisableReminder->trigger(); }, {2, 5, 10}, -1, false},
      {"Disable Message", [](TformMessage *f) { f->mnDisableMessage->trigger(); }, {7, 5, 10}, -1, false},
      {"Delete Reminder", [](TformMessage *f) { f->mnDeleteReminder->trigger(); }, {11, 5, 10}, -1, false},
      {"Close", [](TformMessage *f) { f->mnClose->trigger(); }, {5, 10}, -1, false},
      {"X", [](TformMessage *f) { f->btClose->click(); }, {5, 10}, -1, false},
  };
  // Each snooze entry yields the same three requests, and closing on its own yields the last two
  // of them. Edit and History send one request and leave the window open.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sName);
    // Cleared per case, so each case sees only its own requests.
    requests.clear();
    TformMessage *form = NewForm();
    form->Display(QStringLiteral("Tea"));
    c.act(form);
    EXPECT_EQ(Operations(), c.ops);
    if (c.rSnoozeMinutes >= 0) {
      ASSERT_FALSE(requests.empty());
      // The first request of a snooze carries the instant. For 15 minutes that is rNow + 15 / 1440
      // = rNow + 0.0104 days.
      EXPECT_NEAR(requests[0].rData, rNow + c.rSnoozeMinutes / 1440.0, 1e-9);
    }
    EXPECT_EQ(form->isVisible(), c.bStaysOpen);
    // Deleted at once so a case's window cannot receive anything meant for the next one; TearDown
    // then finds a null pointer.
    delete form;
  }
  // So "Remind in 1 day" at 10:00:00.250 asks for the next day at 10:00:00.250.
  EXPECT_NEAR(rNow + 1, qv::EncodeDateTime(2024, 3, 6, 10, 0, 0, 250), 1e-9);
  // The menus hold their entries in order, the hidden ones hidden.
  TformMessage *form = NewForm();
  // pmMore's default action is the five-minute entry, and the message menu entry opens pmMain as
  // its submenu.
  EXPECT_EQ(form->pmMore->defaultAction(), form->mnRemindIn5);
  EXPECT_EQ(form->mnMessageMenu->menu(), form->pmMain);
  EXPECT_FALSE(form->mnRemindInHidden->isVisible());
  EXPECT_FALSE(form->mnEditMessage->isVisible());
  EXPECT_FALSE(form->mnHistory->isVisible());
  EXPECT_EQ(form->mnDisableReminder->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
  EXPECT_EQ(form->mnDisableMessage->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
  EXPECT_EQ(form->mnDeleteReminder->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
}

// Closing must write the window's position to its section before the callback runs, so even the
// first request after the click can read the new Left from disk.
TEST_F(MessageWindow, ClosingSavesThePositionFirst) {
  TformMessage *form = NewForm(5);
  form->Display(QStringLiteral("Tea"));
  form->move(640, 480);
  int iLeftWhenStopped = 0;
  // Replaces the callback NewForm installed, so only this recorder sees the requests.
  form->MessageCallBack = [&](TMessageCommand Command, double) {
    requests.push_back({int(Command), 0});
    if (Command == TMessageCommand::StopSound)
      iLeftWhenStopped = TMemIniFile(sIni).ReadInteger(QStringLiteral("msg_5"),
                                                       QStringLiteral("Left"), 0);
  };
  form->btClose->click();
  EXPECT_EQ(Operations(), (std::vector<int>{5, 10}));
  // Left was already 640 on disk when the StopSound request arrived, so the save came before the
  // reminder was told anything.
  EXPECT_EQ(iLeftWhenStopped, 640);
  EXPECT_EQ(TMemIniFile(sIni).ReadInteger(QStringLiteral("msg_5"), QStringLiteral("Top"), 0), 480);
}

// ExecRemindIn stands in for running the dialog: it fills the fields and returns the result, and
// the window then turns the dialog's answer into a request.
TEST_F(MessageWindow, CustomSnoozeSendsTheDialogsInstant) {
  const double rNow = qv::Now();
  const struct {
    const char *sName;
    bool bChecked;
    int iCount;
    int iUnit;
    bool bAccept;
    std::vector<int> ops;
    double rExpected;
  } cases[] = {
      {"3 hours", true, 3, TformRemindIn::ruHours, true, {4, 5, 10}, rNow + 3.0 / 24},
      {"2 weeks", true, 2, TformRemindIn::ruWeeks, true, {4, 5, 10}, rNow + 14},
      {"cleared: no snooze", false, 3, TformRemindIn::ruHours, true, {4, 5, 10}, 0},
      {"cancelled", true, 3, TformRemindIn::ruHours, false, {}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sName);
    requests.clear();
    TformMessage *form = NewForm();
    form->Display(QStringLiteral("Tea"));
    // Captures the row by reference; the loop variable lives until the trigger below returns.
    form->ExecRemindIn = [&c](TformRemindIn &dlg) {
      dlg.seRemindIn->setValue(c.iCount);
      dlg.cbUnit->setCurrentIndex(c.iUnit);
      dlg.cbRemindIn->setChecked(c.bChecked);
      return c.bAccept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    // Accepting gives the usual snooze sequence with the dialog's instant, 3 hours being rNow +
    // 0.125 days. An unchecked box still sends it with instant 0. Rejecting sends nothing.
    form->mnCustomize->trigger();
    EXPECT_EQ(Operations(), c.ops);
    if (!requests.empty())
      EXPECT_NEAR(requests[0].rData, c.rExpected, 1e-9);
    // Only a cancelled dialog leaves the window open.
    EXPECT_EQ(form->isVisible(), !c.bAccept);
    delete form;
  }
}

// Runs the real modal dialog. The zero-delay timer fires inside the dialog's own event loop, where
// it finds the dialog as the active modal widget, checks it and presses OK.
TEST_F(MessageWindow, CustomSnoozeRunsTheModalDialog) {
  TformMessage *form = NewForm();
  form->Display(QStringLiteral("Tea"));
  bool bSeen = false;
  // If the timer ever sees no modal dialog it returns without clicking, bSeen stays false and the
  // ASSERT below reports it.
  QTimer::singleShot(0, [&bSeen] {
    auto *dlg = qobject_cast<TformRemindIn *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    bSeen = true;
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Snooze Settings"));
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    dlg->seRemindIn->setValue(10);
    dlg->btOK->click();
  });
  form->btMore->setFocus();
  form->mnCustomize->trigger();
  // trigger only returns after the dialog has closed, so bSeen is already set here.
  ASSERT_TRUE(bSeen);
  ASSERT_EQ(Operations(), (std::vector<int>{4, 5, 10}));
  EXPECT_NEAR(requests[0].rData, qv::Now() + 10.0 / 1440, 1e-9);
}

// The dialog on its own: its starting values, the spin box limits, the unit words that switch
// between plural and singular with the count, and the instant it computes.
TEST(RemindInDialog, UnitWordsFollowTheNumberAndKeepTheChoice) {
  // A fake clock installed just for this test, since it does not use the fixture.
  qv::TFakeClock clock;
  qv::TScopedClock scoped(&clock);
  clock.SetLocal(qv::EncodeDateTime(2024, 3, 5, 10, 0, 0));
  TformRemindIn dlg;
  EXPECT_TRUE(dlg.cbRemindIn->isChecked());
  EXPECT_EQ(dlg.seRemindIn->value(), 5);
  EXPECT_EQ(dlg.seRemindIn->minimum(), 1);
  EXPECT_EQ(dlg.seRemindIn->maximum(), 9999999);
  EXPECT_EQ(dlg.cbUnit->currentIndex(), int(TformRemindIn::ruMinutes));
  auto items = [&dlg] {
    QStringList l;
    for (int i = 0; i < dlg.cbUnit->count(); ++i)
      l << dlg.cbUnit->itemText(i);
    return l;
  };
  EXPECT_EQ(items(), (QStringList{"minutes", "hours", "days", "weeks"}));
  dlg.cbUnit->setCurrentIndex(TformRemindIn::ruDays);
  dlg.seRemindIn->setValue(1);
  // With a count of 1 every unit word turns singular, and rebuilding the list keeps the selected
  // index.
  EXPECT_EQ(items(), (QStringList{"minute", "hour", "day", "week"}));
  EXPECT_EQ(dlg.cbUnit->currentIndex(), int(TformRemindIn::ruDays));
  // One day is 1.0 in the day-based time value, so the instant is exactly Now() + 1.
  EXPECT_DOUBLE_EQ(dlg.RemindInToDateTime(), qv::Now() + 1);
  // Unchecked: no snooze; the number and unit rest.
  dlg.cbRemindIn->setChecked(false);
  EXPECT_FALSE(dlg.seRemindIn->isEnabled());
  // Unchecking disables the count and makes the result 0, the value the window sends as "no
  // snooze".
  EXPECT_EQ(dlg.RemindInToDateTime(), 0);
}

// --- showing, flashing, closing -----------------------------------------------------------------------

TEST_F(MessageWindow, TextCaptionAndTitle) {
  TformMessage *form = NewForm();
  form->sCaption = QStringLiteral("Reminder");
  form->Display(QStringLiteral("Line one\r\nLine two is long enough to be cut"));
  EXPECT_EQ(form->lbMessage->text(), QStringLiteral("Line one\r\nLine two is long enough to be cut"));
  // The window title joins the lines with a space and is cut to 30 characters: "Line one " is 9
  // characters, plus the first 21 of the second line.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Line one Line two is long enou"));
  // With bShowTime on, the title bar shows the caption, a space and the current time; SetCaption
  // below drops the time once bShowTime is off.
  EXPECT_EQ(form->lbTitle->text(), QStringLiteral("Reminder ") + qv::DateTimeToStr(qv::Now()));
  form->bShowTime = false;
  form->SetCaption(QStringLiteral("Plain"));
  EXPECT_EQ(form->lbTitle->text(), QStringLiteral("Plain"));
  // Texts are shown as they are, never as markup.
  EXPECT_EQ(form->lbMessage->textFormat(), Qt::PlainText);
  EXPECT_EQ(form->lbTitle->textFormat(), Qt::PlainText);
}

// A second Display on an open window replaces the text, refreshes the time in the title and
// flashes the title bar until the flashing stops on its own, without adding the window to the list
// again.
TEST_F(MessageWindow, SecondMessageWhileOpenReplacesTextAndFlashes) {
  TMessageLog log;
  TformMessage *form = NewForm();
  form->sCaption = QStringLiteral("Tea");
  form->Display(QStringLiteral("First"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->IsFlashing());
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("Message.Display: First")));
  const QColor bar = form->pnTitle->palette().color(QPalette::Window);

  // One minute later, so the new title's time text differs from the first one.
  clock.Advance(60000);
  form->Display(QStringLiteral("Second"));
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->lbMessage->text(), QStringLiteral("Second"));
  EXPECT_EQ(form->lbTitle->text(), QStringLiteral("Tea ") + qv::DateTimeToStr(qv::Now()));
  // Flashing starts only because the window was already visible; the first Display did not flash.
  EXPECT_TRUE(form->IsFlashing());
  EXPECT_NE(form->pnTitle->palette().color(QPalette::Window), bar) << "the bar blinks";
  // Waits on the real event loop, since the flashing is timer-driven rather than clock-driven.
  qvtest::WaitUntil([form] { return !form->IsFlashing(); });
  EXPECT_FALSE(form->IsFlashing()) << "the flashing ends by itself";
  EXPECT_EQ(form->pnTitle->palette().color(QPalette::Window), bar);
  // Displaying twice still leaves one entry in the shared list.
  EXPECT_EQ(MsgList().count(form), 1);
}

// Preview shows a window with a look taken from any ini section, modal and centred. Its menu
// entries and buttons send no requests, except that the close button ends the preview.
TEST_F(MessageWindow, PreviewIsCentredModalAndInert) {
  TMemIniFile tmp(global.GetTmpFilePath());
  tmp.WriteString(QStringLiteral("Msg preview"), QStringLiteral("Title_Bar_Color"),
                  QStringLiteral("clLime"));
  tmp.WriteInteger(QStringLiteral("Msg preview"), QStringLiteral("Left"), 200);
  tmp.WriteInteger(QStringLiteral("Msg preview"), QStringLiteral("Top"), 200);
  tmp.UpdateFile();
  // Corner placement and the stored Left and Top of 200 are both ignored; the preview always
  // centres.
  Options().iMsgPositionType = 1;
  TformMessage *form = NewForm();
  bool bChecked = false;
  // Preview blocks until the window closes, so the checks run from a zero-delay timer inside that
  // modal loop, and the close click at its end lets Preview return.
  QTimer::singleShot(0, [&] {
    bChecked = true;
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isModal());
    // The type 0 point for the window's size, the same centring the placement test checks.
    EXPECT_EQ(form->pos(), MessagePositionOnWorkArea(rectWorkArea, form->size(), 0));
    EXPECT_EQ(form->lbMessage->text(), QStringLiteral("Preview text"));
    EXPECT_EQ(form->pnTitle->palette().color(QPalette::Window), QColor(Qt::green));
    for (QAction *a : {form->mnEdit, form->mnDisableReminder, form->mnDisableMessage,
                       form->mnDeleteReminder, form->mnRemindIn15, form->mnCustomize})
      a->trigger();
    form->btSnooze->click();
    EXPECT_TRUE(form->isVisible()) << "menu entries do nothing in a preview";
    form->btClose->click();
  });
  form->Preview(global.GetTmpFilePath(), QStringLiteral("Msg preview"),
                QStringLiteral("Preview text"));
  // bChecked is false if the timer never ran, which would mean the preview never reached its modal
  // loop.
  EXPECT_TRUE(bChecked);
  EXPECT_TRUE(requests.empty());
  EXPECT_FALSE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  Flush();
  // Even after the deferred deletions the window is still alive, so it can be reused for another
  // preview.
  EXPECT_FALSE(forms.back().isNull()) << "a preview is kept for the next time";
  EXPECT_FALSE(TMemIniFile(sIni).SectionExists(QStringLiteral("msg_7")))
      << "a preview does not save its position";
}

// Closing by the X reports to the reminder, which frees the window, but the window is destroyed
// only later from the event loop through the main window's cmFormFree handler, never during its
// own click handler.
TEST_F(MessageWindow, ClosedWindowIsFreedThroughTheMainWindow) {
  TformMain main;
  // The deferred destruction depends on this handler; without it the checks after processEvents
  // could not pass.
  ASSERT_TRUE(main.HasCommandHandler(cmFormFree));
  // Makes NewForm's callback call FreeMessageForm when the window reports Closed.
  bFreeOnClosed = true;
  TformMessage *form = NewForm();
  QPointer<TformMessage> watch(form);
  form->Display(QStringLiteral("Tea"));
  form->btClose->click();
  EXPECT_EQ(Operations(), (std::vector<int>{5, 10}));
  EXPECT_FALSE(form->isVisible());
  // Still alive straight after the click: FreeMessageForm only hands the window off.
  EXPECT_FALSE(watch.isNull()) << "never destroyed inside its own handler";
  // Released means handed over for destruction and no longer the reminder's.
  EXPECT_TRUE(form->IsReleased());
  // One pass of the event loop delivers the handoff to the main window, which destroys the window.
  QCoreApplication::processEvents();
  EXPECT_TRUE(watch.isNull()) << "message 2346 destroyed the window";
  EXPECT_FALSE(MsgList().contains(form));

  // A window without a reminder hands itself to the main window the same way.
  TformMessage *lone = NewForm(8, false);
  // No callback, so nothing calls FreeMessageForm; closing alone still sends the window on the
  // same route.
  QPointer<TformMessage> watchLone(lone);
  lone->Display(QStringLiteral("Alone"));
  lone->btClose->click();
  EXPECT_FALSE(watchLone.isNull());
  QCoreApplication::processEvents();
  EXPECT_TRUE(watchLone.isNull());
}

// Deleting the reminder from the menu frees the window inside the callback. The window must then
// stop sending the requests that otherwise follow, so only the delete itself is recorded.
TEST_F(MessageWindow, ReminderDeletedFromTheMenuGetsNoFurtherRequests) {
  // The reminder list deletes the reminder (and so lets the window go) while
  // handling the request: the window must not call the dead reminder again.
  TformMessage *form = NewForm();
  // Watches for the deferred destruction that Flush triggers at the end.
  QPointer<TformMessage> watch(form);
  // Frees the window on Delete, the way deleting the reminder would.
  form->MessageCallBack = [this, form](TMessageCommand Command, double) {
    requests.push_back({int(Command), 0});
    if (Command == TMessageCommand::Delete)
      FreeMessageForm(form);
  };
  form->Display(QStringLiteral("Tea"));
  form->mnDeleteReminder->trigger();
  // Without the free the same entry gives three requests, as the menu table above shows.
  EXPECT_EQ(Operations(), std::vector<int>{11});
  EXPECT_FALSE(form->isVisible());
  // Without a TformMain, the pending deleteLater is what Flush delivers.
  Flush(); // no main window: the event loop destroys it
  EXPECT_TRUE(watch.isNull());
}

// Escape closes whichever button has focus, Return on the window snoozes, and Enter on a focused
// button clicks that button.
TEST_F(MessageWindow, KeyboardEscClosesEnterSnoozes) {
  // Sends only the press; the window reacts to it without a release.
  auto key = [](QWidget *target, int iKey) {
    QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
  };
  TformMessage *form = NewForm();
  form->Display(QStringLiteral("Tea"));
  // Escape on the snooze button closes rather than snoozes.
  key(form->btSnooze, Qt::Key_Escape);
  EXPECT_EQ(Operations(), (std::vector<int>{5, 10}));

  requests.clear();
  form = NewForm();
  form->Display(QStringLiteral("Tea"));
  // Sent to the window itself, where Return means snooze.
  key(form, Qt::Key_Return);
  EXPECT_EQ(Operations(), (std::vector<int>{4, 5, 10})) << "Enter snoozes";

  requests.clear();
  form = NewForm();
  form->Display(QStringLiteral("Tea"));
  form->btClose->setFocus();
  // Key_Enter on the focused close button is a click on it, so it closes instead of snoozing.
  key(form->btClose, Qt::Key_Enter);
  EXPECT_EQ(Operations(), (std::vector<int>{5, 10})) << "Enter presses the focused button";

  // Every button is reachable with Tab.
  for (QPushButton *b : {form->btSnooze, form->btMore, form->btMenu, form->btClose})
    EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus) << b->text();
}

// --- the global list and the options -------------------------------------------------------------------

TEST_F(MessageWindow, OptionsReachEveryOpenWindow) {
  // Creating a window adds it to the shared list; b is found there without an explicit add.
  TformMessage *a = NewForm(1);
  TformMessage *b = NewForm(2);
  // Adding an already-listed window again leaves one entry.
  AddToMsgList(a); // only once
  EXPECT_EQ(MsgList().count(a), 1);
  EXPECT_TRUE(MsgList().contains(b));
  // Defaults: on top, no task bar button, opaque.
  EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);
  // The window type bits are masked out because Qt::Tool is a type, not a single flag; Tool keeps
  // the window off the task bar.
  EXPECT_EQ(a->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(a->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_DOUBLE_EQ(a->windowOpacity(), 1.0);

  a->Display(QStringLiteral("Visible"));
  a->move(300, 300);
  Options().bMsgStayOnTop = false;
  Options().bMsgShowTaskbarButton = true;
  Options().bMsgTransparency = true;
  Options().iMsgTransparencyCoeff = 155;
  // Applies the current options to every listed window, hidden ones included.
  ApplyOptionsToMsgList();
  // A task bar button turns the type into Qt::Window while the frameless hint stays. Opacity is
  // the coefficient over 255: 155 / 255 is about 0.61.
  for (TformMessage *f : {a, b}) {
    EXPECT_FALSE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->windowFlags() & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(f->windowOpacity(), 155 / 255.0, 0.01);
  }
  EXPECT_TRUE(a->isVisible()) << "shown again after the change";
  EXPECT_FALSE(b->isVisible());
  // Changing window flags hides a window, so ApplyOptionsToMsgList shows the visible ones again
  // and keeps them where they were; the hidden b stays hidden.
  EXPECT_EQ(a->pos(), QPoint(300, 300));

  // 255 of 255 gives full opacity, the same as transparency switched off.
  Options().iMsgTransparencyCoeff = 255;
  Options().bMsgStayOnTop = true;
  ApplyOptionsToMsgList();
  EXPECT_DOUBLE_EQ(a->windowOpacity(), 1.0);
  EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);

  // A dialog that must not be covered lowers the windows while it is open.
  GlobalServices().AppCancelStayOnTop();
  EXPECT_FALSE(a->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(a->isVisible());
  GlobalServices().AppApplyStayOnTop();
  EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);

  // Destroying a window removes it from the shared list, so the list never holds a dangling
  // pointer.
  delete b;
  EXPECT_FALSE(MsgList().contains(b));
  EXPECT_TRUE(MsgList().contains(a));
}

// --- the picture --------------------------------------------------------------------------------------------

TEST(MessagePicture, BuiltInPictureIsDrawnForEveryDensity) {
  // Draws the 32-pixel built-in picture at device pixel ratios 1 and 2, checking the pixel size,
  // the ratio and that it is mostly opaque with a clear corner.
  for (qreal dpr : {1.0, 2.0}) {
    const QPixmap pm = BuiltInMessagePicture(32, dpr);
    // The pixel size scales with the ratio, 64 x 64 at 2.0, while the ratio set on the pixmap
    // keeps its logical size at 32.
    EXPECT_EQ(pm.size(), QSize(int(32 * dpr), int(32 * dpr)));
    EXPECT_DOUBLE_EQ(pm.devicePixelRatio(), dpr);
    const QImage img = pm.toImage();
    int iOpaque = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        iOpaque += qAlpha(img.pixel(x, y)) > 128;
    // More than a quarter of the pixels must be mostly opaque: over 256 of 1024 at ratio 1, over
    // 1024 of 4096 at ratio 2.
    EXPECT_GT(iOpaque, img.width() * img.height() / 4) << "a picture, not an empty square";
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << "transparent corners";
  }
}

// A picture that loads replaces the shown one, scaled to 32 logical pixels; one that fails to load
// leaves the last good picture shown while its path is still stored and the failure is logged.
TEST_F(MessageWindow, PictureFileThatCannotBeLoadedKeepsThePrevious) {
  TMessageLog log;
  TformMessage *form = NewForm();
  // Without a picture setting the window already shows the built-in one.
  EXPECT_FALSE(form->Picture().isNull()) << "the built-in picture";
  const QString sPicture = global.GetMessageImagePath() + QStringLiteral("red.png");
  QImage red(64, 64, QImage::Format_ARGB32);
  red.fill(Qt::red);
  // A 64 x 64 red file in the message picture folder, twice the size the window shows.
  ASSERT_TRUE(red.save(sPicture));

  TMessageAppearance look = form->Appearance();
  look.sImagePath = sPicture;
  form->SetAppearance(look);
  const QImage shown = form->Picture().toImage();
  // Scaled from 64 down to 32 logical pixels; pixel (5, 5) stays red because the image is a single
  // colour.
  EXPECT_EQ(form->Picture().deviceIndependentSize().toSize(), QSize(32, 32));
  EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::red));

  look.sImagePath = global.GetMessageImagePath() + QStringLiteral("missing.png");
  form->SetAppearance(look);
  // The failed load leaves the same image on screen as before.
  EXPECT_EQ(form->Picture().toImage(), shown);
  EXPECT_EQ(form->sImagePath, look.sImagePath) << "the setting itself is kept";
  EXPECT_TRUE(log.HasPrefix(QStringLiteral("TformMessage.LoadPicture: ")));
}

namespace {

// Message windows that open together do not cover each other: each new one
// steps off the others (a cascade), and all stay whole on the work area.
TEST_F(MessageWindow, WindowsOpeningTogetherDoNotCoverEachOther) {
  // For the centred type and the bottom-right corner, opens twelve windows at once and checks that
  // each lies fully on the work area and that no two share a top-left point.
  for (int iType : {0, 4}) {
    SCOPED_TRACE(iType);
    Options().iMsgPositionType = iType;
    std::vector<TformMessage *> open;
    // Ids 20 to 31 have no sections, so all twelve fall back to the placement option and would
    // otherwise open on the same point.
    for (int id = 20; id < 32; ++id) {
      TformMessage *form = NewForm(id);
      form->Display(QStringLiteral("Missed %1").arg(id));
      open.push_back(form);
    }
    for (size_t i = 0; i < open.size(); ++i) {
      // frameGeometry includes any frame, so the check covers the whole visible window.
      EXPECT_TRUE(rectWorkArea.contains(open[i]->frameGeometry())) << i;
      for (size_t j = 0; j < i; ++j)
        EXPECT_NE(open[i]->pos(), open[j]->pos()) << i << " on " << j;
    }
    // Hidden so the next placement type starts without these windows on screen; TearDown destroys
    // them.
    for (TformMessage *form : open)
      form->hide();
  }
}

} // namespace
