// The countdown web export page and "quorvant --export-countdown": the
// working copy in the export file, default names, the absolute-address check,
// the page's options, the files written for the copy (the same files from
// the page and from the command line), the command's failures, and the page
// in the Main Window. What the files contain is checked against the skin and
// in a browser by tests/e2e/test_webexport.py.

#include "app/translator.h"
#include "core/inifile.h"
#include "floating/ui/changeskindialog.h"
#include "floating/ui/countdowntitle.h"
#include "floating/ui/layoutedit.h"
#include "objects/countdown/countdown.h"
#include "objects/countdown/ui/countdownform.h"
#include "objects/countdown/ui/countdownkind.h"
#include "objects/countdown/ui/countdownlist.h"
#include "objects/countdown/ui/countdownwebexport.h"
#include "objects/countdown/ui/exportcountdowntoweb.h"
#include "objects/ui/alertpanel.h"
#include "objects/ui/kindregistry.h"
#include "schedule/reminderitem.h"
#include "scripting/ui/maincontrolcenter.h"
#include "scripting/ui/quicktask.h"
#include "support/guisupport.h"
#include "support/testsupport.h"
#include "unit/reminder/reminder_support.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace remtest;

namespace {

const QString kSource = QStringLiteral(QV_SOURCE_DIR);

// Maps each file under folder, including subfolders, to its bytes. The key is the path with the
// folder prefix cut off, so two trees compare by relative path only when both folders are given in
// the same form, here with a trailing slash.
QMap<QString, QByteArray> Files(const QString &folder) {
  QMap<QString, QByteArray> m;
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    m.insert(f.mid(folder.size()), qvtest::ReadAll(f));
  }
  return m;
}

class ExportCountdownTest : public ::testing::Test {
protected:
  // The translator is process-wide, so it is set up only once. The program folder is pointed at
  // the source tree's data folder, and one enabled countdown is stored for every test.
  ExportCountdownTest() {
    if (!GlobalTranslator().bInited)
      GlobalTranslator().Init(QString(), QString());
    services.global.sProgramFolder = kSource + QStringLiteral("/data/");
    id = Store();
  }

  // A countdown of the user's list with a look of its own, copied into the
  // export file as the list's "Web export" command does.
  int Store(bool bEnabled = true) {
    // Save gives the countdown its id in the user's file. The window values below are written into
    // that file afterwards, so the copy loaded after them carries the title, skin and border
    // colour.
    TCountdown c;
    c.slMessage = {QStringLiteral("Lift-off")};
    c.bCopyMsgFromTitle = false;
    c.bObjectActive = bEnabled;
    TReminderItem *rule = c.ReminderItemList.front().get();
    rule->rtReminderType = rtOnce;
    // Later read back from the script as new Date(2040,0,2,3,4,5); the script's month counts from
    // 0.
    rule->dtRunDateTime = qv::EncodeDateTime(2040, 1, 2, 3, 4, 5);
    EXPECT_EQ(c.Save(), TOpResult::Done);
    TMemIniFile ini(CountdownIni());
    const QString s = TCountdown::WindowSection(c.iObjectID);
    ini.WriteString(s, QStringLiteral("Title"), QStringLiteral("Launch"));
    ini.WriteString(s, QStringLiteral("Skin"), QStringLiteral("Plain Dark"));
    ini.WriteInteger(s, QStringLiteral("CountDownTitleType"), 2);
    // 0x0000ff is the value that border.gif later shows as pure red, QColor(255, 0, 0).
    ini.WriteInteger(s, QStringLiteral("BorderColor"), 0x0000ff);
    EXPECT_TRUE(ini.UpdateFile());
    // Only an enabled countdown is copied into the export file, as the list does; a disabled one
    // stays only in the user's file.
    if (bEnabled) {
      TCountdown copy;
      EXPECT_EQ(copy.Load(c.iObjectID, nullptr, false), TOpResult::Done);
      EXPECT_EQ(copy.SaveForWebExport(ExportIni()), TOpResult::Done);
    }
    return c.iObjectID;
  }
  QString CountdownIni() const { return services.global.GetCountdownIni(); }
  QString ExportIni() const { return services.global.GetCountdownExportIni(); }
  QString ExportFolder() const { return services.global.GetExportPath(); }

  // The page with its messages and the page it would open caught.
  std::unique_ptr<TformExportCountdownToWeb> NewPage() {
    auto page = std::make_unique<TformExportCountdownToWeb>();
    // Warnings and opened pages are recorded instead of shown. OpenPage reports success, and both
    // hooks are set before Init so that anything Init says is caught.
    page->ShowWarning = [this](const QString &s) { warnings << s; };
    page->OpenPage = [this](const QString &s) {
      opened << s;
      return true;
    };
    page->Init();
    return page;
  }

  struct TRun {
    int code;
    QString out, err;
  };
  TRun Command(const QStringList &args) {
    QString o, e;
    QTextStream out(&o), err(&e);
    TFolderSources folders;
    folders.sProgramFolder = services.global.sProgramFolder;
    // The command gets "--export-countdown" first and the data folder last, with the same program
    // folder as the page, so both use the same files.
    const int code = RunExportCountdownCommand(
        QStringList{QStringLiteral("--export-countdown")} + args +
            QStringList{QStringLiteral("-datafolder"), services.global.sDataFolder},
        folders, out, err);
    // QTextStream buffers its output, so both streams are flushed before the strings are returned.
    out.flush();
    err.flush();
    return {code, o, e};
  }

  TTestServices services;
  qvtest::TLogCapture log;
  int id = 0;
  QStringList warnings, opened;
};

TEST_F(ExportCountdownTest, DefaultNamesTheAddressCheckAndTheOptions) {
  // With qv_countdown and qv_countdown1 already in the export folder, the default name goes on to
  // qv_countdown2.
  QDir().mkpath(ExportFolder() + QStringLiteral("qv_countdown"));
  QDir().mkpath(ExportFolder() + QStringLiteral("qv_countdown1"));
  {
    TIniFile ini(services.global.GetGlobalIni());
    // Inside its own block, so this TIniFile is gone before the page reads the options.
    ini.WriteBool(QStringLiteral("options"), QStringLiteral("UseAbsoluteURL"), true);
    ini.WriteString(QStringLiteral("options"), QStringLiteral("AbsoluteURL"), QStringLiteral("https://example.org/cd/old"));
  }
  auto page = NewPage();
  ASSERT_TRUE(page->HasCopy());
  EXPECT_EQ(QDir::fromNativeSeparators(page->edFolder->text()), ExportFolder());
  EXPECT_EQ(page->edName->text(), QStringLiteral("qv_countdown2"));
  EXPECT_TRUE(page->cbAbsoluteURL->isChecked());
  EXPECT_EQ(page->edAbsoluteURL->text(), QStringLiteral("https://example.org/cd/qv_countdown2"));

  // A name of the user's own goes into the address and stays when the folder changes.
  page->edName->setText(QStringLiteral("My CD"));
  page->NameEdited();
  // The name goes into the address lower-cased, with its space percent-encoded: "My CD" becomes
  // my%20cd.
  EXPECT_EQ(page->edAbsoluteURL->text(), QStringLiteral("https://example.org/cd/my%20cd"));
  page->edFolder->setText(services.dir.File(QStringLiteral("elsewhere")));
  EXPECT_EQ(page->edName->text(), QStringLiteral("My CD"));
  // The default name follows the folder.
  page->edName->setText(QString());
  page->edFolder->setText(ExportFolder());
  // With the name box empty, the default name comes back for the new folder.
  EXPECT_EQ(page->edName->text(), QStringLiteral("qv_countdown2"));

  const struct {
    const char *url;
    bool bExported;
  } cases[] = {
      {"ftp://example.org/cd/", false},
      {"example.org/cd/", false},
      {"HTTPS://example.org/cd/", true},
      {"/countdowns/", true},
  };
  // An ftp address and one with no scheme are refused with the URL warning. An upper-case HTTPS
  // address and a path from the site root are accepted. The folder is removed before each case, so
  // its existence shows only what that case wrote.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.url);
    warnings.clear();
    opened.clear();
    QDir(ExportFolder() + QStringLiteral("qv_countdown2")).removeRecursively();
    page->edAbsoluteURL->setText(QString::fromUtf8(c.url));
    EXPECT_EQ(page->ExportNow(), c.bExported);
    EXPECT_EQ(warnings, c.bExported ? QStringList() : QStringList{WebExportURLWarning()});
    EXPECT_EQ(QFileInfo::exists(ExportFolder() + QStringLiteral("qv_countdown2")), c.bExported);
    // After a successful export, the page opened is the .html file beside the folder, not a file
    // inside it.
    EXPECT_EQ(opened, c.bExported ? QStringList{ExportFolder() + QStringLiteral("qv_countdown2.html")}
                                  : QStringList());
  }
  // The address goes into the script as the base of the images.
  EXPECT_TRUE(qvtest::ReadAll(ExportFolder() + QStringLiteral("qv_countdown2/qv_countdown2.js"))
                  .contains("src=\"/countdowns/bg.gif\""));
  // The last accepted address is saved as soon as the export succeeds.
  EXPECT_EQ(Read(services.global.GetGlobalIni(), QStringLiteral("options"), QStringLiteral("AbsoluteURL")),
            QStringLiteral("/countdowns/"));

  // The address box is only for the absolute address; the page's end keeps the choice.
  page->cbAbsoluteURL->setChecked(false);
  EXPECT_FALSE(page->edAbsoluteURL->isEnabled());
  // Destroying the page saves the unticked box as "0" and keeps the last address.
  page.reset();
  EXPECT_EQ(Read(services.global.GetGlobalIni(), QStringLiteral("options"), QStringLiteral("UseAbsoluteURL")),
            QStringLiteral("0"));
  EXPECT_EQ(Read(services.global.GetGlobalIni(), QStringLiteral("options"), QStringLiteral("AbsoluteURL")),
            QStringLiteral("/countdowns/"));
}

TEST_F(ExportCountdownTest, TheControlsGoIntoTheCopyAndTheExportWritesItsFiles) {
  auto page = NewPage();
  ASSERT_TRUE(page->HasCopy());
  TformCountdownFloatingForm *form = page->PreviewWindow();
  EXPECT_EQ(page->frAlerts->mmMessage->toPlainText(), QStringLiteral("Lift-off"));
  EXPECT_EQ(page->PickedTarget(), qv::EncodeDateTime(2040, 1, 2, 3, 4, 5));
  // The size box starts at the window's initial width.
  EXPECT_EQ(page->seSize->value(), page->InitialSize().x());
  EXPECT_FALSE(page->cbStopOnZero->isChecked());
  EXPECT_FALSE(page->imPreview->pixmap().isNull());
  // The copy's window is painted for the preview and the export, never shown.
  EXPECT_FALSE(form->isVisible());

  // Every change is saved into the copy, never into the user's countdown.
  page->dtpDate->setDate(QDate(2041, 2, 3));
  page->dtpTime->setTime(QTime(4, 5, 6));
  page->cbStopOnZero->setChecked(true);
  page->frAlerts->mmMessage->setPlainText(QStringLiteral("Go </script> \"now\""));
  // The copy is read from the export file as countdown 1. The user's countdown id keeps its
  // message, which the check on the user's file confirms.
  TCountdown saved;
  saved.SetIniFile(ExportIni());
  ASSERT_EQ(saved.Load(1, nullptr, false), TOpResult::Done);
  EXPECT_EQ(saved.slMessage, QStringList{QStringLiteral("Go </script> \"now\"")});
  // Date-times are fractions of a day, so half a second is 0.5 / 86400.
  EXPECT_NEAR(saved.ReminderItemList.front()->dtRunDateTime, qv::EncodeDateTime(2041, 2, 3, 4, 5, 6),
              0.5 / 86400);
  EXPECT_EQ(Read(ExportIni(), QStringLiteral("cd_1"), QStringLiteral("StopOnZero")), QStringLiteral("1"));
  EXPECT_EQ(Read(CountdownIni(), QString::number(id), QStringLiteral("ReminderMessage")), QStringLiteral("Lift-off"));

  // The size: applied a moment after the last change, with the window's proportions.
  const QPoint initial = page->InitialSize();
  page->seSize->setValue(initial.x() + 1);
  // Each change restarts the timer, so only the last value, twice the width, is applied once
  // iSizeDelayMs has passed. The height keeps the proportions: 2 * initial.y().
  page->seSize->setValue(2 * initial.x());
  EXPECT_TRUE(page->TimerSize->isActive());
  EXPECT_EQ(page->TimerSize->interval(), TformExportCountdownToWeb::iSizeDelayMs);
  ASSERT_TRUE(qvtest::WaitUntil([&] { return form->width() == 2 * initial.x(); }));
  EXPECT_EQ(form->height(), 2 * initial.y());
  // The saved width leaves out the border: 2 * initial.x() - GetFormBorder().
  EXPECT_EQ(Read(ExportIni(), QStringLiteral("cd_1"), QStringLiteral("FormZoomedSizeWidth")),
            QString::number(2 * initial.x() - form->GetFormBorder()));

  page->edName->setText(QStringLiteral("Launch Day"));
  ASSERT_TRUE(page->ExportNow());
  EXPECT_FALSE(form->isVisible());
  // "Launch Day" is lower-cased into the folder and file names, "launch day".
  const QString folder = ExportFolder() + QStringLiteral("launch day/");
  EXPECT_EQ(opened, QStringList{ExportFolder() + QStringLiteral("launch day.html")});
  EXPECT_EQ(page->LastResult().sPage, opened.value(0));
  const QByteArray js = qvtest::ReadAll(folder + QStringLiteral("launch day.js"));
  // In the script's variable name the space becomes an underscore. The picked date 2041-02-03
  // becomes month 1, because the script counts months from 0.
  EXPECT_TRUE(js.contains("launch_day_to_date = new Date(2041,1,3,4,5,6);")) << js.constData();
  EXPECT_TRUE(js.contains("bStopZero = 1;"));
  // In the script, "</script>" is written as "<\/script>" and the quotes are backslash-escaped, so
  // the message cannot end the script or the string.
  EXPECT_TRUE(js.contains("Go <\\/script> \\\"now\\\"")) << js.constData();
  // The images have the window's size and its border colour.
  const QImage bg = QImageReader(folder + QStringLiteral("bg.gif")).read();
  // The background image is the size of the window's painted canvas.
  EXPECT_EQ(bg.size(), form->Canvas().size());
  EXPECT_EQ(QImageReader(folder + QStringLiteral("border.gif")).read().pixelColor(0, 0), QColor(255, 0, 0));

  // The command line writes the same files for that countdown.
  const TRun r = Command({ExportIni(), QStringLiteral("1"), services.dir.File(QStringLiteral("cli")),
                          QStringLiteral("--name"), QStringLiteral("Launch Day")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  // On success the command prints only the page's path, followed by a newline, and writes nothing
  // to the error stream.
  EXPECT_EQ(r.out, services.dir.File(QStringLiteral("cli/launch day.html")) + u'\n');
  EXPECT_EQ(r.err, QString());
  const QMap<QString, QByteArray> a = Files(ExportFolder()), b = Files(services.dir.File(QStringLiteral("cli/")));
  EXPECT_EQ(a.keys(), b.keys());
  // The .html files hold their folder's name, which differs between the two trees, so only the
  // other files are compared byte for byte.
  for (const QString &k : a.keys())
    if (!k.endsWith(QLatin1String(".html"))) // names its folder
      EXPECT_EQ(a.value(k), b.value(k)) << k.toStdString();

  // A new "Web export" from the list loads the new copy into the page.
  Store();
  page->Init();
  EXPECT_EQ(page->frAlerts->mmMessage->toPlainText(), QStringLiteral("Lift-off"));
  EXPECT_FALSE(page->cbStopOnZero->isChecked());
}

TEST_F(ExportCountdownTest, TheTitleSkinAndLayoutDialogsGoIntoTheCopy) {
  auto page = NewPage();
  // OnModal handles the next dialog of that type when it opens; the flag it returns is checked
  // afterwards to show that the dialog appeared.
  auto seen = qvtest::OnModal<TformCountDownEditTitle>([](TformCountDownEditTitle *d) {
    d->rbOwnTitle->setChecked(true);
    d->edTitle->setText(QStringLiteral("To the Moon"));
    d->accept();
  });
  page->btSetTitle->click();
  EXPECT_TRUE(*seen);
  EXPECT_EQ(Read(ExportIni(), QStringLiteral("cd_1"), QStringLiteral("Title")), QStringLiteral("To the Moon"));
  EXPECT_EQ(Read(ExportIni(), QStringLiteral("cd_1"), QStringLiteral("CountDownTitleType")), QStringLiteral("2"));
  // The page was loaded again from the copy.
  ASSERT_TRUE(page->HasCopy());
  // After the dialog, the page reloads the copy, so the preview shows the new title.
  EXPECT_EQ(page->PreviewWindow()->GetTitle(), QStringLiteral("To the Moon"));

  // The skin dialog: its choice goes into the copy, which is loaded again.
  auto skin = qvtest::OnModal<TformChangeSkinDialog>([](TformChangeSkinDialog *d) {
    d->rbFont->setChecked(true);
    d->btOK->click();
  });
  page->btSelectSkin->click();
  EXPECT_TRUE(*skin);
  EXPECT_EQ(Read(ExportIni(), QStringLiteral("cd_1"), QStringLiteral("DisplayType")), QStringLiteral("2"));
  ASSERT_TRUE(page->HasCopy());
  EXPECT_EQ(page->PreviewWindow()->Layout.DisplayType, 2);

  // The layout editor: Cancel changes nothing; OK gives the copy the new layout.
  auto groups = [this] {
    // Counts the keys in cd_1 that start with "group", whatever their case, as the number of
    // groups in the layout.
    int n = 0;
    for (const QString &k : TMemIniFile(ExportIni()).ReadSection(QStringLiteral("cd_1")))
      n += k.startsWith(QLatin1String("group"), Qt::CaseInsensitive);
    return n;
  };
  const int before = groups();
  const QByteArray file = qvtest::ReadAll(ExportIni());
  auto cancelled = qvtest::OnModal<TformFloatingFormViewEdit>([](TformFloatingFormViewEdit *d) { d->btCancel->click(); });
  page->btEditLayout->click();
  EXPECT_TRUE(*cancelled);
  // Cancel leaves the export file byte for byte as it was.
  EXPECT_EQ(qvtest::ReadAll(ExportIni()), file);
  auto edited = qvtest::OnModal<TformFloatingFormViewEdit>([](TformFloatingFormViewEdit *d) {
    d->AddFromPalette(QStringLiteral("group"));
    d->btOK->click();
  });
  page->btEditLayout->click();
  EXPECT_TRUE(*edited);
  EXPECT_EQ(groups(), before + 1);
  ASSERT_TRUE(page->HasCopy());
  // The preview's loaded layout holds one more group, as the file does.
  EXPECT_EQ(page->PreviewWindow()->Layout.slLoaded.size(), before + 1);
}

TEST_F(ExportCountdownTest, WithoutACopyThePageSaysHowToGetOne) {
  // With no export file there is no copy. The page shows how to get one, disables its main panel,
  // and its export does nothing.
  QFile::remove(ExportIni());
  auto page = NewPage();
  EXPECT_FALSE(page->HasCopy());
  EXPECT_FALSE(page->lbNoCountdown->isHidden());
  EXPECT_FALSE(page->pnMain->isEnabled());
  EXPECT_FALSE(page->ExportNow());
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportCountdownTest, TheCommandLineSaysWhyItCannotExport) {
  // The disabled countdown is saved only in the user's file, so the command is run against that
  // file. "plainfile" is a regular file, so no folder can be made below it.
  const int disabled = Store(false);
  qvtest::WriteAll(services.dir.File(QStringLiteral("plainfile")), "not a folder");
  const QString out = services.dir.File(QStringLiteral("out"));
  const QString ini = CountdownIni();
  const struct {
    const char *name;
    QStringList args;
    int code;
    QString error;
  } cases[] = {
      {"an unknown file", {services.dir.File(QStringLiteral("none.ini")), QStringLiteral("1"), out}, 1,
       QStringLiteral("cannot be read")},
      {"an unknown id", {ini, QStringLiteral("77"), out}, 1, QStringLiteral("There is no countdown 77")},
      {"an id that is no number", {ini, QStringLiteral("one"), out}, 2, QStringLiteral("usage:")},
      {"a folder that cannot be made", {ini, QString::number(id), services.dir.File(QStringLiteral("plainfile/x"))},
       1, QStringLiteral("cannot be created")},
      {"an address the page cannot use",
       {ini, QString::number(id), out, QStringLiteral("--url"), QStringLiteral("example.org")}, 1,
       WebExportURLWarning()},
      {"a name that leaves the folder", {ini, QString::number(id), out, QStringLiteral("--name"), QStringLiteral("../x")},
       1, QStringLiteral("cannot be used")},
      {"a disabled countdown", {ini, QString::number(disabled), out}, 1,
       QStringLiteral("Please, enable countdown before exporting")},
      {"a missing folder argument", {ini, QString::number(id)}, 2, QStringLiteral("usage:")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const TRun r = Command(c.args);
    EXPECT_EQ(r.code, c.code);
    // A failure prints nothing to the output stream, and its message appears once in the error
    // stream.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
    // The failure is said once, not again as a log line.
    EXPECT_FALSE(r.err.contains(QStringLiteral("ERROR: "))) << r.err.toStdString();
  }
  // No failing case creates the output folder.
  EXPECT_FALSE(QFileInfo::exists(out));

  // The user's countdown itself, with the address: its target, its message; its file stays as it was.
  const QByteArray before = qvtest::ReadAll(ini);
  // Run against the user's own file, the command uses the default name qv_countdown, the original
  // target and message, and the --url value as the base of the images. The user's file is left
  // unchanged byte for byte.
  const TRun r = Command({ini, QString::number(id), out, QStringLiteral("--url"), QStringLiteral("https://example.org/x")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, out + QStringLiteral("/qv_countdown.html\n"));
  const QByteArray js = qvtest::ReadAll(out + QStringLiteral("/qv_countdown/qv_countdown.js"));
  EXPECT_TRUE(js.contains("qv_countdown_to_date = new Date(2040,0,2,3,4,5);")) << js.constData();
  EXPECT_TRUE(js.contains("Lift-off"));
  EXPECT_TRUE(js.contains("src=\"https://example.org/x/bg.gif\""));
  EXPECT_TRUE(qvtest::ReadAll(out + QStringLiteral("/qv_countdown.html")).contains("absolute URL"));
  EXPECT_EQ(qvtest::ReadAll(ini), before);
}

TEST_F(ExportCountdownTest, IsAPageOfTheMainWindowMadeOnFirstUse) {
  // Registering the kind gives the Main Window its web export page, which is created only when it
  // is first selected.
  RegisterCountdownKind();
  {
    TformMainControlCenter center;
    ASSERT_TRUE(center.HasPage(mpWebExport));
    EXPECT_FALSE(center.findChild<TformExportCountdownToWeb *>());
    TFormQuickTask quick;
    quick.UpdateAvailability();
    EXPECT_TRUE(quick.btWebExport->isEnabled());
    center.SelectDisplay(mpWebExport);
    auto *page = qobject_cast<TformExportCountdownToWeb *>(center.pnContent->currentWidget());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->HasCopy());
    EXPECT_EQ(center.CurrentPage(), mpWebExport);
    // The list's "Web export" reloads the page with the countdown just copied.
    page->frAlerts->mmMessage->setPlainText(QStringLiteral("changed"));
    ASSERT_TRUE(CountdownListServices().OpenWebExport);
    // With no new copy written, the message stays as edited. After Store writes a fresh copy, the
    // same call shows that copy's message again.
    CountdownListServices().OpenWebExport();
    EXPECT_EQ(page->frAlerts->mmMessage->toPlainText(), QStringLiteral("changed"));
    Store();
    CountdownListServices().OpenWebExport();
    EXPECT_EQ(page->frAlerts->mmMessage->toPlainText(), QStringLiteral("Lift-off"));
  }
  // The kinds, the list services and the window factory are process-wide, so they are reset and
  // later tests start without them.
  ClearObjectKinds();
  CountdownListServices() = {};
  SetCountdownWindowFactory({});
}

} // namespace
