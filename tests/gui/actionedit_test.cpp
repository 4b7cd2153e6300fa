// The action editor and its three entry dialogs: list texts and kinds, adding,
// editing and deleting entries of each kind, the link completion, the system
// action controls, and what OK and Cancel leave in the reminder's file.

#include "core/inifile.h"
#include "objects/reminder/reminderaction.h"
#include "objects/reminder/reminderhost.h"
#include "objects/reminder/ui/actionedit.h"
#include "objects/reminder/ui/appparam.h"
#include "objects/reminder/ui/linkedit.h"
#include "objects/reminder/ui/scriptedit.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include "support/guisupport.h"
#include <memory>

namespace {

using qvtest::OnModal;

// Registered before the call that shows the box, as each use below does. The box is then answered
// with the given button as soon as it opens, so the call that showed it can return.
void AnswerMessageBox(QMessageBox::StandardButton which) {
  OnModal<QMessageBox>([which](QMessageBox *m) { m->button(which)->click(); });
}

// Records what the "Test" buttons open instead of opening it.
class TRecordingHost : public TReminderHost {
public:
  // Each override records its argument behind a kind prefix and returns true, so a dialog's "Test"
  // button sees success without anything being opened.
  bool OpenLink(const QString &sLink) override {
    slOpened << QStringLiteral("link:") + sLink;
    return true;
  }
  bool OpenDocument(const QString &sFileOrUrl) override {
    slOpened << QStringLiteral("doc:") + sFileOrUrl;
    return true;
  }
  bool StartProgram(const QString &sProgram, const QStringList &, const QString &, int) override {
    slOpened << QStringLiteral("run:") + sProgram;
    return true;
  }
  void RunScript(const QString &sScript, int, bool) override {
    slOpened << QStringLiteral("script:") + sScript;
  }
  QStringList slOpened;
};

// The window state defaults to 1, the state the link dialog also writes (see the expected app2
// line in the first fixture test).
TApplicationParams Entry(const QString &sComment, const QString &sApplication, int iState = 1) {
  TApplicationParams a;
  a.sComment = sComment;
  a.sApplication = sApplication;
  a.iWindowState = iState;
  return a;
}

class ActionEditTest : public ::testing::Test {
protected:
  // The host is installed before the reminder is read, so every "Test" button in these tests
  // reaches the recorder.
  void SetUp() override {
    SetReminderHost(&host);
    sFile = dir.File(QStringLiteral("reminder.ini"));
    // The file starts with one program entry. Its window_state 2 is the value the editing test
    // expects to show as no "Run" item. The lines end in CR LF.
    qvtest::WriteAll(sFile, "[5]\r\nName=x\r\n[action_5]\r\nActionType=1\r\nShutdownPCType=5\r\n"
                            "ForceToClose=0\r\napp0=<comment=\"\" app=\"/usr/bin/gedit\" "
                            "param=\"a.txt\" start_in=\"/tmp\" window_state=\"2\" >\r\n");
    // Reads section action_5 of the file; each fixture test starts from this one entry, "gedit" in
    // the editor's list.
    action.Init(5, sFile, true);
  }
  // Clears the global pointer before the fixture and its host are destroyed, so no later test
  // reaches a host that no longer exists.
  void TearDown() override { SetReminderHost(nullptr); }

  // Runs the editor on the actions; the step acts on it while it is open and
  // must close it.
  bool RunEditor(const std::function<void(TformReminderActionEdit *)> &step) {
    // Queued first because EditReminderActions does not return until the editor is closed; the
    // step runs while the editor is shown.
    OnModal<TformReminderActionEdit>(step);
    // The tests expect true after OK and false after Cancel.
    return EditReminderActions(nullptr, action);
  }

  // Declared first, so the temporary folder outlives the other members that use its file.
  qvtest::TempDir dir;
  QString sFile;
  TRecordingHost host;
  TReminderAction action;
};

// Both functions are static, so they are checked without opening an editor.
TEST(ActionEditStatic, KindsAndListTexts) {
  struct Case {
    TApplicationParams App;
    TAppEntryKind Kind;
    QString sText;
  } cases[] = {
      {Entry(QStringLiteral("Mail"), QStringLiteral("/usr/bin/thunderbird")), akProgram,
       QStringLiteral("Mail")},
      {Entry(QString(), QStringLiteral("/usr/bin/thunderbird")), akProgram,
       QStringLiteral("thunderbird")},
      {Entry(QString(), QStringLiteral("C:\\Tools\\notepad.exe")), akProgram,
       QStringLiteral("notepad.exe")},
      {Entry(QString(), QStringLiteral("http://example.com/a")), akLink,
       QStringLiteral("example.com/a")},
      {Entry(QString(), QStringLiteral("HTTP://EXAMPLE.COM")), akLink, QStringLiteral("EXAMPLE.COM")},
      {Entry(QString(), QStringLiteral("script://stopwatch first start")), akScript,
       QStringLiteral("stopwatch first start")},
      {Entry(QStringLiteral("Run it"), QStringLiteral("script://timer all reset")), akScript,
       QStringLiteral("Run it")},
      // A link inside a script entry makes it a link.
      {Entry(QString(), QStringLiteral("script://open http://x")), akLink,
       QStringLiteral("//open http://x")},
  };
  // The comment, when set, is the list text. Otherwise a program shows its last path part, taken
  // after either slash kind; a link shows its address without the scheme, matched in any case; a
  // script shows its text without the script prefix.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.App.sApplication);
    EXPECT_EQ(TformReminderActionEdit::GetAppKind(c.App), c.Kind);
    EXPECT_EQ(TformReminderActionEdit::GetAppListText(c.App), c.sText);
  }
  // Texts without comment are cut to 100 characters.
  const QString sLong = QString(150, u'x');
  // 150 characters after the prefix give 100 in the list, for scripts and for links alike.
  EXPECT_EQ(TformReminderActionEdit::GetAppListText(Entry(QString(), QStringLiteral("script://") + sLong)),
            QString(100, u'x'));
  EXPECT_EQ(TformReminderActionEdit::GetAppListText(Entry(QString(), QStringLiteral("http://") + sLong)),
            QString(100, u'x'));
}

TEST(ActionEditStatic, LinkCompletion) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("example.com"), QStringLiteral("http://example.com")},
      {QStringLiteral("  www.example.com/a?b=1 "), QStringLiteral("http://www.example.com/a?b=1")},
      {QStringLiteral("https://example.com"), QStringLiteral("https://example.com")},
      {QStringLiteral("ftp://files.example.com"), QStringLiteral("ftp://files.example.com")},
      {QStringLiteral("   "), QString()},
  };
  for (const auto &[sIn, sOut] : cases)
    EXPECT_EQ(TformLink::CompleteLink(sIn), sOut) << sIn;
}

TEST_F(ActionEditTest, AddsOneEntryOfEachKindAndOkWritesTheSection) {
  const bool bOK = RunEditor([](TformReminderActionEdit *ed) {
    // The editor opens with the file's single entry, shown by its program name and already
    // selected.
    EXPECT_EQ(ed->lvApps->count(), 1);
    EXPECT_EQ(ed->lvApps->item(0)->text(), QStringLiteral("gedit"));
    EXPECT_EQ(ed->lvApps->currentRow(), 0);

    // Queued before AddApp, which shows the program dialog. Item 2 of "Run" becomes window state 3
    // in the saved entry (checked below).
    OnModal<TformAppParam>([](TformAppParam *d) {
      d->edFile->setText(QStringLiteral("/opt/tool/run.sh"));
      d->edParams->setText(QStringLiteral("--fast"));
      d->edStartIn->setText(QStringLiteral("/opt/tool"));
      d->cbRun->setCurrentIndex(2);
      d->btOK->click();
    });
    EXPECT_TRUE(ed->AddApp(akProgram));
    OnModal<TformLink>([](TformLink *d) {
      d->edComment->setText(QStringLiteral("News"));
      d->edLink->setText(QStringLiteral("news.example.org"));
      d->btOK->click();
    });
    EXPECT_TRUE(ed->AddApp(akLink));
    // A new script entry starts empty, with "Test" disabled and the shortcut panel hidden.
    OnModal<TformScriptEdit>([](TformScriptEdit *d) {
      EXPECT_TRUE(d->edScript->text().isEmpty());
      EXPECT_FALSE(d->btTest->isEnabled());
      EXPECT_TRUE(d->pnShortcut->isHidden());
      d->edScript->setText(QStringLiteral("stopwatch first start"));
      d->btOK->click();
    });
    EXPECT_TRUE(ed->AddApp(akScript));

    QStringList texts;
    for (int i = 0; i < ed->lvApps->count(); ++i)
      texts << ed->lvApps->item(i)->text();
    // New entries are appended in order; the link shows its comment and the program its file name.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("gedit"), QStringLiteral("run.sh"),
                                  QStringLiteral("News"), QStringLiteral("stopwatch first start")}));
    // The entry added last becomes the current row.
    EXPECT_EQ(ed->lvApps->currentRow(), 3);
    ed->btOK->click();
  });
  ASSERT_TRUE(bOK);
  ASSERT_EQ(action.AppCount(), 4);
  EXPECT_EQ(action.GetApp(1)->sApplication, QStringLiteral("/opt/tool/run.sh"));
  EXPECT_EQ(action.GetApp(1)->sParams, QStringLiteral("--fast"));
  EXPECT_EQ(action.GetApp(1)->sStartIn, QStringLiteral("/opt/tool"));
  EXPECT_EQ(action.GetApp(1)->iWindowState, 3);
  // The link typed without a scheme is stored completed.
  EXPECT_EQ(action.GetApp(2)->sApplication, QStringLiteral("http://news.example.org"));
  EXPECT_EQ(action.GetApp(3)->sApplication, QStringLiteral("script://stopwatch first start"));

  // What the reminder editor then writes reads back the same.
  ASSERT_EQ(action.Save(5), TOpResult::Done);
  TReminderAction reread;
  reread.Init(5, sFile, true);
  ASSERT_EQ(reread.AppCount(), 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(*reread.GetApp(i), *action.GetApp(i)) << i;
  const TMemIniFile ini(sFile);
  // The attributes are written in a fixed order, with empty values kept as "".
  EXPECT_EQ(ini.ReadString(QStringLiteral("action_5"), QStringLiteral("app2"), QString()),
            QStringLiteral("<comment=\"News\" app=\"http://news.example.org\" param=\"\" "
                           "start_in=\"\" window_state=\"1\" >"));
}

TEST_F(ActionEditTest, CancelLeavesActionsAndFileUnchanged) {
  // Read before the editor opens, so the file can be compared byte for byte afterwards.
  const QByteArray before = qvtest::ReadAll(sFile);
  const bool bOK = RunEditor([](TformReminderActionEdit *ed) {
    OnModal<TformLink>([](TformLink *d) {
      d->edLink->setText(QStringLiteral("example.com"));
      d->btOK->click();
    });
    EXPECT_TRUE(ed->AddApp(akLink));
    // These changes, together with the added link, are what Cancel has to discard.
    ed->rbShutdownPC->setChecked(true);
    ed->cbEnableActions->setChecked(false);
    ed->btCancel->click();
  });
  EXPECT_FALSE(bOK);
  EXPECT_EQ(action.AppCount(), 1);
  // Still the values read from the file, although the dialog unchecked and changed them.
  EXPECT_TRUE(action.bRunActionActive);
  EXPECT_EQ(action.atActionType, TReminderAction::atRunApplications);
  EXPECT_EQ(qvtest::ReadAll(sFile), before);
}

TEST_F(ActionEditTest, DialogsRefuseEmptyInputAndCancelAddsNothing) {
  RunEditor([](TformReminderActionEdit *ed) {
    // "Add App": OK without a file warns and keeps the dialog; Cancel adds nothing.
    OnModal<TformAppParam>([](TformAppParam *d) {
      // Nested so that it is registered only once the dialog is open, yet before the OK click that
      // shows the warning.
      OnModal<QMessageBox>([d](QMessageBox *m) {
        EXPECT_EQ(m->text(), QStringLiteral("Please, select File"));
        m->button(QMessageBox::Ok)->click();
        // Deferred with the dialog as context, so the check runs after the warning has closed and
        // control is back in the dialog.
        QTimer::singleShot(0, d, [d] {
          EXPECT_TRUE(d->isVisible());
          d->btCancel->click();
        });
      });
      d->btOK->click();
    });
    // Cancel after the warning makes AddApp report false.
    EXPECT_FALSE(ed->AddApp(akProgram));
    OnModal<TformLink>([](TformLink *d) {
      OnModal<QMessageBox>([d](QMessageBox *m) {
        EXPECT_EQ(m->text(), QStringLiteral("Please, enter link"));
        m->button(QMessageBox::Ok)->click();
        QTimer::singleShot(0, d, [d] {
          EXPECT_TRUE(d->isVisible());
          d->btCancel->click();
        });
      });
      d->btOK->click();
    });
    EXPECT_FALSE(ed->AddApp(akLink));
    // The list widget and the editor's own entry list must both still hold only the entry from the
    // file.
    EXPECT_EQ(ed->lvApps->count(), 1);
    EXPECT_EQ(ed->slAppList.size(), 1u);
    ed->btOK->click();
  });
  EXPECT_EQ(action.AppCount(), 1);
}

TEST_F(ActionEditTest, EditingKeepsOtherFieldsAndMapsTheRunState) {
  RunEditor([](TformReminderActionEdit *ed) {
    // The stored entry has state 2: "Run" shows nothing, and OK gives 3.
    OnModal<TformAppParam>([](TformAppParam *d) {
      // Stored state 2 matches no "Run" item, so the combo shows no selection.
      EXPECT_EQ(d->cbRun->currentIndex(), -1);
      EXPECT_EQ(d->edParams->text(), QStringLiteral("a.txt"));
      d->edComment->setText(QStringLiteral("Editor"));
      d->btOK->click();
    });
    EXPECT_TRUE(ed->EditApp());
    EXPECT_EQ(ed->lvApps->item(0)->text(), QStringLiteral("Editor"));
    ed->btOK->click();
  });
  const TApplicationParams &a = *action.GetApp(0);
  // State 2 came back as 3 only because OK was pressed; the application and start folder, which
  // were not touched, are kept.
  EXPECT_EQ(a.iWindowState, 3);
  EXPECT_EQ(a.sComment, QStringLiteral("Editor"));
  EXPECT_EQ(a.sApplication, QStringLiteral("/usr/bin/gedit"));
  EXPECT_EQ(a.sStartIn, QStringLiteral("/tmp"));

  // Loading maps the states to the items (0 and 1 normal).
  TformAppParam d;
  // Pairs of stored state and expected "Run" index: 0 and 1 give item 0, 6 gives item 1, 3 gives
  // item 2, and 7 gives none.
  const std::pair<int, int> states[] = {{0, 0}, {1, 0}, {6, 1}, {3, 2}, {7, -1}};
  for (const auto &[iState, iIndex] : states) {
    d.Init(Entry(QString(), QStringLiteral("x"), iState));
    EXPECT_EQ(d.cbRun->currentIndex(), iIndex) << iState;
  }
  // The mapping back: item 1 gives state 6.
  d.cbRun->setCurrentIndex(1);
  EXPECT_EQ(d.GetApp().iWindowState, 6);
}

TEST_F(ActionEditTest, EditingAScriptAndALinkByTheirOwnDialogs) {
  // AddApp appends, so the script is row 1 and the link row 2 after the entry from the file.
  action.AddApp()->sApplication = QStringLiteral("script://timer all reset");
  *action.AddApp() = Entry(QStringLiteral("Site"), QStringLiteral("http://example.com"));
  RunEditor([](TformReminderActionEdit *ed) {
    // EditApp edits the current row, so the row is chosen first; the entry's kind picks the
    // dialog.
    ed->lvApps->setCurrentRow(1);
    // The script dialog shows the text without its prefix; OK puts the prefix back (checked after
    // the editor closes).
    OnModal<TformScriptEdit>([](TformScriptEdit *d) {
      EXPECT_EQ(d->edScript->text(), QStringLiteral("timer all reset"));
      d->edScript->setText(QStringLiteral("timer all start"));
      d->btOK->click();
    });
    EXPECT_TRUE(ed->EditApp());
    EXPECT_EQ(ed->lvApps->item(1)->text(), QStringLiteral("timer all start"));
    ed->lvApps->setCurrentRow(2);
    // Cancel in the link dialog makes EditApp return false and keeps both the list text and the
    // stored link.
    OnModal<TformLink>([](TformLink *d) {
      EXPECT_EQ(d->edLink->text(), QStringLiteral("http://example.com"));
      d->edLink->setText(QStringLiteral("ftp://files.example.com"));
      d->btCancel->click();
    });
    EXPECT_FALSE(ed->EditApp());
    EXPECT_EQ(ed->lvApps->item(2)->text(), QStringLiteral("Site"));
    ed->btOK->click();
  });
  EXPECT_EQ(action.GetApp(1)->sApplication, QStringLiteral("script://timer all start"));
  EXPECT_EQ(action.GetApp(2)->sApplication, QStringLiteral("http://example.com"));
}

TEST_F(ActionEditTest, DeleteAsksAndSelectsTheNeighbour) {
  *action.AddApp() = Entry(QStringLiteral("B"), QStringLiteral("/b"));
  *action.AddApp() = Entry(QStringLiteral("C"), QStringLiteral("/c"));
  RunEditor([](TformReminderActionEdit *ed) {
    // Row 1 is "B".
    ed->lvApps->setCurrentRow(1);
    // Answering Cancel to the confirmation deletes nothing and makes DeleteApp return false.
    AnswerMessageBox(QMessageBox::Cancel);
    EXPECT_FALSE(ed->DeleteApp());
    EXPECT_EQ(ed->lvApps->count(), 3);
    AnswerMessageBox(QMessageBox::Ok);
    EXPECT_TRUE(ed->DeleteApp());
    ASSERT_EQ(ed->lvApps->count(), 2);
    // After "B" is removed, the entry that moves into its row, "C", is selected.
    EXPECT_EQ(ed->lvApps->currentItem()->text(), QStringLiteral("C"));
    AnswerMessageBox(QMessageBox::Ok);
    EXPECT_TRUE(ed->DeleteApp());
    // Deleting the last row selects the row before it.
    EXPECT_EQ(ed->lvApps->currentItem()->text(), QStringLiteral("gedit"));
    ed->btOK->click();
  });
  ASSERT_EQ(action.AppCount(), 1);
  EXPECT_EQ(action.GetApp(0)->sApplication, QStringLiteral("/usr/bin/gedit"));
}

TEST_F(ActionEditTest, SystemActionControls) {
  // Set before the editor opens, so its controls are loaded from these values.
  action.atActionType = TReminderAction::atShutdownPC;
  action.stShutdownPCType = TReminderAction::stRestart;
  action.bForceToClose = true;
  RunEditor([](TformReminderActionEdit *ed) {
    EXPECT_TRUE(ed->rbShutdownPC->isChecked());
    EXPECT_TRUE(ed->pnRun->isHidden());
    EXPECT_FALSE(ed->pnShutdown->isHidden());
    EXPECT_TRUE(ed->rbRestart->isChecked());
    EXPECT_FALSE(ed->cbForceToClose->isHidden());
    // The warning is shown only while force-to-close is checked.
    EXPECT_FALSE(ed->lbWarning->isHidden());
    ed->cbForceToClose->setChecked(false);
    EXPECT_TRUE(ed->lbWarning->isHidden());
    ed->cbForceToClose->setChecked(true);
    // Lock Computer has no force option.
    ed->rbLockComputer->setChecked(true);
    EXPECT_TRUE(ed->cbForceToClose->isHidden());
    EXPECT_TRUE(ed->lbWarning->isHidden());
    // Actions off: every choice disabled.
    ed->cbEnableActions->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{ed->rbRunApplications, ed->lvApps,
                                                        ed->btAddApp, ed->rbShutDown,
                                                        ed->cbForceToClose})
      EXPECT_FALSE(w->isEnabled());
    ed->cbEnableActions->setChecked(true);
    EXPECT_TRUE(ed->rbShutDown->isEnabled());
    ed->btOK->click();
  });
  // After OK the lock choice is stored. bForceToClose is still true, although its box was hidden
  // for lock.
  EXPECT_EQ(action.atActionType, TReminderAction::atShutdownPC);
  EXPECT_EQ(action.stShutdownPCType, TReminderAction::stLockComputer);
  EXPECT_TRUE(action.bForceToClose);
  EXPECT_TRUE(action.bRunActionActive);
  EXPECT_EQ(action.AppCount(), 1);
}

TEST_F(ActionEditTest, LinkDialogTestOpensTheCompletedLinkAndTakesDrops) {
  TformLink d;
  // A dialog opened directly, with an empty entry, outside any editor.
  d.Init(TApplicationParams(), 5);
  d.edLink->setText(QStringLiteral("example.com/x"));
  // "Test" opens the completed link through the recording host, not the raw text.
  d.btTest->click();
  EXPECT_EQ(host.slOpened, QStringList{QStringLiteral("link:http://example.com/x")});

  QMimeData data;
  data.setUrls({QUrl(QStringLiteral("https://shop.example.com/item/1"))});
  // The drag carrying a URL is accepted; the drop then replaces the link text with that URL.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&d, &drop);
  EXPECT_EQ(d.edLink->text(), QStringLiteral("https://shop.example.com/item/1"));
  TApplicationParams stored = Entry(QStringLiteral("keep"), QStringLiteral("x"));
  stored.sParams = QStringLiteral("p");
  // ApplyTo writes the link and the dialog's empty comment into the entry, but leaves the program
  // parameters alone.
  d.ApplyTo(stored);
  EXPECT_EQ(stored.sApplication, QStringLiteral("https://shop.example.com/item/1"));
  EXPECT_EQ(stored.sComment, QString());
  EXPECT_EQ(stored.sParams, QStringLiteral("p"));
}

TEST_F(ActionEditTest, ProgramDialogTestStartsTheEntry) {
  TformAppParam d;
  d.Init(Entry(QString(), QStringLiteral("/bin/sh")), 5);
  d.edParams->setText(QStringLiteral("-c true"));
  d.btTest->click();
  ASSERT_EQ(host.slOpened.size(), 1);
  // Only the kind prefix is checked, not how the program was named.
  EXPECT_TRUE(host.slOpened[0].startsWith(QStringLiteral("run:"))) << host.slOpened[0];
  // A script entry's "Test" waits for the script runner.
  TformScriptEdit s;
  s.Init(Entry(QString(), QStringLiteral("script://timer all start")), 5);
  // A script's "Test" button stays disabled even for a stored script.
  EXPECT_FALSE(s.btTest->isEnabled());
}

TEST_F(ActionEditTest, CopyAppListMakesIndependentCopies) {
  std::vector<std::unique_ptr<TApplicationParams>> target;
  target.push_back(std::make_unique<TApplicationParams>(Entry(QStringLiteral("old"), QStringLiteral("/old"))));
  // The target's old entry is replaced: afterwards it holds one entry equal to the source's.
  TformReminderActionEdit::CopyAppList(action.slAppList, target);
  ASSERT_EQ(target.size(), 1u);
  EXPECT_EQ(*target[0], *action.GetApp(0));
  // Changing the copy leaves the source entry unchanged, so the entries are not shared.
  target[0]->sComment = QStringLiteral("changed");
  EXPECT_TRUE(action.GetApp(0)->sComment.isEmpty());
}

} // namespace
