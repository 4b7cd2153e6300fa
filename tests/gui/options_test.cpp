// The options window: every page, the coupled controls, OK, Apply and Cancel,
// and the holiday editing (add, edit, move, delete, import, export).

#include "core/inifile.h"
#include "platform/autostart.h"
#include "platform/folders.h"
#include "core/log.h"
#include "platform/linux/secretstore_libsecret.h"
#include "settings/optionsdata.h"
#include "settings/ui/formholidayedit.h"
#include "settings/ui/formholidayimport.h"
#include "settings/ui/formoptions.h"
#include "settings/ui/formproxy.h"
#include "settings/ui/options.h"
#include "support/testsupport.h"
#include "unit/options/options_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include "support/guisupport.h"
#include <memory>

using namespace optionstest;

namespace {

using qvtest::OnModal;

// Runs an action that must not open a modal dialog of type T: true when one
// opened (it is closed again at once).
template <class T> bool OpensAModal(const std::function<void()> &action) {
  // A timer polling every 10 ms also fires inside any modal event loop the action starts, so a
  // dialog of type T is seen while open, marked and rejected, and the action returns instead of
  // blocking the test.
  bool opened = false;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&opened] {
    if (auto *d = dynamic_cast<T *>(QApplication::activeModalWidget())) {
      opened = true;
      d->reject();
    }
  });
  timer.start();
  action();
  // Give a dialog that is about to open the time to show itself.
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // After the action, five event-loop passes of up to 20 ms each give a dialog opened through a
  // queued event the chance to show and be caught.
  return opened;
}

// The tests call this before the click that opens the message box, so the handler is in place when
// the box appears.
void PressMessageBox(QMessageBox::StandardButton which) {
  OnModal<QMessageBox>([which](QMessageBox *m) { m->button(which)->click(); });
}

// Every control's state in creation order, to compare two windows.
QStringList Snapshot(const TformOptions &f) {
  // Each entry pairs a control's value with "+" or "-" for its enabled state, and sliders and push
  // buttons add "h" while hidden; two windows match only if every entry matches in order.
  QStringList s;
  // findChildren lists widgets in creation order; the line edit branch skips editors whose parent
  // is a QAbstractSpinBox (spin, date and time edits), since the owning control is already
  // recorded or deliberately skipped.
  for (QWidget *w : f.findChildren<QWidget *>()) {
    const QString en = w->isEnabled() ? QStringLiteral("+") : QStringLiteral("-");
    if (auto *b = qobject_cast<QCheckBox *>(w))
      s << b->text() + en + QString::number(b->isChecked());
    else if (auto *r = qobject_cast<QRadioButton *>(w))
      s << r->text() + en + QString::number(r->isChecked());
    else if (auto *c = qobject_cast<QComboBox *>(w))
      s << en + c->currentText();
    else if (auto *t = qobject_cast<QTimeEdit *>(w))
      s << en + t->time().toString();
    else if (qobject_cast<QDateEdit *>(w))
      continue;
    else if (auto *sp = qobject_cast<QSpinBox *>(w))
      s << en + QString::number(sp->value());
    else if (auto *sl = qobject_cast<QSlider *>(w))
      s << en + QString::number(sl->value()) + (sl->isHidden() ? QStringLiteral("h") : QString());
    else if (auto *e = qobject_cast<QLineEdit *>(w); e && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
      s << en + e->text();
    else if (auto *tree = qobject_cast<QTreeWidget *>(w))
      for (int i = 0; i < tree->topLevelItemCount(); ++i)
        for (int c = 0; c < tree->columnCount(); ++c)
          s << tree->topLevelItem(i)->text(c);
    else if (auto *l = qobject_cast<QListWidget *>(w))
      for (int i = 0; i < l->count(); ++i)
        s << l->item(i)->text();
    else if (auto *p = qobject_cast<QPushButton *>(w))
      s << p->text() + en + (p->isHidden() ? QStringLiteral("h") : QString());
  }
  return s;
}

// Builds the expected record for one weekday; the ID is passed as stored, which in the tests below
// is the row index plus one.
TWorkdayData Day(int iWeekDayID, bool bWork, const char *start, const char *lunchStart,
                 const char *lunchEnd, const char *end) {
  // Times become fractions of a day: "12:30" is 45,000,000 ms, and dividing by 86,400,000 gives
  // about 0.5208.
  auto t = [](const char *s) {
    return QTime::fromString(QLatin1String(s), QStringLiteral("HH:mm")).msecsSinceStartOfDay() /
           86400000.0;
  };
  TWorkdayData d;
  d.iWeekDayID = iWeekDayID;
  d.bWorkDay = bWork;
  d.dtWorkStart = t(start);
  d.dtLunchStart = t(lunchStart);
  d.dtLunchEnd = t(lunchEnd);
  d.dtWorkEnd = t(end);
  return d;
}

// The work-day flag must match exactly; the four times are doubles compared within 1e-9, and each
// failure message names the weekday ID.
void ExpectSameDay(const TWorkdayData &a, const TWorkdayData &b) {
  EXPECT_EQ(a.bWorkDay, b.bWorkDay) << a.iWeekDayID;
  for (auto [x, y] : {std::pair{a.dtWorkStart, b.dtWorkStart}, {a.dtLunchStart, b.dtLunchStart},
                      {a.dtLunchEnd, b.dtLunchEnd}, {a.dtWorkEnd, b.dtWorkEnd}})
    EXPECT_NEAR(x, y, 1e-9) << a.iWeekDayID;
}

// Every test gets its own configuration folder and test global, so files written under the XDG
// configuration folder land in a temporary directory.
class OptionsWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // The previous value is kept for TearDown; a null QByteArray means the variable was unset,
    // which differs from set but empty.
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.Path().toLocal8Bit());
    // With 1 the window transparency boxes can be ticked;
    // NoWindowTransparencyClearsAndDisablesItsBox switches to 0, and TearDown passes -1.
    SetWindowTransparencyOverride(1);
    // The export test writes its preset file into this temporary path.
    QDir().mkpath(g.global->GetTmpPath());
  }
  void TearDown() override {
    SetWindowTransparencyOverride(-1);
    if (oldConfig.isNull())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  // The windows under test are built on this object, so saving through them changes what later
  // assertions read.
  TOptionsData &Options() { return g.Options(); }

  // Every page's controls away from their defaults; the values the options
  // must then hold.
  TOptionValues EditEverything(TformOptions &f) {
    // Each assignment inside a setter call stores one value in both v and the control, so the
    // expectation cannot drift from what was set; fields not touched keep their TOptionValues
    // defaults.
    TOptionValues v;
    // The autostart box has no field in v; its effect is checked through the autostart entry file
    // instead.
    f.cbAutoStart->setChecked(true);
    f.cbSoundEnable->setChecked(v.bSoundEnable = false);
    f.cbTaskbarButton->click(); // couples "Confirm Main window closing"
    v.bTaskbarButton = v.bConfirmClose = true;
    f.cbShowQuickTask->setChecked(v.bShowQuickTask = false);
    f.rbMainWindowMenu->setChecked(true);
    // The main-window menu radio stands for access type 0; the other radio, rbMyItemsMenu, is the
    // default.
    v.iMainWindowAccessType = 0;
    f.cbTrayIcoActionClick->setCurrentIndex(v.iTrayIcoActionClickType = 2);
    f.cbTrayIcoAction->setCurrentIndex(v.iTrayIcoActionType = 0);
    f.cbHideQVIconTrayClock->setChecked(v.bHideQVIconTrayClock = true);
    f.cbHideQVIconFloatingWindow->setChecked(v.bHideQVIconFloatingWindow = true);

    f.cbAutoSynch->setChecked(v.bAutoSynch = true);
    f.seSynchEvery->setValue(v.iSynchEvery = 3);
    f.cbSynchEveryType->setCurrentIndex(v.iSyncheveryType = 0);
    f.rbAutoApply->setChecked(v.bAutoApply = true);
    f.cbApplyMinSecOnly->setChecked(v.bApplyMinSecOnly = true);

    f.cbRefreshAuctionDetails->setChecked(v.bRefreshAuctionDetails = false);
    f.seRefreshAuctionDetailsEvery->setValue(v.iRefreshAuctionDetailsEvery = 45);
    f.cbDisableAuctionOnEnd->setChecked(v.bDisableAuctionOnEnd = false);
    f.seAuctionNotifyBefore->setValue(v.iAuctionNotifyBefore = 15);
    f.cbShowAuctionBasket->setChecked(v.bShowAuctionBasket = true);
    f.cbAuctionBasketTransparent->setChecked(v.bAuctionBasketTransparent = true);
    f.tbAuctionBasketTransparency->setValue(v.iAuctionBasketTransparencyCoeff = 100);
    // Ticking "Use proxy server" without an address opens the proxy dialog.
    OnModal<TformProxy>([](TformProxy *d) {
      d->edAddress->setText(QStringLiteral("proxy.example"));
      d->edPort->setText(QStringLiteral("3128"));
      d->edUser->setText(QStringLiteral("ann"));
      d->edPassword->setText(QStringLiteral("pw"));
      d->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    // The click opens the proxy dialog because no address is stored yet; the handler set up just
    // before fills it and presses OK, and v expects the address, port and user it typed, while the
    // password is checked through the secret store.
    f.cbAuctionProxy->click();
    v.bAuctionProxy = true;
    v.sAuctionProxyServer = QStringLiteral("proxy.example");
    v.iAuctionProxyPort = 3128;
    v.sAuctionProxyUser = QStringLiteral("ann");

    f.cbStayOnTop->setChecked(v.bStayOnTop = false);
    f.cbDragOutScreen->setChecked(v.bDragOutScreen = true);
    f.cbTransparency->setChecked(v.bTransparency = true);
    f.tbTransparency->setValue(v.iTransparencyCoeff = 30);
    f.cbMsgStayOnTop->setChecked(v.bMsgStayOnTop = false);
    f.cbMsgShowTaskbarButton->setChecked(v.bMsgShowTaskbarButton = true);
    f.cbMsgTransparency->setChecked(v.bMsgTransparency = true);
    f.tbMsgTransparency->setValue(v.iMsgTransparencyCoeff = 200);
    f.cbMsgPosition->setCurrentIndex(v.iMsgPositionType = 4);
    f.cbShortcutsEnabled->setChecked(v.bShortcutsEnabled = true);
    // The log level is not part of v; the tests read it from the global and from the options file.
    f.edLogLevel->setText(QStringLiteral("3"));

    // Rows are indexed 0 to 6 and stored with weekday IDs 1 to 7, so row 6 is saved as ID 7 and
    // row 1 as ID 2.
    f.arWorkday[6].cbWorkDay->setChecked(true);
    f.arWorkday[6].teWorkStart->setTime(QTime(10, 0));
    f.arWorkday[6].teLunchStart->setTime(QTime(12, 30));
    f.arWorkday[6].teLunchEnd->setTime(QTime(13, 15));
    f.arWorkday[6].teWorkEnd->setTime(QTime(16, 45));
    f.arWorkday[1].cbWorkDay->setChecked(false);
    // btEasterAdd takes its date from deEaster, so the date must be set first.
    f.deEaster->setDate(QDate(2026, 4, 5));
    f.btEasterAdd->click();
    // Index 1 is saved as mtwSaMoSuMo, as the OK test checks.
    f.cbWeekendRule->setCurrentIndex(1);
    f.edCountry->setText(QStringLiteral("Testland"));
    return v;
  }

  qvtest::TempDir config;
  TTestGlobal g;
  QByteArray oldConfig;
};

} // namespace

// Load on a missing file still returns true and leaves every field at its default, so controls are
// compared with a default-built TOptionValues rather than with fixed values.
TEST_F(OptionsWindow, MissingIniShowsEveryDefault) {
  ASSERT_FALSE(QFile::exists(g.QvIni()));
  ASSERT_TRUE(Options().Load());
  TformOptions f(Options());
  const TOptionValues d;
  // Both radios of each pair are listed, so a wrong default is caught whichever button holds it;
  // box texts go into the failure messages.
  const std::pair<QAbstractButton *, bool> boxes[] = {
      {f.cbAutoStart, false},
      {f.cbSoundEnable, d.bSoundEnable},
      {f.cbTaskbarButton, d.bTaskbarButton},
      {f.cbConfirmClose, d.bConfirmClose},
      {f.cbShowQuickTask, d.bShowQuickTask},
      {f.rbMainWindowMenu, false},
      {f.rbMyItemsMenu, true},
      {f.cbHideQVIconTrayClock, d.bHideQVIconTrayClock},
      {f.cbHideQVIconFloatingWindow, d.bHideQVIconFloatingWindow},
      {f.cbAutoSynch, d.bAutoSynch},
      {f.rbAutoApply, d.bAutoApply},
      {f.rbManualApply, !d.bAutoApply},
      {f.cbApplyMinSecOnly, d.bApplyMinSecOnly},
      {f.cbRefreshAuctionDetails, d.bRefreshAuctionDetails},
      {f.cbDisableAuctionOnEnd, d.bDisableAuctionOnEnd},
      {f.cbShowAuctionBasket, d.bShowAuctionBasket},
      {f.cbAuctionBasketTransparent, d.bAuctionBasketTransparent},
      {f.cbAuctionProxy, d.bAuctionProxy},
      {f.cbStayOnTop, d.bStayOnTop},
      {f.cbDragOutScreen, d.bDragOutScreen},
      {f.cbTransparency, d.bTransparency},
      {f.cbMsgStayOnTop, d.bMsgStayOnTop},
      {f.cbMsgShowTaskbarButton, d.bMsgShowTaskbarButton},
      {f.cbMsgTransparency, d.bMsgTransparency},
      {f.cbShortcutsEnabled, d.bShortcutsEnabled},
  };
  for (const auto &[box, expected] : boxes)
    EXPECT_EQ(box->isChecked(), expected) << box->text().toStdString();
  EXPECT_EQ(f.cbTrayIcoActionClick->currentIndex(), d.iTrayIcoActionClickType);
  EXPECT_EQ(f.cbTrayIcoAction->currentIndex(), d.iTrayIcoActionType);
  EXPECT_EQ(f.cbTrayIcoAction->currentText(), QStringLiteral("Show Main Window"));
  EXPECT_EQ(f.seSynchEvery->value(), d.iSynchEvery);
  EXPECT_EQ(f.cbSynchEveryType->currentText(), QStringLiteral("day"));
  EXPECT_EQ(f.seRefreshAuctionDetailsEvery->value(), d.iRefreshAuctionDetailsEvery);
  EXPECT_EQ(f.seAuctionNotifyBefore->value(), d.iAuctionNotifyBefore);
  EXPECT_EQ(f.tbAuctionBasketTransparency->value(), d.iAuctionBasketTransparencyCoeff);
  EXPECT_EQ(f.tbTransparency->value(), d.iTransparencyCoeff);
  EXPECT_EQ(f.tbMsgTransparency->value(), d.iMsgTransparencyCoeff);
  EXPECT_EQ(f.cbMsgPosition->currentText(), QStringLiteral("Left - Top Corner"));
  EXPECT_EQ(f.edLogLevel->text(), QStringLiteral("2"));
  EXPECT_EQ(f.btProxySummary->text(), QStringLiteral("<undefined>"));
  EXPECT_EQ(f.cbWeekendRule->currentIndex(), 0);
  EXPECT_TRUE(f.edCountry->text().isEmpty());
  EXPECT_EQ(f.lvHolidays->topLevelItemCount(), 0);
  EXPECT_EQ(f.lbEaster->count(), 0);
  // Rows 1 to 5 are ticked as working days and rows 0 and 6 are not; every row starts with 9:00,
  // 13:00, 14:00 and 18:00.
  for (int i = 0; i < 7; ++i) {
    const TformOptions::TWorkdayRow &r = f.arWorkday[size_t(i)];
    EXPECT_EQ(r.cbWorkDay->isChecked(), i >= 1 && i <= 5) << i;
    EXPECT_EQ(r.teWorkStart->time(), QTime(9, 0));
    EXPECT_EQ(r.teLunchStart->time(), QTime(13, 0));
    EXPECT_EQ(r.teLunchEnd->time(), QTime(14, 0));
    EXPECT_EQ(r.teWorkEnd->time(), QTime(18, 0));
  }
  // Buttons of windows that are not part of the program yet stay disabled;
  // the time synchronisation is.
  EXPECT_TRUE(f.btSynchronizeNow->isEnabled());
  EXPECT_FALSE(f.btEditShortcuts->isEnabled());
}

TEST_F(OptionsWindow, OkSavesEveryPageAndReloadingKeepsEveryValue) {
  // The fake store is installed for this test's scope, so the proxy password goes there instead of
  // to the desktop's keyring.
  TFakeSecretStore store;
  TScopedSecretStore installed(&store);
  ASSERT_TRUE(Options().Load());
  TformOptions f(Options());
  const TOptionValues expected = EditEverything(f);
  f.btOK->click();
  ASSERT_EQ(f.result(), QDialog::Accepted);

  // In memory and in the file.
  EXPECT_EQ(static_cast<const TOptionValues &>(Options()), expected);
  // A fresh object loaded from disk shows the values reached the file and not only memory.
  TOptionsData back;
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(static_cast<const TOptionValues &>(back), expected);
  EXPECT_EQ(g.global->iLogLevel, 3);
  // The fallback 0 differs from the expected 3, so a missing key fails the check.
  EXPECT_EQ(TMemIniFile(g.QvIni()).ReadInteger(QStringLiteral("options"), QStringLiteral("LogLevel"), 0), 3);
  // Row 6 keeps its edited times, row 1 is unticked with default times, and row 2 stays untouched.
  ASSERT_EQ(back.slWorkday.size(), 7u);
  ExpectSameDay(back.slWorkday[6], Day(7, true, "10:00", "12:30", "13:15", "16:45"));
  ExpectSameDay(back.slWorkday[1], Day(2, false, "09:00", "13:00", "14:00", "18:00"));
  ExpectSameDay(back.slWorkday[2], Day(3, true, "09:00", "13:00", "14:00", "18:00"));
  EXPECT_EQ(back.slEaster, (TEasterList{{qv::EncodeDate(2026, 4, 5)}}));
  EXPECT_EQ(back.sCountry, QStringLiteral("Testland"));
  EXPECT_EQ(back.mtwWeekendToWorkday, mtwSaMoSuMo);
  // The password went to the secret store, not to the file.
  EXPECT_EQ(back.sAuctionProxyPassword, QStringLiteral("pw"));
  // The file's raw bytes must not hold the password typed in the dialog.
  EXPECT_FALSE(qvtest::ReadAll(g.QvIni()).contains("pw"));
  // The autostart entry follows the box.
  const QByteArray entry = qvtest::ReadAll(TStartupShortcut::ShortcutPath());
  EXPECT_TRUE(entry.contains(
      "Comment=Quorvant - reminder, countdown, clock, stopwatch, timer, sticker and more"));

  // A window opened on the reloaded options shows exactly the same.
  TformOptions again(back);
  // Snapshots also cover enabled and hidden states, so any control that loads differently from
  // what was saved shows up here.
  EXPECT_EQ(Snapshot(again), Snapshot(f));

  // Unticking the box removes the entry again.
  again.cbAutoStart->setChecked(false);
  // SaveOptions writes without closing the window; with the box unticked the entry file is
  // removed.
  ASSERT_TRUE(again.SaveOptions());
  EXPECT_FALSE(QFile::exists(TStartupShortcut::ShortcutPath()));
}

// Non-default options are saved and reloaded first, so the file bytes and the copy both describe
// what Load produced before the window existed.
TEST_F(OptionsWindow, CancelChangesNothing) {
  // Options away from their defaults, with holidays, Easter and shortcuts.
  TOptionsData &o = Options();
  o.bSoundEnable = false;
  o.iTrayIcoActionType = 2;
  o.slEaster = {{qv::EncodeDate(2025, 4, 20)}, {qv::EncodeDate(2026, 4, 5)}};
  o.slHoliday = {THolidayData(QStringLiteral("<order_id=\"1\" description=\"Easter Monday\" type=\"3\" day=\"1\">")),
                 THolidayData(QStringLiteral("<order_id=\"2\" description=\"New Year\" type=\"1\" day=\"1\" month=\"1\">"))};
  // After this, each holiday's slEaster points at o.slEaster; the final loop checks that the
  // window did not redirect them.
  o.BindEasterList();
  o.listScriptHotKey = {TScriptHotKey(QStringLiteral("timer, all, pause"), QString(), 16461)};
  ASSERT_TRUE(o.Save());
  ASSERT_TRUE(o.Load());
  const QByteArray before = qvtest::ReadAll(g.QvIni());
  const TOptionsData copy = o;

  TformOptions f(o);
  EditEverything(f);
  f.lvHolidays->setCurrentItem(f.lvHolidays->topLevelItem(0));
  // The handler confirms the deletion question that the next click opens.
  PressMessageBox(QMessageBox::Ok);
  f.btHolidayDelete->click();
  f.lvHolidays->setCurrentItem(f.lvHolidays->topLevelItem(0));
  f.btHolidayDown->click();
  f.lbEaster->setCurrentRow(0);
  f.btEasterDelete->click();
  // Of the two holidays one was deleted, so one shown row proves the edits took effect in the
  // window before Cancel.
  ASSERT_EQ(f.lvHolidays->topLevelItemCount(), 1);
  f.btCancel->click();
  EXPECT_EQ(f.result(), QDialog::Rejected);

  // Cancel must leave the file byte for byte as before, and the values, holidays, Easter list,
  // hotkeys and country equal to the copy.
  EXPECT_EQ(qvtest::ReadAll(g.QvIni()), before);
  EXPECT_EQ(static_cast<const TOptionValues &>(o), static_cast<const TOptionValues &>(copy));
  ASSERT_EQ(o.slHoliday.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    THolidayData a = o.slHoliday[i], b = copy.slHoliday[i];
    // Each holiday is compared in its packed text form.
    EXPECT_EQ(a.PackHolidayData(), b.PackHolidayData());
    EXPECT_EQ(o.slHoliday[i].slEaster, &o.slEaster);
  }
  EXPECT_EQ(o.slEaster, copy.slEaster);
  EXPECT_EQ(o.listScriptHotKey, copy.listScriptHotKey);
  EXPECT_EQ(o.sCountry, copy.sCountry);
  // Ticking autostart in the window created no entry, since nothing was saved.
  EXPECT_FALSE(QFile::exists(TStartupShortcut::ShortcutPath()));
}

TEST_F(OptionsWindow, CoupledControls) {
  TformOptions f(Options());
  // "Show Main window on the taskbar" sets "Confirm Main window closing" alike.
  f.cbTaskbarButton->click();
  // Each click sets the confirmation box to the taskbar box's new state. After the confirmation is
  // unticked by hand, off then on restores it, and the last click turns both off.
  EXPECT_TRUE(f.cbConfirmClose->isChecked());
  f.cbConfirmClose->setChecked(false);
  f.cbTaskbarButton->click();
  f.cbTaskbarButton->click();
  EXPECT_TRUE(f.cbConfirmClose->isChecked());
  f.cbTaskbarButton->click();
  EXPECT_FALSE(f.cbConfirmClose->isChecked());

  // Automatic synchronisation.
  struct {
    // The period controls and apply radios follow cbAutoSynch; cbApplyMinSecOnly is enabled only
    // when synchronisation is on and automatic apply is chosen, as the third row shows.
    bool autoSynch, autoApply, periodEnabled, minSecEnabled;
  } synch[] = {{false, true, false, false}, {true, false, true, false}, {true, true, true, true}};
  for (const auto &c : synch) {
    f.cbAutoSynch->setChecked(c.autoSynch);
    (c.autoApply ? f.rbAutoApply : f.rbManualApply)->setChecked(true);
    EXPECT_EQ(f.seSynchEvery->isEnabled(), c.periodEnabled);
    EXPECT_EQ(f.cbSynchEveryType->isEnabled(), c.periodEnabled);
    EXPECT_EQ(f.rbAutoApply->isEnabled(), c.periodEnabled);
    EXPECT_EQ(f.rbManualApply->isEnabled(), c.periodEnabled);
    EXPECT_EQ(f.cbApplyMinSecOnly->isEnabled(), c.minSecEnabled);
  }

  // Each slider is there only while its box is ticked; the auction refresh
  // controls only while refreshing.
  const std::pair<QCheckBox *, QWidget *> shown[] = {
      {f.cbTransparency, f.tbTransparency},
      {f.cbMsgTransparency, f.tbMsgTransparency},
      {f.cbAuctionBasketTransparent, f.tbAuctionBasketTransparency},
  };
  // Cycling true, false, true checks that each slider hides and then shows again.
  for (bool on : {true, false, true})
    for (const auto &[box, slider] : shown) {
      box->setChecked(on);
      EXPECT_EQ(slider->isHidden(), !on) << box->text().toStdString();
    }
  // false comes first so the controls are seen disabled, then enabled.
  for (bool on : {false, true}) {
    f.cbRefreshAuctionDetails->setChecked(on);
    EXPECT_EQ(f.seRefreshAuctionDetailsEvery->isEnabled(), on);
    EXPECT_EQ(f.cbDisableAuctionOnEnd->isEnabled(), on);
  }

  // The proxy: the dialog opens at once when ticked without an address, and
  // the summary (shown only while ticked) follows what it was given.
  EXPECT_TRUE(f.btProxySummary->isHidden());
  // The handler checks that the dialog opens with its own use-proxy box already ticked.
  OnModal<TformProxy>([](TformProxy *d) {
    EXPECT_TRUE(d->cbUseProxy->isChecked());
    d->edAddress->setText(QStringLiteral("10.0.0.1"));
    d->edPort->setText(QStringLiteral("x"));
    d->bbButtons->button(QDialogButtonBox::Ok)->click();
  });
  f.cbAuctionProxy->click();
  EXPECT_FALSE(f.btProxySummary->isHidden());
  // A port that does not parse as a number shows as 0.
  EXPECT_EQ(f.btProxySummary->text(), QStringLiteral("10.0.0.1:0")); // a port that is no number
  f.cbAuctionProxy->click();
  EXPECT_TRUE(f.btProxySummary->isHidden());
  // With an address now stored, ticking again shows the summary without the dialog; OpensAModal
  // returns true only if a TformProxy appeared.
  EXPECT_FALSE(OpensAModal<TformProxy>([&f] { f.cbAuctionProxy->click(); })); // an address is set
  OnModal<TformProxy>([](TformProxy *d) {
    d->edUser->setText(QStringLiteral("bob"));
    d->edPort->setText(QStringLiteral("8080"));
    d->bbButtons->button(QDialogButtonBox::Ok)->click();
  });
  // The summary button opens the dialog for changes; with a user set, the text becomes
  // address:port followed by the user in parentheses.
  f.btProxySummary->click();
  EXPECT_EQ(f.btProxySummary->text(), QStringLiteral("10.0.0.1:8080 (bob)"));
}

TEST_F(OptionsWindow, NoWindowTransparencyClearsAndDisablesItsBox) {
  // With 0 the window transparency box is cleared although the options say on; it is also disabled
  // and its slider hidden, while the message window's box stays enabled.
  SetWindowTransparencyOverride(0);
  Options().bTransparency = true;
  TformOptions f(Options());
  EXPECT_FALSE(f.cbTransparency->isChecked());
  EXPECT_FALSE(f.cbTransparency->isEnabled());
  EXPECT_TRUE(f.tbTransparency->isHidden());
  EXPECT_TRUE(f.cbMsgTransparency->isEnabled());
}

TEST_F(OptionsWindow, LogLevelAndBasketOpacityRules) {
  // Text that is not a number, 9 and -1 all save as 2, while " 4 " is trimmed to 4 and 0 is kept.
  struct {
    const char *typed;
    int saved;
  } levels[] = {{"x", 2}, {"9", 2}, {"-1", 2}, {" 4 ", 4}, {"0", 0}};
  // The basket coefficient is stored as -1, and the windows in the loop must not replace it with
  // the slider's position.
  Options().iAuctionBasketTransparencyCoeff = -1;
  for (const auto &c : levels) {
    // A new window per case starts from the options as last saved.
    TformOptions f(Options());
    f.edLogLevel->setText(QLatin1String(c.typed));
    ASSERT_TRUE(f.SaveOptions());
    EXPECT_EQ(g.global->iLogLevel, c.saved) << c.typed;
    // The fallback -5 is none of the expected values, so a missing key fails.
    EXPECT_EQ(TMemIniFile(g.QvIni()).ReadInteger(QStringLiteral("options"), QStringLiteral("LogLevel"), -5),
              c.saved);
    // A stored -1 stays -1 while the slider is left alone.
    EXPECT_EQ(Options().iAuctionBasketTransparencyCoeff, -1);
  }
  TformOptions f(Options());
  // Once the slider is moved, its value replaces the stored -1.
  f.tbAuctionBasketTransparency->setValue(90);
  ASSERT_TRUE(f.SaveOptions());
  EXPECT_EQ(Options().iAuctionBasketTransparencyCoeff, 90);
}

TEST_F(OptionsWindow, ALogLevelSavedAppliesToTheWholeLogAtOnce) {
  // The running program's log, started from the data folder at level 2.
  const QString data = g.dir.File(QStringLiteral("data"));
  TFolderSources sources;
  sources.sProgramFolder = g.dir.Path();
  ASSERT_TRUE(g.global->Init({QStringLiteral("-datafolder"), data}, sources));
  const QString logs = data + QStringLiteral("/Log/");
  // Concatenates every file in the log folder whose name matches the pattern, so entries are found
  // whatever the file name's suffix.
  auto written = [&logs](const char *pattern) {
    QString all;
    for (const QString &f : QDir(logs).entryList({QLatin1String(pattern)}, QDir::Files))
      all += QString::fromUtf8(qvtest::ReadAll(logs + f));
    return all;
  };
  // At level 2 this level-3 entry must not reach the verbose files.
  AddToLog(QStringLiteral("trace before"), ltLevel3);

  TformOptions f(Options());
  // Saving level 4 must take effect for the very next entries, both through AddToLog and through
  // the global's own method.
  f.edLogLevel->setText(QStringLiteral("4"));
  ASSERT_TRUE(f.SaveOptions());
  AddToLog(QStringLiteral("trace at 4"), ltLevel3);
  AddToLog(QStringLiteral("full trace at 4"), ltLevel4);
  g.global->AddToLog(QStringLiteral("own entry at 4"), ltLevel4, ltDontShowMessage);

  // Level 1 then keeps the level-2 entry out of notify.txt.
  f.edLogLevel->setText(QStringLiteral("1"));
  ASSERT_TRUE(f.SaveOptions());
  AddToLog(QStringLiteral("notice at 1"), ltLevel2);
  // DeInit ends the log before its files are read.
  g.global->DeInit();

  const QString verbose = written("verbose*.txt");
  const QString full = written("fullverbose*.txt");
  EXPECT_FALSE(verbose.contains(QStringLiteral("trace before")));
  EXPECT_TRUE(verbose.contains(QStringLiteral("trace at 4"))) << verbose.toStdString();
  EXPECT_TRUE(full.contains(QStringLiteral("full trace at 4"))) << full.toStdString();
  EXPECT_TRUE(full.contains(QStringLiteral("own entry at 4")));
  EXPECT_FALSE(written("notify.txt").contains(QStringLiteral("notice at 1")));
}

TEST_F(OptionsWindow, PagesByNumber) {
  // Pages 1 and 2 both open tab 0, pages 3 to 6 open tabs 1 to 4, and 0 or 99 fall back to tab 0.
  struct {
    int page, tab, subTab;
  } pages[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 2, 0}, {5, 3, 0}, {6, 4, 0}, {0, 0, 0}, {99, 0, 0}};
  for (const auto &p : pages) {
    TformOptions f(Options());
    // The working-days sub-tab is moved to index 2 first, so page 6 can be seen resetting it to 0.
    f.pcWorkDays->setCurrentIndex(2);
    f.SetPage(p.page);
    EXPECT_EQ(f.pcOptions->currentIndex(), p.tab) << p.page;
    if (p.page == 6)
      EXPECT_EQ(f.pcWorkDays->currentIndex(), 0);
  }
}

TEST_F(OptionsWindow, ShowOptionsDialogReportsOkAndCancel) {
  OnModal<TformOptions>([](TformOptions *f) {
    EXPECT_EQ(f->pcOptions->currentIndex(), 2); // page 4 with a high bit set
    f->cbSoundEnable->setChecked(false);
    f->btOK->click();
  });
  // 0x80 | 4 is 132, yet the dialog opens on tab 2, the tab of page 4. OK makes the call return
  // true, with the options saved and the file created.
  EXPECT_TRUE(ShowOptionsDialog(nullptr, 0x80 | 4));
  EXPECT_FALSE(Options().bSoundEnable);
  EXPECT_TRUE(QFile::exists(g.QvIni()));

  OnModal<TformOptions>([](TformOptions *f) {
    f->cbSoundEnable->setChecked(true);
    f->btCancel->click();
  });
  // Cancel returns false, and the sound box unticked in the first dialog stays off.
  EXPECT_FALSE(ShowOptionsDialog(nullptr, 1));
  EXPECT_FALSE(Options().bSoundEnable);
}

TEST_F(OptionsWindow, WorkingWeekRestoreAsksFirst) {
  TformOptions f(Options());
  f.arWorkday[0].cbWorkDay->setChecked(true);
  f.arWorkday[3].teWorkStart->setTime(QTime(7, 30));
  // Cancel on the question keeps the hand edits; OK restores the defaults, so row 0 is no working
  // day again and row 3 starts at 9:00.
  PressMessageBox(QMessageBox::Cancel);
  f.btRestoreWorkdays->click();
  EXPECT_TRUE(f.arWorkday[0].cbWorkDay->isChecked());
  PressMessageBox(QMessageBox::Ok);
  f.btRestoreWorkdays->click();
  EXPECT_FALSE(f.arWorkday[0].cbWorkDay->isChecked());
  EXPECT_EQ(f.arWorkday[3].teWorkStart->time(), QTime(9, 0));
}

TEST_F(OptionsWindow, EasterSundaysStaySortedWithOnePerYear) {
  TformOptions f(Options());
  // The year of the second and fourth dates gets two entries: the later replaces the earlier, and
  // the list stays sorted whatever the order of adding.
  for (QDate d : {QDate(2026, 4, 5), QDate(2024, 3, 31), QDate(2025, 4, 20), QDate(2025, 4, 27)}) {
    f.deEaster->setDate(d);
    f.btEasterAdd->click();
  }
  EXPECT_EQ(f.slEaster, (TEasterList{{qv::EncodeDate(2024, 3, 31)},
                                     {qv::EncodeDate(2025, 4, 27)},
                                     {qv::EncodeDate(2026, 4, 5)}}));
  // The entry added last sits at row 1 and is chosen, so deleting removes it and three entries
  // become two.
  EXPECT_EQ(f.lbEaster->currentRow(), 1);
  f.btEasterDelete->click();
  EXPECT_EQ(f.slEaster.size(), 2u);
  EXPECT_EQ(f.lbEaster->count(), 2);
}

TEST_F(OptionsWindow, HolidaysAddEditMoveAndDelete) {
  TformOptions f(Options());
  const int year = CurrentYear();
  // For each of five years from the current one, the Sunday on or after April 1: Qt numbers Monday
  // 1 to Sunday 7, so 7 - dayOfWeek adds 0 days when April 1 is a Sunday.
  for (int y = year; y < year + 5; ++y)
    f.slEaster.push_back({qv::FromQDate(QDate(y, 4, 1).addDays(7 - QDate(y, 4, 1).dayOfWeek()))});
  // Four entries remain for five shown years, so an Easter-based holiday has no date in the last
  // year column.
  f.slEaster.pop_back(); // no Easter entry for the last shown year

  // Three holidays of different kinds through the dialog.
  const std::function<void(TformHolidayEdit *)> fill[] = {
      [](TformHolidayEdit *d) {
        d->edDescription->setText(QStringLiteral("Memorial"));
        d->rbFloating->setChecked(true);
        d->cbFloatingWhich->setCurrentIndex(4); // Last
        d->cbFloatingDOW->setCurrentIndex(1);   // Monday
        d->cbFloatingMonth->setCurrentIndex(4); // May
        d->cbWeekendRule->setCurrentIndex(0);
      },
      [](TformHolidayEdit *d) {
        d->edDescription->setText(QStringLiteral("Ash Wednesday"));
        d->rbEaster->setChecked(true);
        d->seEasterDays->setValue(46);
        d->cbEasterBeforeAfter->setCurrentIndex(0); // before
      },
      [](TformHolidayEdit *d) {
        d->edDescription->setText(QStringLiteral("Christmas"));
        d->rbRegular->setChecked(true);
        d->cbRegularMonth->setCurrentIndex(11);
        d->seRegularDay->setValue(25);
        d->cbWeekendRule->setCurrentIndex(2);
      },
  };
  // Each handler is set up before the Add click that opens the dialog; it fills one holiday and
  // presses OK.
  for (const auto &step : fill) {
    OnModal<TformHolidayEdit>([step](TformHolidayEdit *d) {
      step(d);
      d->bbButtons->button(QDialogButtonBox::Ok)->click();
    });
    f.btHolidayAdd->click();
  }
  ASSERT_EQ(f.lvHolidays->topLevelItemCount(), 3);
  EXPECT_EQ(f.lvHolidays->currentItem(), f.lvHolidays->topLevelItem(2)); // the new row is chosen
  // Column 0 is the description, column 1 the rule text, and columns 2 onward one year each,
  // starting with the current year.
  auto row = [&f](int i) { return f.lvHolidays->topLevelItem(i); };
  EXPECT_EQ(row(0)->text(0), QStringLiteral("Memorial"));
  EXPECT_EQ(row(0)->text(1), QStringLiteral("Last Monday of May"));
  EXPECT_EQ(row(1)->text(1), QStringLiteral("46 days before Easter Sunday"));
  EXPECT_EQ(row(2)->text(1), QStringLiteral("December - 25"));
  // Row 0 is a floating rule with a date every year; row 1 depends on Easter and is empty only in
  // the fifth year.
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(row(0)->text(2 + y), HolidayDateText(f.slHoliday[0].GetHolidayDateForYear(year + y)));
    EXPECT_FALSE(row(0)->text(2 + y).isEmpty());
    EXPECT_EQ(row(1)->text(2 + y).isEmpty(), y == 4) << "no Easter entry, no date";
  }
  // The date text begins with the short month name, May for the last Monday of May.
  EXPECT_TRUE(row(0)->text(2).startsWith(QLocale::system().monthName(5, QLocale::ShortFormat)));
  EXPECT_EQ(f.slHoliday[2].htHolidayType, htRegular);
  EXPECT_EQ(f.slHoliday[2].mtwWeekendToWorkday, mtwSaFrSuMo);
  // Days before Easter are stored as negative numbers: 46 before gives -46.
  EXPECT_EQ(f.slHoliday[1].iDay, -46);

  // Edit: the dialog starts from the rule and writes the change back.
  f.lvHolidays->setCurrentItem(row(1));
  // Edit opens the dialog prefilled from the chosen rule; 47 days before is written back as -47.
  OnModal<TformHolidayEdit>([](TformHolidayEdit *d) {
    EXPECT_TRUE(d->rbEaster->isChecked());
    EXPECT_EQ(d->seEasterDays->value(), 46);
    EXPECT_EQ(d->cbEasterBeforeAfter->currentIndex(), 0);
    d->edDescription->setText(QStringLiteral("Carnival"));
    d->seEasterDays->setValue(47);
    d->bbButtons->button(QDialogButtonBox::Ok)->click();
  });
  f.btHolidayEdit->click();
  EXPECT_EQ(row(1)->text(0), QStringLiteral("Carnival"));
  EXPECT_EQ(f.slHoliday[1].iDay, -47);
  // Cancel leaves both the row and the rule unchanged.
  OnModal<TformHolidayEdit>([](TformHolidayEdit *d) {
    d->edDescription->setText(QStringLiteral("not this"));
    d->bbButtons->button(QDialogButtonBox::Cancel)->click();
  });
  f.btHolidayEdit->click();
  EXPECT_EQ(row(1)->text(0), QStringLiteral("Carnival"));

  // Move: the order numbers of the two neighbours swap; the row stays chosen.
  f.lvHolidays->setCurrentItem(row(2));
  // Up on row 2 swaps it with row 1 and swaps their order numbers, 2 and 3, and the moved row
  // stays current.
  f.btHolidayUp->click();
  QStringList order;
  for (int i = 0; i < 3; ++i)
    order << row(i)->text(0) + u'=' + QString::number(f.slHoliday[size_t(i)].iOrderID);
  EXPECT_EQ(order, QStringList({"Memorial=1", "Christmas=2", "Carnival=3"}));
  EXPECT_EQ(f.lvHolidays->currentItem(), row(1));
  f.lvHolidays->setCurrentItem(row(0));
  // Moving past the top or the bottom does nothing.
  f.btHolidayUp->click(); // already first
  EXPECT_EQ(row(0)->text(0), QStringLiteral("Memorial"));
  f.lvHolidays->setCurrentItem(row(2));
  f.btHolidayDown->click(); // already last
  EXPECT_EQ(row(2)->text(0), QStringLiteral("Carnival"));

  // Delete asks first; Cancel keeps the row.
  f.lvHolidays->setCurrentItem(row(0));
  // The question quotes the chosen holiday's description; Cancel keeps all three rows.
  OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Do you want to delete selected holiday \"Memorial\"?"));
    m->button(QMessageBox::Cancel)->click();
  });
  f.btHolidayDelete->click();
  EXPECT_EQ(f.lvHolidays->topLevelItemCount(), 3);
  PressMessageBox(QMessageBox::Ok);
  f.btHolidayDelete->click();
  ASSERT_EQ(f.lvHolidays->topLevelItemCount(), 2);
  EXPECT_EQ(row(0)->text(0), QStringLiteral("Christmas"));

  // Without a chosen row, editing and deleting say so.
  f.lvHolidays->clearSelection();
  // Both the selection and the current item are cleared, so no row counts as chosen.
  f.lvHolidays->setCurrentItem(nullptr);
  OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Please select item"));
    m->accept();
  });
  f.btHolidayEdit->click();

  // OK stores them in the shown order with their order numbers.
  f.btOK->click();
  // Save does not renumber: Christmas is now first but keeps order number 2, and all four Easter
  // entries are stored.
  TOptionsData back;
  ASSERT_TRUE(back.Load());
  ASSERT_EQ(back.slHoliday.size(), 2u);
  EXPECT_EQ(back.slHoliday[0].sDescription, QStringLiteral("Christmas"));
  EXPECT_EQ(back.slHoliday[0].iOrderID, 2);
  EXPECT_EQ(back.slHoliday[1].sDescription, QStringLiteral("Carnival"));
  EXPECT_EQ(back.slHoliday[1].iDay, -47);
  EXPECT_EQ(back.slEaster.size(), 4u);
}

TEST_F(OptionsWindow, MovingRenumbersRepeatedOrderNumbersFirst) {
  for (const char *name : {"A", "B", "C"})
    Options().slHoliday.emplace_back(QStringLiteral("<order_id=\"0\" description=\"%1\" type=\"1\">")
                                         .arg(QLatin1String(name)));
  // The three holidays share order number 0; the move first renumbers them 1, 2, 3 in list order
  // and then swaps, so moving C up gives A=1, C=2, B=3.
  TformOptions f(Options());
  f.lvHolidays->setCurrentItem(f.lvHolidays->topLevelItem(2));
  f.btHolidayUp->click();
  QStringList order;
  for (const THolidayData &h : f.slHoliday)
    order << h.sDescription + u'=' + QString::number(h.iOrderID);
  EXPECT_EQ(order, QStringList({"A=1", "C=2", "B=3"}));
}

namespace {
// Two preset sections; Beta lists its holiday with key 1 before key 0, and its Easter line holds
// two entries separated by ";", while Alpha has none.
const QByteArray kPresets =
    "[Alpha]\r\n"
    "General=<Country=\"Alphaland\" LoadedFrom=\"Alpha\" Move_To_Workday=\"0\">\r\n"
    "Easter=\r\n"
    "0=<order_id=\"1\" description=\"Alpha Day\" type=\"1\" day=\"2\" month=\"2\">\r\n"
    "[Beta]\r\n"
    "General=<Country=\"Betaland\" LoadedFrom=\"Beta\" Move_To_Workday=\"2\">\r\n"
    "Easter=45767;46117\r\n"
    "1=<order_id=\"2\" description=\"Easter Monday\" type=\"3\" day=\"1\">\r\n"
    "0=<order_id=\"1\" description=\"New Year\" type=\"1\" day=\"1\" month=\"1\" move_to_workday=\"1\">\r\n";
} // namespace

TEST_F(OptionsWindow, ImportShowsAPreviewAndReplacesTheShownLists) {
  qvtest::WriteAll(g.global->GetHolidayConfigIni(), kPresets);
  // Stored in lowercase, yet the import preselects "Beta", so the name match ignores case.
  Options().sLoadedFrom = QStringLiteral("beta"); // preselects "Beta", whatever the case
  // This holiday is shown before the import and must be replaced, not kept.
  Options().slHoliday.emplace_back(QStringLiteral("<order_id=\"1\" description=\"Mine\" type=\"1\">"));
  TformOptions f(Options());

  OnModal<TformHolidayImport>([](TformHolidayImport *d) {
    EXPECT_EQ(d->cbPreset->count(), 2);
    EXPECT_EQ(d->PresetName(), QStringLiteral("Beta"));
    ASSERT_EQ(d->lvPreview->topLevelItemCount(), 2);
    // The preview is sorted by order number, not by file order.
    EXPECT_EQ(d->lvPreview->topLevelItem(0)->text(0), QStringLiteral("New Year")); // by order number
    EXPECT_EQ(d->lbEaster->text(), QStringLiteral("Easter Sundays: 2 (2025 - 2026)"));
    EXPECT_EQ(d->lbCountry->text(), QStringLiteral("Country: Betaland"));
    EXPECT_TRUE(d->lbWeekendRule->text().endsWith(QStringLiteral("preceding Friday; Sunday - celebrate following Monday")));
    // Switching presets rebuilds the preview and the Easter label from that section.
    d->cbPreset->setCurrentIndex(0);
    EXPECT_EQ(d->lvPreview->topLevelItemCount(), 1);
    EXPECT_EQ(d->lbEaster->text(), QStringLiteral("Easter Sundays: none"));
    d->cbPreset->setCurrentIndex(1);
    d->bbButtons->button(QDialogButtonBox::Ok)->click();
  });
  f.btHolidayImport->click();

  // The import replaced the shown list: "Mine" is gone and Beta's two holidays are shown.
  ASSERT_EQ(f.lvHolidays->topLevelItemCount(), 2);
  EXPECT_EQ(f.lvHolidays->topLevelItem(1)->text(0), QStringLiteral("Easter Monday"));
  EXPECT_EQ(f.slEaster, (TEasterList{{45767}, {46117}}));
  // The imported holidays point at the window's Easter list, not the options' list.
  EXPECT_EQ(f.slHoliday[1].slEaster, &f.slEaster);
  EXPECT_EQ(f.lbEaster->count(), 2);
  // Move_To_Workday 2 selects index 2.
  EXPECT_EQ(f.cbWeekendRule->currentIndex(), 2);
  EXPECT_EQ(f.edCountry->text(), QStringLiteral("Beta"));
  EXPECT_EQ(f.edLoadedFrom->text(), QStringLiteral("Beta"));
  // Nothing is stored before the options are.
  ASSERT_EQ(Options().slHoliday.size(), 1u);
  // Neither the options nor the file change until OK.
  EXPECT_FALSE(QFile::exists(g.QvIni()));

  // Cancelling the import keeps what is shown.
  OnModal<TformHolidayImport>([](TformHolidayImport *d) {
    // Rejecting after switching presets discards the switch.
    d->cbPreset->setCurrentIndex(0);
    d->reject();
  });
  f.btHolidayImport->click();
  EXPECT_EQ(f.lvHolidays->topLevelItemCount(), 2);

  f.btOK->click();
  TOptionsData back;
  ASSERT_TRUE(back.Load());
  EXPECT_EQ(back.slHoliday.size(), 2u);
  EXPECT_EQ(back.sLoadedFrom, QStringLiteral("Beta"));
  // OK stores the imported holidays, the preset name and index 2 as mtwSaFrSuMo.
  EXPECT_EQ(back.mtwWeekendToWorkday, mtwSaFrSuMo);
}

TEST_F(OptionsWindow, ImportWithoutPresetsSaysSo) {
  TformOptions f(Options());
  // No preset file exists in this test, and the message names the path that was looked in.
  OnModal<QMessageBox>([this](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("No holiday presets found in ") + g.global->GetHolidayConfigIni());
    m->accept();
  });
  f.btHolidayImport->click();
  EXPECT_EQ(f.lvHolidays->topLevelItemCount(), 0);
}

TEST_F(OptionsWindow, ExportAsksThenWritesOnePresetSection) {
  qvtest::WriteAll(g.global->GetHolidayConfigIni(), kPresets);
  Options().sLoadedFrom = QStringLiteral("Beta");
  TformOptions f(Options());
  // Accepting at once imports the preselected Beta preset.
  OnModal<TformHolidayImport>([](TformHolidayImport *d) { d->accept(); });
  f.btHolidayImport->click();
  f.edCountry->setText(QStringLiteral("Betaland"));
  const QString out = g.global->GetTmpPath() + QStringLiteral("holiday_preset.ini");

  // Cancelling the question writes nothing.
  PressMessageBox(QMessageBox::Cancel);
  // Cancel on the question must stop before the file dialog; OpensAModal would catch and reject
  // one that opened.
  EXPECT_FALSE(OpensAModal<QFileDialog>([&f] { f.btHolidayExport->click(); }));
  EXPECT_FALSE(QFile::exists(out));

  OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_TRUE(m->text().contains(u'\n'));
    m->button(QMessageBox::Ok)->click();
  });
  // The file dialog proposes holiday_preset.ini; the handler redirects the save to out in the
  // temporary folder.
  OnModal<QFileDialog>([out](QFileDialog *d) {
    EXPECT_EQ(QFileInfo(d->selectedFiles().value(0)).fileName(), QStringLiteral("holiday_preset.ini"));
    d->selectFile(out);
    static_cast<QDialog *>(d)->accept();
  });
  f.btHolidayExport->click();
  // The file holds the section header, the General line and the Easter line, then the holidays
  // starting with key 0.
  const QList<QByteArray> lines = qvtest::ReadAll(out).split('\n');
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[0].trimmed(), QByteArray("[Beta]"));
  EXPECT_EQ(lines[1].trimmed(), QByteArray("General=<Country=\"Betaland\" LoadedFrom=\"Beta\" Move_To_Workday=\"2\">"));
  EXPECT_EQ(lines[2].trimmed(), QByteArray("Easter=45767;46117"));
  EXPECT_TRUE(lines[3].startsWith("0=<order_id=\"1\" description=\"New Year\""));

  // The file imports again as the same lists.
  TOptionsData again;
  const TMemIniFile ini(out);
  // Loading the Beta section back yields the same holiday count and Easter list as the window
  // holds.
  ASSERT_TRUE(again.LoadHolidayList(ini, QStringLiteral("Beta")));
  ASSERT_TRUE(again.LoadEasterList(ini, QStringLiteral("Beta")));
  EXPECT_EQ(again.slHoliday.size(), f.slHoliday.size());
  EXPECT_EQ(again.slEaster, f.slEaster);
}

// --- the desktop's secret store ------------------------------------------------------

// The checks run inside a private session bus with its own keyring (see below).
TEST(SecretService, RealStoreRoundTrip) {
  // Unless the marker variable is set, the test runs itself again as a child inside a private
  // D-Bus session with its own unlocked keyring.
  if (qEnvironmentVariableIsEmpty("QV_SECRET_SERVICE_CHILD")) {
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    // The test is skipped rather than failed when either tool is missing.
    if (runSession.isEmpty() || keyring.isEmpty())
      GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    // HOME, data, config and runtime folders point into fresh temporary folders; the offscreen
    // platform needs no display, and the inherited bus address is removed so the child sees only
    // its own session.
    qvtest::TempDir home, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_SECRET_SERVICE_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.Path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.Path() + QStringLiteral("data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.Path() + QStringLiteral("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.Path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Arguments after the sh -c script become $0, this test binary, and $1, the keyring daemon.
    // The daemon is unlocked from standard input first, and only then is the binary run, filtered
    // to this one test.
    child.start(runSession,
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("echo keyring-test | \"$1\" --unlock --components=secrets >/dev/null "
                                "&& exec \"$0\" --gtest_filter=SecretService.RealStoreRoundTrip"),
                 QCoreApplication::applicationFilePath(), keyring});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // A filter that ran no test would also exit with 0, so the output must report exactly one
    // passed test.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    return;
  }

  // In the child, an unknown key reads as ssNotFound, a secret with non-ASCII characters reads
  // back equal, another key stays unfound, and deleting twice reports ssOk both times.
  TSecretStore &store = SystemSecretStore();
  ASSERT_TRUE(store.IsAvailable());
  const QString key = QStringLiteral("AuctionProxyPassword|/test/qv.ini");
  const QString secret = QStringLiteral("p\u00e4ss \u20ac");
  QString value;
  EXPECT_EQ(store.ReadSecret(key, value), TSecretStore::ssNotFound);
  ASSERT_EQ(store.WriteSecret(key, QStringLiteral("Quorvant test"), secret), TSecretStore::ssOk);
  ASSERT_EQ(store.ReadSecret(key, value), TSecretStore::ssOk);
  EXPECT_EQ(value, secret);
  EXPECT_EQ(store.ReadSecret(key + u'x', value), TSecretStore::ssNotFound);
  EXPECT_EQ(store.DeleteSecret(key), TSecretStore::ssOk);
  EXPECT_EQ(store.ReadSecret(key, value), TSecretStore::ssNotFound);
  EXPECT_EQ(store.DeleteSecret(key), TSecretStore::ssOk);

  // The move of an older file's password, through the real store.
  TScopedSecretStore installed(&store);
  TTestGlobal g;
  // An options file in the older format keeps the password in the file. Loading moves it to the
  // store and removes the key from the file, and a second load gets it back from the store.
  qvtest::WriteAll(g.QvIni(), "[options]\r\nsAuctionProxyUser=ann\r\nsAuctionProxyPassword=616263\r\n");
  ASSERT_TRUE(g.Options().Load());
  EXPECT_FALSE(qvtest::ReadAll(g.QvIni()).contains("sAuctionProxyPassword"));
  TOptionsData next;
  ASSERT_TRUE(next.Load());
  EXPECT_EQ(next.sAuctionProxyPassword, QStringLiteral("abc"));
  EXPECT_TRUE(next.IsProxyPasswordKept());
}

TEST(SecretService, NoSessionBusMeansNoStore) {
  // The bus address is removed and the runtime folder is an empty temporary one, so no session bus
  // can be found.
  qvtest::TempDir runtime;
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("XDG_RUNTIME_DIR", runtime.Path().toLocal8Bit());
  const bool available = SystemSecretStore().IsAvailable();
  // The environment is restored before the assertion, so a failure cannot leave it changed for
  // later tests; a variable that was unset stays unset.
  if (!address.isNull())
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  if (dir.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", dir);
  EXPECT_FALSE(available);
}
