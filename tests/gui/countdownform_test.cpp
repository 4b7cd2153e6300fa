// The countdown windows: what their section keeps and gives back, the
// predefined layouts, zoom, the reminder's window with its requests and its
// reminder, the editor's page working on a copy, and painting in font mode.

#include "app/global.h"
#include "core/datetime.h"
#include "core/inifile.h"
#include "floating/ui/countdownform.h"
#include "floating/ui/countdownpage.h"
#include "floating/ui/floatingregistry.h"
#include "floating/ui/layoutedit.h"
#include "floating/ui/sticklist.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/reminder/reminder.h"
#include "objects/reminder/ui/reminderedit.h"
#include "objects/reminder/ui/reminderfloating.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kData = QStringLiteral(QV_SOURCE_DIR "/data/");
const QString kCaption = QStringLiteral("<group_type=\"caption\">");

// The shared window with nothing of a kind added.
class TPlainCountdownForm : public TformCountdownForm {
public:
  TPlainCountdownForm() { bBuilt = true; }
  QString GetFloatingWindowName() const override { return QStringLiteral("Countdown #%1").arg(iParentID); }
};

// A host that makes the reminder's real window.
class TWindowHost : public TReminderHost {
public:
  TCountdownView *CreateCountdownWindow(TReminder &) override { return new TformReminderFloatingForm(); }
};

class CountdownForm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!formGlobal)
      own = std::make_unique<TformGlobal>();
    oldDataFolder = formGlobal->sDataFolder;
    oldProgramFolder = formGlobal->sProgramFolder;
    formGlobal->sDataFolder = dir.Path();
    formGlobal->sProgramFolder = kData; // the shipped skins
    clock.SetLocal(qv::EncodeDateTime(2026, 3, 10, 10, 0, 0));
    sFile = dir.File(QStringLiteral("reminder.ini"));
    TFloatingRegistry::Instance().Clear();
  }
  void TearDown() override {
    TFloatingRegistry::Instance().Clear();
    TFloatingRegistry::Instance().SetOnRestored({});
    formGlobal->sDataFolder = oldDataFolder;
    formGlobal->sProgramFolder = oldProgramFolder;
  }
  QString Section(const QString &sSection) const {
    TMemIniFile ini(sFile);
    QStringList lines;
    for (const QString &k : ini.ReadSection(sSection))
      lines << k + u'=' + ini.ReadString(sSection, k, QString());
    return lines.join(u'\n');
  }
  void Write(const QByteArray &content) { qvtest::WriteAll(sFile, content); }
  QStringList Groups(int iFormatID) const {
    QStringList g{kCaption};
    if (!TformCountdownForm::PredefinedDataGroup(iFormatID).isEmpty())
      g << TformCountdownForm::PredefinedDataGroup(iFormatID);
    return g;
  }

  qvtest::TempDir dir;
  std::unique_ptr<TformGlobal> own;
  QString oldDataFolder, oldProgramFolder, sFile;
  qv::TFakeClock clock;
  qv::TScopedClock scoped{&clock};
};

// A fresh window: the reminder's title type, the default layout, the natural
// size with a border and the built-in skin. Everything the user changes comes
// back in a new window from the section "cd_" + id, and only there.
TEST_F(CountdownForm, SectionKeepsPlaceSizeLookAndLayout) {
  Write("[cd_5]\r\n[cd_6]\r\nLeft=1\r\n");
  TformReminderFloatingForm w;
  w.Init(5, sFile, {});
  EXPECT_EQ(w.GetFloatingWindowName(), QStringLiteral("Reminder #5"));
  EXPECT_EQ(w.GetTitleType(), 1);
  EXPECT_FALSE(w.GetStopOnZero());
  EXPECT_EQ(w.Layout.slLoaded, Groups(1));
  const QPoint natural = TImageSubstancePaint::GetInitialSize(w.Layout.slFormat);
  EXPECT_EQ(w.size(), QSize(natural.x() + 2, natural.y() + 2));
  EXPECT_TRUE(w.Sizes.bBorder);
  EXPECT_TRUE(w.ImageSubstance.bUseSkin);
  EXPECT_EQ(w.GetTitle(), QStringLiteral("Countdown"));

  w.SetLeftTop(300, 200);
  w.Layout.iFormatID = 5;
  w.RestoreDefault();
  w.ZoomIn();
  w.bStopOnZero = true;
  w.CountDownTitleType = 2;
  w.Layout.sTitle = QStringLiteral("Tea");
  w.Layout.sSkin = QStringLiteral("Plain Dark");
  w.Save(sFile, 5);
  const QString s = Section(QStringLiteral("cd_5"));
  for (const char *key : {"Left=300", "Top=200", "CountDownTitleType=2", "StopOnZero=1", "Title=Tea",
                          "Skin=Plain Dark", "FormatID=5", "group0=<group_type=\"caption\">"})
    EXPECT_TRUE(s.contains(QLatin1String(key))) << key << "\n" << s;
  EXPECT_EQ(Section(QStringLiteral("cd_6")), QStringLiteral("Left=1"));

  TformReminderFloatingForm again;
  again.Init(5, sFile, {});
  EXPECT_EQ(again.iLeft, 300);
  EXPECT_EQ(again.iTop, 200);
  EXPECT_EQ(again.Layout.slLoaded, Groups(5));
  EXPECT_EQ(again.Sizes.pFormZoomedSize, w.Sizes.pFormZoomedSize);
  EXPECT_EQ(again.size(), w.size());
  EXPECT_EQ(again.GetTitleType(), 2);
  EXPECT_TRUE(again.GetStopOnZero());
  EXPECT_EQ(again.GetTitle(), QStringLiteral("Tea"));
  EXPECT_EQ(again.Layout.sSkin, QStringLiteral("Plain Dark"));

  // The shared window's own default title type is the window's title; an
  // unknown stored type falls back to the default.
  TPlainCountdownForm plain;
  plain.Init(6, sFile, {});
  EXPECT_EQ(plain.GetTitleType(), 2);
  Write("[cd_7]\r\nCountDownTitleType=9\r\n");
  TformReminderFloatingForm odd;
  odd.Init(7, sFile, {});
  EXPECT_EQ(odd.GetTitleType(), 1);
}

TEST_F(CountdownForm, PredefinedLayouts) {
  const auto elements = [](int id) {
    return TSkinnedLayout::GroupElements(TformCountdownForm::PredefinedDataGroup(id)).join(u' ');
  };
  const QString sep = QStringLiteral("<type=\"time_separator\">"), date = QStringLiteral("<type=\"date_separator\">");
  const auto t = [](const char *k) { return QStringLiteral("<type=\"%1\">").arg(QLatin1String(k)); };
  const QStringList want = {
      QStringList{t("y"), date, t("M"), date, t("D"), t("space"), t("H"), sep, t("Min"), sep, t("S")}.join(u' '),
      QStringList{t("FM"), date, t("D"), t("space"), t("H"), sep, t("Min"), sep, t("S")}.join(u' '),
      QStringList{t("FW"), date, t("DW"), t("space"), t("H"), sep, t("Min"), sep, t("S")}.join(u' '),
      QStringList{t("FD"), t("space"), t("H"), sep, t("Min"), sep, t("S")}.join(u' '),
      QStringList{t("FH"), sep, t("Min"), sep, t("S")}.join(u' '),
      QStringList{t("FMin"), sep, t("S")}.join(u' '),
      QStringList{t("FWD"), date, t("HWD"), sep, t("mwd"), sep, t("swm")}.join(u' '),
      QStringList{t("fwh"), sep, t("mwh"), sep, t("swm")}.join(u' ')};
  for (int id = 1; id <= 8; ++id)
    EXPECT_EQ(elements(id), want.at(id - 1)) << id;
  EXPECT_EQ(TformCountdownForm::FormatNames().size(), 8);

  struct Case {
    bool bPredefined;
    int iFormatID;
    QStringList groups;
  };
  for (const Case &c : {Case{true, 4, Groups(4)}, Case{false, 4, Groups(1)}, Case{true, 0, {kCaption}},
                        Case{true, 9, {kCaption}}}) {
    TformReminderFloatingForm w;
    w.Layout.bLayoutPredefined = c.bPredefined;
    w.Layout.iFormatID = c.iFormatID;
    w.RestoreDefault();
    EXPECT_EQ(w.Layout.slLoaded, c.groups) << c.bPredefined << " " << c.iFormatID;
  }
}

// Two zoom steps from the natural size D give D + 2 * (D div 2); zooming out
// never goes below D; the zoom is in the file at once and a new window has it.
TEST_F(CountdownForm, ZoomStepsAndTheirFile) {
  Write("[cd_3]\r\nLeft=10\r\nTop=10\r\n");
  TformReminderFloatingForm w;
  w.Init(3, sFile, {});
  const QPoint d = w.Sizes.pFormDefaultSize;
  w.ZoomIn();
  w.ZoomIn();
  const QPoint z(d.x() + 2 * (d.x() / 2), d.y() + 2 * (d.y() / 2));
  EXPECT_EQ(w.Sizes.pFormZoomedSize, z);
  EXPECT_EQ(w.size(), QSize(z.x() + 2, z.y() + 2));
  EXPECT_EQ(w.Canvas().size(), QSize(z.x(), z.y()));
  const QString s = Section(QStringLiteral("cd_3"));
  EXPECT_TRUE(s.contains(QStringLiteral("FormZoomedSizeWidth=%1").arg(z.x()))) << s;
  {
    TformReminderFloatingForm again;
    again.Init(3, sFile, {});
    EXPECT_EQ(again.size(), w.size());
  }
  for (int i = 0; i < 3; ++i)
    w.ZoomOut();
  EXPECT_EQ(w.Sizes.pFormZoomedSize, d);
  EXPECT_EQ(w.size(), QSize(d.x() + 2, d.y() + 2));
}

// The reminder makes its window through the host: the message is the title,
// the rule's interval the digits; the window's menu reaches the reminder.
TEST_F(CountdownForm, ReminderWindowShowsAndAnswersItsMenu) {
  TWindowHost host;
  SetReminderHost(&host);
  struct Restore {
    ~Restore() { SetReminderHost(nullptr); }
  } restore;
  TReminder r;
  r.sIniFile = sFile;
  r.slMessage = {QStringLiteral("Tea")};
  r.bCountDownActive = true;
  TReminderItem &rule = *r.ReminderItemList.front();
  rule.sIniFile = sFile;
  rule.rtReminderType = rtOnce;
  rule.dtRunDateTime = qv::EncodeDateTime(2026, 3, 10, 11, 2, 3);
  ASSERT_EQ(r.Save(), TOpResult::Done);
  ASSERT_EQ(r.Load(r.iObjectID, nullptr, false), TOpResult::Done);
  QList<TObjectRequest> requests;
  r.InitReminderCallBack([&](TObjectRequest q, TReminder *) { requests << q; });
  auto *w = dynamic_cast<TformReminderFloatingForm *>(r.FloatingForm);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  r.Execute();
  ASSERT_TRUE(w->isVisible());
  ASSERT_EQ(w->slPaint.size(), 3); // title, captions, digits
  EXPECT_EQ(w->slPaint.at(0), QStringLiteral("Tea"));
  EXPECT_TRUE(w->slPaint.at(2).endsWith(QStringLiteral("01") + w->Layout.CurrentTimeSeparator() + QStringLiteral("02") +
                                        w->Layout.CurrentTimeSeparator() + QStringLiteral("03")))
      << w->slPaint.at(2);
  EXPECT_TRUE(TFloatingRegistry::Instance().Contains(w));

  // The menu's entries, in order, and the requests they send.
  QMenu menu;
  w->BuildContextMenu(menu);
  QStringList texts;
  for (QAction *a : menu.actions())
    if (!a->isSeparator())
      texts << a->text();
  EXPECT_EQ(texts, (QStringList{"Edit Reminder", "Edit Countdown", "Zoom", "Disable Reminder",
                                "Hide Countdown", "Show History", "Delete"}));
  struct Case {
    QAction *action;
    TObjectRequest request;
  };
  for (const Case &c : {Case{w->mnEditReminder, TObjectRequest::Edit},
                        Case{w->mnEditCountdown, TObjectRequest::EditCountdown},
                        Case{w->mnShowHistory, TObjectRequest::History},
                        Case{w->mnDelete, TObjectRequest::Delete}}) {
    requests.clear();
    c.action->trigger();
    EXPECT_EQ(requests, QList<TObjectRequest>{c.request}) << c.action->text();
  }
  // A double click without a main window asks for the editor after the click.
  requests.clear();
  QTest::mouseDClick(w, Qt::LeftButton);
  EXPECT_TRUE(requests.isEmpty());
  EXPECT_TRUE(qvtest::WaitUntil([&] { return !requests.isEmpty(); }));
  EXPECT_EQ(requests, QList<TObjectRequest>{TObjectRequest::Edit});

  // Hidden with the whole program: no tick shows it and it needs none; shown
  // again, its objects are asked to refresh it.
  int iRestored = 0;
  TFloatingRegistry::Instance().SetOnRestored([&] { ++iRestored; });
  TFloatingRegistry::Instance().ShowHideFloatingForms(false);
  EXPECT_FALSE(w->IsShown());
  clock.SetLocal(qv::EncodeDateTime(2026, 3, 10, 10, 0, 1));
  r.Execute();
  EXPECT_FALSE(w->isVisible());
  TFloatingRegistry::Instance().ShowHideFloatingForms(true);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->IsShown());
  EXPECT_EQ(iRestored, 1);

  // "Hide Countdown": the switch goes off in the file and the window goes.
  // The window's own shortcut, with its menu closed.
  QPointer<QWidget> alive(w);
  // (The offscreen platform does not tell the application that the window it
  // hid and showed again is active once more: it is made the active one here.)
  QApplication::setActiveWindow(w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QTest::keyClick(w, Qt::Key_H, Qt::ControlModifier);
  EXPECT_FALSE(r.bCountDownActive);
  EXPECT_EQ(r.FloatingForm, nullptr);
  EXPECT_TRUE(Section(QString::number(r.iObjectID)).contains(QStringLiteral("ReminderCountDownActive=0")));
  EXPECT_TRUE(qvtest::WaitUntil([&] { return alive.isNull(); }));
}

// The commands' shortcuts work on the window that has the focus, with its
// menu closed, and reach the window's object: the reminder's and the
// countdown's window alike.
TEST_F(CountdownForm, CommandShortcutsWorkOnTheFocusedWindow) {
  struct Case {
    QKeySequence keys;
    TWindowCommand command;
  };
  const auto check = [&](TformCountdownForm &w, std::initializer_list<Case> cases) {
    QList<TWindowCommand> got;
    w.Init(5, sFile, [&](TWindowCommand c) { got << c; });
    w.Display(TIntervalRecord(), QStringLiteral("Tea"));
    ASSERT_TRUE(w.isVisible());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const Case &c : cases) {
      got.clear();
      QTest::keySequence(&w, c.keys);
      EXPECT_EQ(got, QList<TWindowCommand>{c.command}) << c.keys.toString().toStdString();
    }
    w.Detach();
  };
  {
    TformReminderFloatingForm w;
    check(w, {{QKeySequence(Qt::CTRL | Qt::Key_E), TWindowCommand::Edit},
              {QKeySequence(Qt::CTRL | Qt::Key_D), TWindowCommand::Disable},
              {QKeySequence(Qt::CTRL | Qt::Key_H), TWindowCommand::DisableCountdown}});
  }
  {
    TformCountdownFloatingForm w;
    check(w, {{QKeySequence(Qt::CTRL | Qt::Key_E), TWindowCommand::Edit},
              {QKeySequence(Qt::CTRL | Qt::Key_D), TWindowCommand::Disable},
              {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D), TWindowCommand::Delete}});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvant Countdown"));
  }
}

// The editor's page works on a copy of the window that is never shown and
// never sticks to others; OK writes the page into "cd_" + id (keeping the
// live window's place, which may have moved meanwhile), Cancel writes nothing.
TEST_F(CountdownForm, EditorPageWorksOnACopy) {
  int iID = 0;
  {
    TReminder r;
    r.sIniFile = sFile;
    r.slMessage = {QStringLiteral("Tea")};
    r.bCountDownActive = true;
    r.ReminderItemList.front()->sIniFile = sFile;
    ASSERT_EQ(r.Save(), TOpResult::Done);
    iID = r.iObjectID;
  }
  TMemIniFile ini(sFile);
  ini.WriteInteger(QStringLiteral("cd_%1").arg(iID), QStringLiteral("Left"), 40);
  ini.WriteInteger(QStringLiteral("cd_%1").arg(iID), QStringLiteral("Top"), 50);
  ini.UpdateFile();
  TReminder live;
  live.sIniFile = sFile;
  ASSERT_EQ(live.Load(iID, nullptr, false), TOpResult::Done);

  {
    // Cancel: nothing reaches the file.
    const QByteArray before = qvtest::ReadAll(sFile);
    TformReminderEdit editor;
    editor.Init(&live, 2);
    editor.frCountdown->cbFormat->setCurrentIndex(5);
    editor.frCountdown->cbStopOnZero->click();
    editor.btCancel->click();
    EXPECT_EQ(qvtest::ReadAll(sFile), before);
  }

  TformReminderEdit editor;
  editor.Init(&live, 2);
  TframeCountdownPage *page = editor.frCountdown;
  EXPECT_EQ(editor.pcMain->currentWidget(), editor.tsCountdown);
  ASSERT_NE(editor.CountdownCopy, nullptr);
  EXPECT_TRUE(page->cbShowCountdown->isChecked());
  EXPECT_TRUE(page->rbTitleAuto->isChecked());
  editor.show();
  page->cbFormat->setCurrentIndex(4); // "Hours:Minutes:Seconds"
  page->cbStopOnZero->click();
  page->rbTitleOwn->click();
  page->edTitle->setFocus();
  page->edTitle->selectAll();
  QTest::keyClicks(page->edTitle, QStringLiteral("Brew"));
  page->cbSkin->setCurrentIndex(page->cbSkin->findData(QStringLiteral("Plain Dark")));
  page->cbShowCaptions->click();
  EXPECT_FALSE(editor.CountdownCopy->isVisible());
  EXPECT_FALSE(TformStickList::Instance().Forms().contains(editor.CountdownCopy));
  EXPECT_FALSE(TFloatingRegistry::Instance().Contains(editor.CountdownCopy));
  // The preview is the copy's painting, title and all.
  EXPECT_EQ(editor.CountdownCopy->slPaint.value(0), QStringLiteral("Brew"));
  EXPECT_FALSE(page->lbPreview->pixmap().isNull());

  // The live window was moved while the editor was open.
  TMemIniFile moved(sFile);
  moved.WriteInteger(QStringLiteral("cd_%1").arg(iID), QStringLiteral("Left"), 77);
  moved.UpdateFile();
  editor.btOK->click();
  const QString s = Section(QStringLiteral("cd_%1").arg(iID));
  for (const QString &key : {QStringLiteral("Left=77"), QStringLiteral("Top=50"), QStringLiteral("FormatID=5"),
                             QStringLiteral("StopOnZero=1"), QStringLiteral("CountDownTitleType=2"),
                             QStringLiteral("Title=Brew"), QStringLiteral("Skin=Plain Dark"),
                             QStringLiteral("CaptionVisible=0"),
                             QStringLiteral("group1=") + TformCountdownForm::PredefinedDataGroup(5)})
    EXPECT_TRUE(s.contains(key)) << key << "\n" << s;

  // "Show title" off takes the title line out of the layout; mode 1 opens the
  // page "Reminder".
  TformReminderEdit second;
  second.Init(&live, 1);
  EXPECT_EQ(second.pcMain->currentWidget(), second.tsReminder);
  EXPECT_TRUE(second.frCountdown->cbShowTitle->isChecked());
  second.frCountdown->cbShowTitle->click();
  EXPECT_EQ(second.CountdownCopy->GetTitlePos(), -1);
  second.btOK->click();
  EXPECT_FALSE(Section(QStringLiteral("cd_%1").arg(iID)).contains(kCaption));
}

// The page's preview fills the room the page has once its tab is first
// opened and follows the editor's size; a see-through window's preview
// leaves its background out.
TEST_F(CountdownForm, PreviewFitsItsRoomAndShowsTheSeeThroughBackground) {
  TReminder live;
  live.sIniFile = sFile;
  live.slMessage = {QStringLiteral("Tea")};
  live.bCountDownActive = true;
  live.ReminderItemList.front()->sIniFile = sFile;
  ASSERT_EQ(live.Save(), TOpResult::Done);
  TformReminderEdit editor;
  editor.Init(&live, 1); // the page "Reminder" first
  TframeCountdownPage *page = editor.frCountdown;
  // The size of the picture in a room: a small one a whole number of times
  // larger (at most 3), a large one shrunk to the room.
  const auto fitted = [](QSize image, QSize room) {
    if (image.width() > room.width() || image.height() > room.height())
      return image.scaled(room, Qt::KeepAspectRatio);
    return image * std::clamp(std::min(room.width() / image.width(), room.height() / image.height()), 1, 3);
  };
  const auto fits = [&] {
    const QSize room = page->lbPreview->contentsRect().size();
    return !page->lbPreview->pixmap().isNull() &&
           page->lbPreview->pixmap().size() ==
               fitted(TframeCountdownPage::PreviewImage(*editor.CountdownCopy).size(), room);
  };
  editor.resize(900, 700);
  editor.show();
  editor.pcMain->setCurrentWidget(editor.tsCountdown);
  EXPECT_TRUE(qvtest::WaitUntil(fits)) << page->lbPreview->pixmap().width() << " in "
                                       << page->lbPreview->contentsRect().width();
  editor.resize(520, 640);
  EXPECT_TRUE(qvtest::WaitUntil(fits));

  // The background colour of the skin is left out of the preview.
  const QImage opaque = TframeCountdownPage::PreviewImage(*editor.CountdownCopy);
  const QRgb key = editor.CountdownCopy->ImageSubstance.NumberBGColor.rgb();
  page->cbTransparent->click();
  ASSERT_TRUE(editor.CountdownCopy->Layout.bTransparentBackground);
  const QImage clear = TframeCountdownPage::PreviewImage(*editor.CountdownCopy);
  ASSERT_EQ(clear.size(), opaque.size());
  int iKey = 0, iOther = 0;
  for (int y = 0; y < opaque.height(); ++y)
    for (int x = 0; x < opaque.width(); ++x) {
      const QRgb was = opaque.pixel(x, y);
      if (was == key) {
        ++iKey;
        EXPECT_EQ(qAlpha(clear.pixel(x, y)), 0) << x << "," << y;
      } else {
        ++iOther;
        ASSERT_EQ(clear.pixel(x, y), was) << x << "," << y;
      }
    }
  EXPECT_GT(iKey, 0);
  EXPECT_GT(iOther, 0);
  editor.btCancel->click();
}

// "Edit layout" runs the layout editor on a preview of the copy; on OK the
// copy takes the new layout, on Cancel nothing changes, and the temporary
// file keeps nothing of it either way.
TEST_F(CountdownForm, EditLayoutGoesThroughTheLayoutEditor) {
  ASSERT_TRUE(QDir().mkpath(formGlobal->GetTmpPath()));
  TformReminderFloatingForm copy;
  copy.InitWorkingCopy(9, sFile);
  TframeCountdownPage page;
  page.Show(&copy, true);
  int iReads = 0;
  page.OnChanged = [&] {
    bool b = false;
    page.Read(b);
    ++iReads;
  };
  EXPECT_FALSE(page.btEditLayout->isEnabled());
  page.rbCustom->click();
  ASSERT_TRUE(page.btEditLayout->isEnabled());
  EXPECT_FALSE(copy.Layout.bLayoutPredefined);
  const QStringList before = copy.Layout.slLoaded;
  qvtest::OnModal<TformFloatingFormViewEdit>([](TformFloatingFormViewEdit *d) {
    d->AddFromPalette(QStringLiteral("group"));
    d->reject();
  });
  page.btEditLayout->click();
  EXPECT_EQ(copy.Layout.slLoaded, before);

  qvtest::OnModal<TformFloatingFormViewEdit>([](TformFloatingFormViewEdit *d) {
    d->AddFromPalette(QStringLiteral("group"));
    d->AddFromPalette(QStringLiteral("S"));
    d->btOK->click();
  });
  const int iReadsBefore = iReads;
  page.btEditLayout->click();
  EXPECT_GT(iReads, iReadsBefore);
  // The new row goes in at the top.
  EXPECT_EQ(copy.Layout.slLoaded, QStringList{QStringLiteral("<group_type=\"data\"><type=\"S\">")} + before);
  EXPECT_FALSE(copy.Layout.bLayoutPredefined);
  EXPECT_TRUE(page.rbCustom->isChecked());
  EXPECT_FALSE(copy.isVisible());
  EXPECT_FALSE(TMemIniFile(formGlobal->GetTmpFilePath()).SectionExists(QStringLiteral("cd_9")));
}

// Font mode: the digits are drawn in the digits font's colour on its
// background, the title on the text background; equal digits give equal
// cells, different digits different ones, and nothing else is painted.
TEST_F(CountdownForm, FontModePaintsWithTheChosenFontsAndColours) {
  // Colours as stored (0x00BBGGRR): red digits on blue, black text on green.
  Write("[cd_4]\r\nDisplayType=2\r\nNumbersFont=DejaVu Sans\r\nTextFont=DejaVu Sans\r\n"
        "NumbersFontColor=255\r\nNumbersBackGroundColor=16711680\r\n"
        "TextFontColor=0\r\nTextBackGroundColor=65280\r\nCaptionVisible=0\r\n"
        "group0=<group_type=\"caption\">\r\n"
        "group1=<group_type=\"data\"><type=\"H\"><type=\"Min\"><type=\"S\">\r\n");
  TformReminderFloatingForm w;
  w.Init(4, sFile, {});
  EXPECT_FALSE(w.ImageSubstance.bUseSkin);
  TIntervalRecord ir;
  ir.iHour = 11;
  ir.iMin = 22;
  ir.iSec = 38;
  w.Display(ir, QStringLiteral("Go"));
  const QImage &cnv = w.Canvas();
  // The title line (8 high) and then the six digit cells of 9 x 13, one
  // pixel apart, starting one pixel in.
  ASSERT_EQ(cnv.size(), QSize(1 + 6 * 10, 8 + 15));
  const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
  const auto cell = [&](int i) { return cnv.copy(1 + 10 * i, 8 + 1, 9, 13); };
  const auto between = [](const QColor &c, const QColor &a, const QColor &b) {
    // On the line from a to b in colour space (anti-aliased edges), within 3 per channel.
    const int dr = b.red() - a.red(), dg = b.green() - a.green(), db = b.blue() - a.blue();
    const double t = dr != 0 ? double(c.red() - a.red()) / dr
                             : dg != 0 ? double(c.green() - a.green()) / dg : double(c.blue() - a.blue()) / db;
    const auto near = [t](int v, int va, int vb) { return std::abs(v - (va + t * (vb - va))) <= 3; };
    return t >= -0.02 && t <= 1.02 && near(c.red(), a.red(), b.red()) && near(c.green(), a.green(), b.green()) &&
           near(c.blue(), a.blue(), b.blue());
  };
  int iInk = 0;
  for (int y = 8; y < cnv.height(); ++y)
    for (int x = 0; x < cnv.width(); ++x) {
      const QColor c = cnv.pixelColor(x, y);
      ASSERT_TRUE(between(c, blue, red)) << x << "," << y << " " << c.name().toStdString();
      iInk += c.red() > 200;
    }
  EXPECT_GT(iInk, 6 * 5);
  EXPECT_EQ(cell(0), cell(1)); // 1 1
  EXPECT_EQ(cell(2), cell(3)); // 2 2
  for (int i : {0, 2, 4, 5})
    for (int j : {0, 2, 4, 5})
      if (i < j)
        EXPECT_NE(cell(i), cell(j)) << i << " " << j;
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(cell(i).pixelColor(0, 0) == blue) << i;
  // The title: black letters on green, nothing of the digits' colours.
  bool bDark = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < cnv.width(); ++x) {
      const QColor c = cnv.pixelColor(x, y);
      ASSERT_TRUE(between(c, green, Qt::black)) << x << "," << y << " " << c.name().toStdString();
      bDark = bDark || c.green() < 128;
    }
  EXPECT_TRUE(bDark);

  // Another second repaints only the cells that changed, in the same colours.
  ir.iSec = 39;
  const QImage before = cnv.copy();
  w.Display(ir, QStringLiteral("Go"));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cell(i), before.copy(1 + 10 * i, 9, 9, 13)) << i;
  EXPECT_NE(cell(5), before.copy(1 + 50, 9, 9, 13));
}

} // namespace
