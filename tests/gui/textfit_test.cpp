// Texts fit in every shipped language: every window is opened in English,
// German and Russian (the language files of data/Lang), every page of its tab
// widgets is shown, and no label, check box, radio button or button may be
// narrower than its text. The Main Window's "Close" (it only hides the
// window) must not read as "quit".

#include "app/translator.h"
#include "app/ui/aboutbox.h"
#include "app/ui/logmessage.h"
#include "app/ui/mainwindow.h"
#include "objects/reminder/ui/actionedit.h"
#include "objects/reminder/ui/appparam.h"
#include "objects/reminder/ui/linkedit.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messageedit.h"
#include "objects/reminder/ui/reminderedit.h"
#include "objects/reminder/ui/reminderhistory.h"
#include "objects/reminder/ui/reminderkind.h"
#include "objects/reminder/ui/reminderlist.h"
#include "objects/reminder/ui/remindin.h"
#include "objects/reminder/ui/schemename.h"
#include "objects/reminder/ui/scriptedit.h"
#include "objects/ui/kindregistry.h"
#include "schedule/ui/addtime.h"
#include "schedule/ui/newtime.h"
#include "scripting/ui/maincontrolcenter.h"
#include "scripting/ui/msgclose.h"
#include "scripting/ui/quicktask.h"
#include "settings/ui/formholidayedit.h"
#include "settings/ui/formoptions.h"
#include "settings/ui/formproxy.h"
#include "support/testsupport.h"
#include "timesync/ui/synchtime.h"
#include "unit/reminder/reminder_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace remtest;

namespace {

// The text a widget shows, without its mnemonic "&".
QString Shown(QString s) {
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove(u'&');
  s.replace(u'\x01', u'&');
  return s;
}

// The widest line of a text in a widget's font.
int TextWidth(const QWidget *w, const QString &text) {
  int width = 0;
  for (const QString &line : Shown(text).split(u'\n'))
    width = std::max(width, w->fontMetrics().horizontalAdvance(line));
  return width;
}

// "window: class 'text' needs N, has M" for every control of the window (on
// every page of its tab widgets) whose text is wider than the control.
QStringList CutTexts(QWidget *window, const QString &name) {
  QStringList cut;
  const auto check = [&] {
    QCoreApplication::processEvents();
    for (QWidget *w : window->findChildren<QWidget *>()) {
      if (!w->isVisibleTo(window) || w->width() <= 0)
        continue;
      int need = -1, have = 0;
      QString text;
      if (auto *l = qobject_cast<QLabel *>(w)) {
        // Word-wrapped texts, links and pictures have no width of their own;
        // a label that ignores its size (a message's title bar) is cut at
        // the window's width on purpose.
        if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()) ||
            !l->pixmap().isNull() || l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
          continue;
        text = l->text();
        need = TextWidth(l, text) + 2 * l->margin() + std::max(0, l->indent());
        have = l->contentsRect().width();
      } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text().isEmpty())
          continue;
        text = b->text();
        need = b->sizeHint().width();
        have = b->width();
        // A tool button's text may be shortened to its width on purpose only
        // when it has an icon to go by.
        if (qobject_cast<QToolButton *>(b) && !b->icon().isNull())
          continue;
      } else {
        continue;
      }
      if (need > have)
        cut << QStringLiteral("%1: %2 '%3' needs %4, has %5")
                   .arg(name, QString::fromLatin1(w->metaObject()->className()), Shown(text))
                   .arg(need)
                   .arg(have);
    }
  };
  window->show();
  QCoreApplication::processEvents();
  check();
  for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
    if (!tabs->isVisibleTo(window))
      continue;
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      check();
    }
    tabs->setCurrentIndex(current);
  }
  window->hide();
  cut.removeDuplicates();
  return cut;
}

class TextFitTest : public ::testing::Test {
protected:
  TextFitTest() {
    RegisterReminderKind();
    services.global.sProgramFolder = QStringLiteral(QV_SOURCE_DIR "/data/");
  }
  ~TextFitTest() override {
    GlobalTranslator().Init(QString(), QString());
    GlobalTranslator().TranslateResourceStrings();
    ClearObjectKinds();
    ReminderListServices() = {};
  }
  void UseLanguage(const QString &sFile) {
    GlobalTranslator().Init(sFile, QStringLiteral(QV_SOURCE_DIR "/data/Lang/"));
    GlobalTranslator().TranslateResourceStrings();
    GlobalTranslator().TranslateExistingForms();
  }
  TTestServices services;
  TRecordingHost host;
  TLogCapture log;
};

} // namespace

TEST_F(TextFitTest, EveryWindowFitsItsTextsInEveryShippedLanguage) {
  qvtest::WriteAll(services.ReminderIni(),
                   "[5]\r\nReminderMessage=Tea\r\nReminderCountDownActive=0\r\n"
                   "[r_1]\r\nParentObjectID=5\r\nObjectActive=1\r\nReminderType=1\r\n");
  TReminder reminder;
  reminder.sIniFile = services.ReminderIni();
  ASSERT_EQ(reminder.Load(5, nullptr, true), TOpResult::Done);

  // Each window is made anew in each language, as the user opens it.
  const std::vector<std::pair<QString, std::function<QWidget *()>>> windows = {
      {"Main Window",
       [] {
         auto *center = new TformMainControlCenter;
         center->Init();
         return center;
       }},
      {"Options", [this] { return new TformOptions(*services.global.OptionsData); }},
      {"Reminder editor",
       [&reminder] {
         auto *editor = new TformReminderEdit;
         editor->Init(&reminder, 1);
         return editor;
       }},
      {"About", [] { return new TformAbout; }},
      {"System information", [] { return new TformSystemInfo; }},
      {"Time synchronization", [] { return new TformSynchTime; }},
      {"Time server", [] { return new TformSynchTimeServer; }},
      {"Quick Task", [] { return new TFormQuickTask; }},
      {"Close confirmation", [] { return new TformMsgClose; }},
      {"Actions", [] { return new TformReminderActionEdit; }},
      {"Program", [] { return new TformAppParam; }},
      {"Link", [] { return new TformLink; }},
      {"Script", [] { return new TformScriptEdit; }},
      {"Remind in", [] { return new TformRemindIn; }},
      {"Scheme name", [] { return new TformSchemeName; }},
      {"Message look", [] { return new TformReminderMessageEdit; }},
      {"Message",
       [this] {
         auto *m = new TformMessage;
         m->Init(5, services.ReminderIni(), {});
         m->Display(QStringLiteral("Tea"));
         return m;
       }},
      {"History", [&reminder] { return new TformReminderHistory(&reminder); }},
      {"Holiday", [] { return new TformHolidayEdit; }},
      {"Proxy", [] { return new TformProxy(TProxySettings(), false); }},
      {"New time", [] { return new TformNewTime(rtMinute, 5, nullptr); }},
      {"Time presets", [this] { return new TformReminderAddTimeEdit(services.global.GetGlobalIni()); }},
      {"Log message",
       [] {
         auto *w = new TformLogMessage;
         w->ShowMessage(QStringLiteral("x"));
         return w;
       }},
  };
  for (const char *language : {"english.txt", "german.txt", "russian.txt"}) {
    SCOPED_TRACE(language);
    UseLanguage(QString::fromLatin1(language));
    QStringList cut;
    for (const auto &[name, make] : windows) {
      std::unique_ptr<QWidget> window(make());
      cut << CutTexts(window.get(), name);
      // A window as wide as its content shows its whole title (with its icon
      // and buttons beside it) in the title bar.
      if (qobject_cast<TformAbout *>(window.get())) {
        QFont bold = window->font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100;
        if (window->width() < title)
          cut << QStringLiteral("%1: title '%2' needs %3, has %4")
                     .arg(name, window->windowTitle())
                     .arg(title)
                     .arg(window->width());
      }
      if (auto *center = qobject_cast<TformMainControlCenter *>(window.get()))
        center->DeInit();
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
  }
}

// The Main Window's "Close" only hides it: no language may call it "quit".
TEST_F(TextFitTest, TheMainWindowsCloseOnlyHidesItInEveryLanguage) {
  const struct {
    const char *file;
    QStringList quitWords;
  } cases[] = {
      {"german.txt", {QStringLiteral("Beenden")}},
      {"russian.txt", {QStringLiteral("Выход"), QStringLiteral("Выйти")}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    UseLanguage(QString::fromLatin1(c.file));
    TformMainControlCenter center;
    const QString close = Shown(center.btClose->text());
    EXPECT_FALSE(close.isEmpty());
    for (const QString &word : c.quitWords)
      EXPECT_FALSE(close.contains(word, Qt::CaseInsensitive)) << close.toStdString();
  }
}
