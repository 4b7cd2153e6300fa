// The log's message window: shown non-modal and reused, history newest first,
// the history window lists its lines, Enter and Esc close it.

#include "app/global.h"
#include "app/ui/logmessage.h"
#include "core/datetime.h"
#include "settings/optionsdata.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LogMessageTest : public ::testing::Test {
protected:
  LogMessageTest() : scoped(&clock) {
    // The display name is saved here and put back in the destructor, because the window title is
    // taken from it and the setting is process-wide.
    previousTitle = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quorvant 3"));
    // The first message of each test is stamped with t1, so its time label and history header read
    // DateTimeToStr(t1).
    clock.SetLocal(t1);
  }
  // The message window is kept process-wide and reused, so it must be freed here, or the next
  // test's check that no window exists yet would fail.
  ~LogMessageTest() override {
    FreeLogMessageWindow();
    QGuiApplication::setApplicationDisplayName(previousTitle);
  }
  // Returns the text of each row in list order; an empty list gives an empty QStringList.
  static QStringList Items(const QListWidget *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
      items << list->item(i)->text();
    return items;
  }

  // t1 and t2 differ, so the history header of each entry shows which message it belongs to.
  const TDateTime t1 = qv::EncodeDateTime(2024, 1, 5, 9, 15, 0);
  const TDateTime t2 = qv::EncodeDateTime(2024, 1, 5, 9, 20, 30);
  // clock is declared before scoped, so it is constructed before scoped takes its address and
  // destroyed after scoped lets it go.
  qv::TFakeClock clock;
  qv::TScopedClock scoped;
  QString previousTitle;
};

TEST_F(LogMessageTest, FirstMessageCreatesAndShowsWindow) {
  ASSERT_EQ(LogMessageWindow(), nullptr);
  // Both "\r\n" and a lone "\r" count as a line break here, so the text becomes three blocks
  // joined by "\n".
  ShowLogMessage(QStringLiteral("first line\r\nsecond line\rthird"));
  TformLogMessage *w = LogMessageWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isModal());
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), nullptr); // its own taskbar entry
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Quorvant 3"));
  EXPECT_EQ(w->pos(), QPoint(20, 10));
  // Equal minimum and maximum sizes mean the user cannot resize the window.
  EXPECT_EQ(w->minimumSize(), w->maximumSize()); // not sizeable
  EXPECT_EQ(w->lbTime->text(), qv::DateTimeToStr(t1));
  EXPECT_EQ(w->mmMessage->document()->blockCount(), 3);
  EXPECT_EQ(w->mmMessage->toPlainText(), QStringLiteral("first line\nsecond line\nthird"));
  // The help button stays disabled, but it still has a tooltip.
  EXPECT_FALSE(w->btHelp->isEnabled());
  EXPECT_FALSE(w->btHelp->toolTip().isEmpty());
}

// With "StayOnTop" on, the desktop windows stay below the message while it is
// shown, however many messages come, and go back on top when it is closed.
TEST_F(LogMessageTest, StayOnTopWindowsStayBelowTheMessage) {
  // own is only filled when no global form exists yet, and it frees that form at the end of the
  // test; an existing one is left as it is.
  std::unique_ptr<TformGlobal> own;
  if (!formGlobal)
    own = std::make_unique<TformGlobal>();
  ASSERT_TRUE(formGlobal->OptionsData);
  // The option is saved here and restored at the end, so later tests see its earlier value.
  const bool bOption = formGlobal->OptionsData->bStayOnTop;
  formGlobal->OptionsData->bStayOnTop = true;
  // Resetting starts the counter from zero, so the two messages below are the only thing that
  // changes it.
  formGlobal->StayOnTop.Reset();
  ShowLogMessage(QStringLiteral("one"));
  ShowLogMessage(QStringLiteral("two"));
  EXPECT_FALSE(formGlobal->StayOnTop.bStayOnTop);
  // Two messages give a count of 1, not 2: the second one reuses the window that is already
  // showing and does not cancel StayOnTop a second time.
  EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 1);
  LogMessageWindow()->btOK->click();
  EXPECT_TRUE(formGlobal->StayOnTop.bStayOnTop);
  EXPECT_EQ(formGlobal->StayOnTop.iStayOnTopCancel, 0);
  formGlobal->OptionsData->bStayOnTop = bOption;
}

TEST_F(LogMessageTest, WindowIsReusedAndHistoryIsNewestFirst) {
  ShowLogMessage(QStringLiteral("one"));
  TformLogMessage *w = LogMessageWindow();
  // OK only hides the window; the pointer is checked again below to be the same object.
  w->btOK->click();
  EXPECT_FALSE(w->isVisible());

  clock.SetLocal(t2);
  ShowLogMessage(QStringLiteral("two\nlines"));
  EXPECT_EQ(LogMessageWindow(), w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->lbTime->text(), qv::DateTimeToStr(t2));
  EXPECT_EQ(w->mmMessage->toPlainText(), QStringLiteral("two\nlines"));
  // Each history entry is "time:\n", then the message, then a blank line, and the newest entry
  // comes first.
  EXPECT_EQ(w->History(), qv::DateTimeToStr(t2) + QStringLiteral(":\ntwo\nlines\n\n") +
                              qv::DateTimeToStr(t1) + QStringLiteral(":\none\n\n"));
}

TEST_F(LogMessageTest, HistoryWindowListsLinesFromLink) {
  ShowLogMessage(QStringLiteral("one"));
  clock.SetLocal(t2);
  ShowLogMessage(QStringLiteral("two"));
  TformLogMessage *w = LogMessageWindow();

  QStringList listed;
  QString title;
  bool modal = false;
  // The emission below blocks while the modal history window runs its own event loop, so this
  // zero-delay timer fires inside that loop. It has to close the window, or the test would hang.
  // If another modal widget is on top, that widget is closed instead.
  QTimer::singleShot(0, [&] {
    QWidget *modalWidget = QApplication::activeModalWidget();
    auto *history = qobject_cast<TformLogMessageHistory *>(modalWidget);
    if (!history) {
      ADD_FAILURE() << "the history window is not the modal window";
      if (modalWidget)
        modalWidget->close();
      return;
    }
    title = history->windowTitle();
    modal = history->isModal();
    listed = Items(history->lbHistory);
    history->btClose->click();
  });
  // Any link text opens the history; the call returns only once the window above has been closed.
  Q_EMIT w->lbShowHistory->linkActivated(QStringLiteral("history"));

  EXPECT_EQ(title, QStringLiteral("Messages history"));
  EXPECT_TRUE(modal);
  // The blank line between entries is a row of its own, but no blank row follows the last entry.
  EXPECT_EQ(listed, (QStringList{qv::DateTimeToStr(t2) + u':', QStringLiteral("two"), QString(),
                                 qv::DateTimeToStr(t1) + u':', QStringLiteral("one")}));
  // Closing the history window leaves the message window open.
  EXPECT_TRUE(w->isVisible());
}

TEST_F(LogMessageTest, EnterAndEscapeClose) {
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
    SCOPED_TRACE(key);
    ShowLogMessage(QStringLiteral("message"));
    TformLogMessage *w = LogMessageWindow();
    ASSERT_TRUE(w->isVisible());
    // The key goes to the focused control first, as it would from the keyboard.
    for (QWidget *target : {static_cast<QWidget *>(w->btOK), static_cast<QWidget *>(w->mmMessage)}) {
      w->show();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      EXPECT_FALSE(w->isVisible()) << target->objectName().toStdString();
    }
  }
  // Other keys leave it open.
  TformLogMessage *w = LogMessageWindow();
  w->show();
  // A key that carries text checks that a plain typed character does not close the window.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(w->btOK, &press);
  EXPECT_TRUE(w->isVisible());
}

} // namespace

namespace {

// A message that arrives while a modal window (an editor) is open comes above
// it and can be read and closed; afterwards it is a plain window again.
TEST_F(LogMessageTest, AMessageDuringAModalWindowCanBeReachedAndClosed) {
  QDialog editor;
  editor.setModal(true);
  bool bTopWhileOpen = false, bClosed = false;
  // Because editor is the context, the timer fires inside editor.exec(), while the editor is the
  // modal window.
  QTimer::singleShot(0, &editor, [&] {
    ShowLogMessage(QStringLiteral("cannot write"));
    TformLogMessage *w = LogMessageWindow();
    // The modal window that takes the input is the message, not the editor.
    bTopWhileOpen = w && w->isVisible() && QApplication::activeModalWidget() == w;
    if (w)
      w->btOK->click();
    // After OK, the editor is the active modal window again, so input goes back to it.
    bClosed = w && !w->isVisible() && QApplication::activeModalWidget() == &editor;
    // reject() ends editor.exec(), so the test goes on.
    editor.reject();
  });
  editor.exec();
  EXPECT_TRUE(bTopWhileOpen);
  EXPECT_TRUE(bClosed);
  // With no modal window open, the message window that is shown again is no longer modal.
  ShowLogMessage(QStringLiteral("later"));
  EXPECT_FALSE(LogMessageWindow()->isModal());
}

} // namespace
