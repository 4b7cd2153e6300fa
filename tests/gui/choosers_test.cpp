// The skin chooser, the font-pair chooser and the compact skin, font and
// border dialog, driven as a user would: mouse and keys, OK and Cancel, and
// what reaches the window's settings.

#include "app/global.h"
#include "core/inifile.h"
#include "floating/ui/changeskindialog.h"
#include "floating/ui/floatingimagesubstance.h"
#include "floating/ui/fontbgcolor.h"
#include "floating/ui/imagesubstance.h"
#include "floating/ui/skinfontselect.h"
#include "floating/ui/skinselect.h"
#include "support/guisupport.h"
#include "support/testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using qvtest::OnModal;

// QV_SOURCE_DIR is a build-time macro; the shipped skins lie under its data/Skins folder.
const QString kSource = QStringLiteral(QV_SOURCE_DIR);

// Acts on the next skin chooser once its list is filled (the list is filled
// while the chooser is open, letting events through).
std::shared_ptr<bool> OnSkinChooser(std::function<void(TformSkinSelect *)> action) {
  // If the list is already loaded the action runs at once. Otherwise it runs once, queued after
  // the Loaded signal, so it never sees a half-filled list. The returned flag is what the tests
  // check as seen.
  return OnModal<TformSkinSelect>([action](TformSkinSelect *d) {
    if (d->bLoaded)
      action(d);
    else
      QObject::connect(d, &TformSkinSelect::Loaded, d, [action, d] { action(d); },
                       Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
  });
}

// A minimal floating window whose settings live in section cd_<id>, enough for the skin dialog to
// read and write its layout.
class TTestWindow : public TformFloatingFormImageSubstance {
public:
  QString GetSection(int A_iParentID) const override { return QStringLiteral("cd_%1").arg(A_iParentID); }
  QString GetFloatingWindowName() const override { return QStringLiteral("Test"); }
  QString GetFloatingFormTitle() const override { return QStringLiteral("Countdown"); }
};

// A program folder whose skin folder is built by the test (or the shipped one).
class ChooserTest : public ::testing::Test {
protected:
  // A global object is created only when none exists. Both folders are pointed at the temporary
  // folder, so the skins come from its Skins folder and the forms settings are written there.
  void SetUp() override {
    if (!formGlobal)
      own = std::make_unique<TformGlobal>();
    oldProgram = formGlobal->sProgramFolder;
    oldData = formGlobal->sDataFolder;
    formGlobal->sProgramFolder = dir.Path();
    formGlobal->sDataFolder = dir.Path();
  }
  // Restores the folders, since the global object may outlive this test.
  void TearDown() override {
    formGlobal->sProgramFolder = oldProgram;
    formGlobal->sDataFolder = oldData;
  }
  // The trailing slash matters: the skin paths are built as folder + "Skins/...".
  void UseShippedSkins() { formGlobal->sProgramFolder = kSource + QStringLiteral("/data/"); }
  // A skin folder copied from a shipped skin, or an empty folder.
  void AddSkin(const QString &sName, const QString &sFrom = QString()) {
    // dir.Path() ends in a slash, as the plain concatenation here assumes.
    const QString target = dir.Path() + QStringLiteral("Skins/") + sName;
    ASSERT_TRUE(QDir().mkpath(target));
    // Without a source the folder stays empty: a skin without a digit strip or a letter sheet.
    if (sFrom.isEmpty())
      return;
    for (const char *f : {"numbers.bmp", "text.bmp"})
      ASSERT_TRUE(QFile::copy(kSource + QStringLiteral("/data/Skins/") + sFrom + u'/' + QLatin1String(f),
                              target + u'/' + QLatin1String(f)));
  }
  static QStringList Items(const QListWidget *list) {
    QStringList s;
    for (int i = 0; i < list->count(); ++i)
      s << list->item(i)->text();
    return s;
  }
  // The image a preview label shows, at the size of the file.
  static QImage Shown(const QLabel *label) {
    // The preview is shown at twice the file's size; nearest-pixel halving undoes an exact
    // doubling. For example, a 200x30 strip shown as 400x60 comes back as 200x30, converted to
    // RGB888 so that formats do not affect the comparison.
    const QImage im = label->pixmap().toImage();
    return im.scaled(im.size() / 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB888);
  }

  qvtest::TempDir dir;
  // Holds the global object only when this fixture created it.
  std::unique_ptr<TformGlobal> own;
  QString oldProgram, oldData;
};

TEST_F(ChooserTest, SkinChooserListsEveryShippedSkinWithItsPreviewAndThumbnail) {
  UseShippedSkins();
  const QStringList shipped = QDir(kSource + QStringLiteral("/data/Skins"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  // The shipped set must be large enough for the thumbnail checks to mean something.
  ASSERT_GE(shipped.size(), 5);
  TformSkinSelect dlg;
  // The lower-case name still selects "Plain Dark", so the preselection ignores case.
  dlg.Init(QStringLiteral("plain dark"));
  dlg.show();
  // The list is filled after the dialog is on screen, the initial skin selected.
  ASSERT_TRUE(qvtest::WaitUntil([&] { return dlg.bLoaded; }));
  EXPECT_EQ(Items(dlg.lvSkins), shipped);
  ASSERT_TRUE(dlg.lvSkins->currentItem());
  EXPECT_EQ(dlg.lvSkins->currentItem()->text(), QStringLiteral("Plain Dark"));
  EXPECT_EQ(QApplication::focusWidget(), dlg.lvSkins);

  // Each skin's preview is its own digit strip and letter sheet.
  for (int i = 0; i < shipped.size(); ++i) {
    SCOPED_TRACE(shipped.at(i).toStdString());
    dlg.lvSkins->setCurrentRow(i);
    const QString folder = kSource + QStringLiteral("/data/Skins/") + shipped.at(i);
    EXPECT_EQ(Shown(dlg.imNumbers), QImage(folder + QStringLiteral("/numbers.bmp")).convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(Shown(dlg.imText), QImage(folder + QStringLiteral("/text.bmp")).convertToFormat(QImage::Format_RGB888));
    // The name label shows the folder's name in parentheses.
    EXPECT_EQ(dlg.lbSkinName->text(), u'(' + shipped.at(i) + u')');
    // The position is 1-based, for example "1/5" for the first of five skins.
    EXPECT_EQ(dlg.lbPosition->text(), QStringLiteral("%1/%2").arg(i + 1).arg(shipped.size()));
  }

  // "Show as images" rebuilds the list with a thumbnail per skin; the skins
  // differ, so their thumbnails do, and each shows more than its frame.
  dlg.bLoaded = false;
  // A click at x 5, half-way down, lands on the check box's indicator.
  QTest::mouseClick(dlg.cbShowImages, Qt::LeftButton, {}, QPoint(5, dlg.cbShowImages->height() / 2));
  ASSERT_TRUE(dlg.cbShowImages->isChecked());
  ASSERT_TRUE(qvtest::WaitUntil([&] { return dlg.bLoaded; }));
  ASSERT_EQ(dlg.lvSkins->count(), shipped.size());
  QList<QImage> thumbs;
  for (int i = 0; i < dlg.lvSkins->count(); ++i) {
    const QImage t = dlg.lvSkins->item(i)->icon().pixmap(92, 25).toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(t.size(), QSize(92, 25));
    // The top-left pixel is taken as the thumbnail's background. Only the interior, without the
    // 1-pixel edge, is counted, 90 by 23 pixels.
    const QColor face = t.pixelColor(0, 0);
    int painted = 0;
    for (int y = 1; y < 24; ++y)
      for (int x = 1; x < 91; ++x)
        painted += t.pixelColor(x, y) != face;
    EXPECT_GT(painted, 200) << shipped.at(i).toStdString();
    // No two skins may give the same thumbnail.
    EXPECT_FALSE(thumbs.contains(t)) << shipped.at(i).toStdString();
    thumbs << t;
  }
  // The thumbnails are numbered by a time that counts seconds from 10:20:00am:
  // the first is the first skin's thumbnail number 0, later numbers differ.
  const QString first = kSource + QStringLiteral("/data/Skins/") + shipped.first();
  // Rebuilt with the button colour as background: number 0 must match the first thumbnail, and
  // number 60 must differ from it.
  const QColor face = dlg.palette().color(QPalette::Button);
  EXPECT_EQ(TformSkinSelect::MakeThumbnail(first, 0, face), thumbs.first());
  EXPECT_NE(TformSkinSelect::MakeThumbnail(first, 60, face), thumbs.first());
  dlg.reject();
}

TEST_F(ChooserTest, SkinChooserReturnsTheChoiceOrTheInitialSkin) {
  AddSkin(QStringLiteral("blue"), QStringLiteral("LCD Green"));
  AddSkin(QStringLiteral("Nixie"), QStringLiteral("Nixie Amber"));
  AddSkin(QStringLiteral("Bare")); // no digit strip
  struct Case {
    const char *name;
    QString initial;
    QString pick;         // the item clicked; empty: none
    bool bOK;
    bool bDoubleClick;
    QString preselected;  // expected current item when shown; empty: none
    QString label;        // expected name label after the pick
    QString result;
  };
  const QString def = QStringLiteral("(default skin)");
  const Case cases[] = {
      {"preselection ignores case, the folder's name is returned", "Blue", "", true, false, "blue", "(blue)", "blue"},
      {"a click and OK", "Blue", "Nixie", true, false, "blue", "(Nixie)", "Nixie"},
      {"a double click acts as OK", "", "Nixie", false, true, "", "(Nixie)", "Nixie"},
      {"Cancel keeps the initial skin", "Blue", "Nixie", false, false, "blue", "(Nixie)", "Blue"},
      {"an unknown initial skin selects nothing", "Gone", "", true, false, "", def, "Gone"},
      {"a folder without digits previews the built-in skin", "", "Bare", true, false, "", def, "Bare"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    auto seen = OnSkinChooser([&](TformSkinSelect *d) {
      // The list is sorted regardless of case: "Bare", "blue", "Nixie".
      EXPECT_EQ(Items(d->lvSkins), (QStringList{"Bare", "blue", "Nixie"}));
      EXPECT_EQ(d->lvSkins->currentItem() ? d->lvSkins->currentItem()->text() : QString(), c.preselected);
      if (!c.pick.isEmpty()) {
        QListWidgetItem *item = d->lvSkins->findItems(c.pick, Qt::MatchExactly).value(0);
        ASSERT_TRUE(item);
        const QPoint at = d->lvSkins->visualItemRect(item).center();
        // The click lands at the item's centre; for the double-click case a double click follows
        // at the same point.
        QTest::mouseClick(d->lvSkins->viewport(), Qt::LeftButton, {}, at);
        if (c.bDoubleClick)
          QTest::mouseDClick(d->lvSkins->viewport(), Qt::LeftButton, {}, at);
      }
      // The double click has already closed the chooser, so the label and button checks are
      // skipped.
      if (c.bDoubleClick)
        return;
      EXPECT_EQ(d->lbSkinName->text(), c.label);
      // A folder without a digit strip previews the built-in numbers image.
      if (c.pick == "Bare")
        EXPECT_EQ(Shown(d->imNumbers), DefaultNumbersImage().convertToFormat(QImage::Format_RGB888));
      (c.bOK ? d->btOK : d->btCancel)->click();
    });
    // The answer queued above runs inside SelectSkin; the flag shows it actually ran.
    EXPECT_EQ(SelectSkin(c.initial), c.result);
    EXPECT_TRUE(*seen);
  }
}

TEST_F(ChooserTest, SkinChooserWorksFromTheKeyboard) {
  AddSkin(QStringLiteral("One"), QStringLiteral("Plain Dark"));
  AddSkin(QStringLiteral("Two"), QStringLiteral("Plain Light"));
  AddSkin(QStringLiteral("Three"), QStringLiteral("Small Caps"));
  auto seen = OnSkinChooser([&](TformSkinSelect *d) {
    ASSERT_EQ(QApplication::focusWidget(), d->lvSkins);
    // Sorted, the list is One, Three, Two, so Down from One reaches Three at position 2 of 3.
    QTest::keyClick(d->lvSkins, Qt::Key_Down); // One -> Three (sorted)
    EXPECT_EQ(d->lbPosition->text(), QStringLiteral("2/3"));
    // Return accepts the current item, like OK.
    QTest::keyClick(d->lvSkins, Qt::Key_Return);
  });
  EXPECT_EQ(SelectSkin(QStringLiteral("One")), QStringLiteral("Three"));
  EXPECT_TRUE(*seen);

  // Escape cancels.
  seen = OnSkinChooser([&](TformSkinSelect *d) {
    // End moves the selection first, so Escape is seen to discard a real change.
    QTest::keyClick(d->lvSkins, Qt::Key_End);
    QTest::keyClick(d, Qt::Key_Escape);
  });
  EXPECT_EQ(SelectSkin(QStringLiteral("One")), QStringLiteral("One"));
  EXPECT_TRUE(*seen);
}

TEST_F(ChooserTest, FailingOrEmptySkinFolderGivesTheInitialSkin) {
  // No skin folder at all: the chooser says so in the log and returns the initial skin.
  qvtest::TLogCapture log;
  auto seen = OnSkinChooser([&](TformSkinSelect *d) {
    EXPECT_EQ(d->lvSkins->count(), 0);
    d->btOK->click();
  });
  EXPECT_EQ(SelectSkin(QStringLiteral("Blue")), QStringLiteral("Blue"));
  EXPECT_TRUE(*seen);
  EXPECT_TRUE(log.Has(QStringLiteral("TformSkinSelect.LoadSkins: the skin folder is missing"), 0));

  // An empty skin folder: an empty list, OK keeps the initial skin.
  ASSERT_TRUE(QDir().mkpath(dir.Path() + QStringLiteral("Skins")));
  seen = OnSkinChooser([&](TformSkinSelect *d) {
    EXPECT_EQ(d->lvSkins->count(), 0);
    d->btOK->click();
  });
  EXPECT_EQ(SelectSkin(QStringLiteral("Blue")), QStringLiteral("Blue"));
  EXPECT_TRUE(*seen);
}

TEST_F(ChooserTest, ShowSkinImageFindsDigitsFallsBackAndReportsBrokenLetters) {
  AddSkin(QStringLiteral("Full"), QStringLiteral("Plain Dark"));
  AddSkin(QStringLiteral("Bare"));
  AddSkin(QStringLiteral("Ex"));
  // "Ex" has its digits under another file name and a letter sheet that cannot be read.
  ASSERT_TRUE(QFile::copy(kSource + QStringLiteral("/data/Skins/Plain Light/numbers.bmp"),
                          dir.Path() + QStringLiteral("Skins/Ex/nums_ex.bmp")));
  qvtest::WriteAll(dir.Path() + QStringLiteral("Skins/Ex/text.bmp"), "not a bitmap");
  const QImage dark = QImage(kSource + QStringLiteral("/data/Skins/Plain Dark/numbers.bmp"));
  const QImage light = QImage(kSource + QStringLiteral("/data/Skins/Plain Light/numbers.bmp"));
  struct Case {
    const char *skin;
    bool bDefault;
    bool result;
    QImage numbers;
    bool bText;
  };
  const Case cases[] = {
      {"Full", false, true, dark, true},
      {"Bare", false, false, QImage(), false},
      {"Bare", true, false, DefaultNumbersImage(), true},
      {"", true, false, DefaultNumbersImage(), true},
      {"Ex", true, false, light, false}, // unreadable letters: digits only
  };
  qvtest::TLogCapture log;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.skin) + (c.bDefault ? " with fall-back" : ""));
    // Both images start as non-null 3x3 images, so each case shows whether ShowSkinImage replaced
    // or cleared them.
    QImage n(3, 3, QImage::Format_RGB888), t(3, 3, QImage::Format_RGB888);
    // Only "Full" returns true. With fall-back, a bare folder or an empty name still gets the
    // built-in digits and letters, yet returns false.
    EXPECT_EQ(ShowSkinImage(QLatin1String(c.skin), &n, c.bDefault, &t), c.result);
    EXPECT_EQ(n.convertToFormat(QImage::Format_RGB888), c.numbers.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(!t.isNull(), c.bText);
  }
  // At least one failure was logged under ShowSkinImage's prefix.
  EXPECT_TRUE(log.Has(QStringLiteral("TformGlobal.ShowSkinImage: "), 0));
}

TEST(FontStyle, AddingOrRemovingAFlagChangesOnlyThatFlag) {
  struct Case {
    int before;
    TFontStyle style;
    bool bAdd;
    int after;
  };
  // The cases fix the bits: 5 plus StrikeOut gives 13, so StrikeOut is 8; 13 minus Underline gives
  // 9, so Underline is 4; 15 minus Italic gives 13, so Italic is 2; and Bold is 1.
  const Case cases[] = {
      {0, TFontStyle::Bold, true, 1},        {1, TFontStyle::Bold, true, 1},
      {1, TFontStyle::Bold, false, 0},       {0, TFontStyle::Italic, false, 0},
      {5, TFontStyle::StrikeOut, true, 13},  {13, TFontStyle::Underline, false, 9},
      {15, TFontStyle::Italic, false, 13},
  };
  for (const Case &c : cases) {
    QFont f;
    for (TFontStyle s : {TFontStyle::Bold, TFontStyle::Italic, TFontStyle::Underline, TFontStyle::StrikeOut})
      SetFontStyle(f, s, c.before & int(s));
    // Guards the setup, so a failure below blames the changed flag only.
    ASSERT_EQ(FontStyleBits(f), c.before);
    SetFontStyle(f, c.style, c.bAdd);
    EXPECT_EQ(FontStyleBits(f), c.after) << c.before << " " << int(c.style) << " " << c.bAdd;
  }
}

// Two installed families other than the one given.
QStringList OtherFamilies(const QString &sNot) {
  QStringList r;
  // Private families are skipped, and at most two families are taken.
  for (const QString &f : QFontDatabase::families())
    if (f != sNot && !QFontDatabase::isPrivateFamily(f) && r.size() < 2)
      r << f;
  return r;
}

TEST_F(ChooserTest, FontChooserCopiesTextSettingsOnlyWhileItsBoxesAreChecked) {
  TSkinFont text{QFont(QStringLiteral("Sans Serif")), 0x0000FF, 0xFFFFFF};
  TSkinFont numbers{QFont(QStringLiteral("Sans Serif")), 0x00FF00, 0x000000};
  bool bCompat = true;

  // Cancel changes none of the five.
  const TSkinFont t0 = text, n0 = numbers;
  // Changes to a style, the compatible-font box and a colour, all of which Cancel must drop.
  auto seen = OnModal<TformSkinFontSelect>([&](TformSkinFontSelect *d) {
    d->Group[0].cbBold->click();
    d->cbUseCompatibleFont->click();
    d->SetFontColor(0, 0x123456);
    d->btCancel->click();
  });
  EXPECT_EQ(SelectSkinFont(text, bCompat, numbers), TDialogChoice::Cancelled);
  EXPECT_TRUE(*seen);
  EXPECT_EQ(text.Font, t0.Font);
  EXPECT_EQ(numbers.Font, n0.Font);
  EXPECT_EQ(text.iFontColor, t0.iFontColor);
  EXPECT_EQ(numbers.iBackgroundColor, n0.iBackgroundColor);
  EXPECT_TRUE(bCompat);

  const QStringList fam = OtherFamilies(text.Font.family());
  // Two families are needed to tell a copied name from a name set directly on the numbers group.
  ASSERT_EQ(fam.size(), 2) << "the test needs two installed font families";
  // Every box checked (the default): the text group's changes reach the numbers
  // group; the numbers group's own changes stay there.
  seen = OnModal<TformSkinFontSelect>([&](TformSkinFontSelect *d) {
    for (QCheckBox *c : {d->cbCopyFontName, d->cbCopyFontStyle, d->cbCopyFontColor, d->cbCopyBackgroundColor})
      EXPECT_TRUE(c->isChecked());
    // The numbers group's name is set first, so the text group's later choice must overwrite it
    // through the copy box.
    d->Group[1].cbName->setCurrentFont(QFont(fam.at(1)));
    d->Group[0].cbName->setCurrentFont(QFont(fam.at(0))); // chosen last
    d->Group[0].cbItalic->click();
    d->Group[1].cbUnderline->click();
    // The numbers group's background is set after the text group's, so it keeps its own colour
    // (0x778899 below), while the font colour is copied.
    d->SetFontColor(0, 0x112233);
    d->SetBackColor(0, 0x445566);
    d->SetBackColor(1, 0x778899);
    // The click unchecks the box, which starts checked because bCompat is true; bCompat is then
    // false after OK.
    d->cbUseCompatibleFont->click();
    EXPECT_EQ(d->Group[1].lbSample->font().family(), fam.at(0));
    // With the box unchecked the samples show 6 and 11 points, text and numbers.
    EXPECT_EQ(d->Group[0].lbSample->font().pointSize(), 6);
    EXPECT_EQ(d->Group[1].lbSample->font().pointSize(), 11);
    d->btOK->click();
  });
  EXPECT_EQ(SelectSkinFont(text, bCompat, numbers), TDialogChoice::Confirmed);
  EXPECT_TRUE(*seen);
  EXPECT_EQ(text.Font.family(), fam.at(0));
  EXPECT_EQ(numbers.Font.family(), fam.at(0));
  EXPECT_TRUE(text.Font.italic());
  EXPECT_TRUE(numbers.Font.italic());
  EXPECT_FALSE(text.Font.underline());
  EXPECT_TRUE(numbers.Font.underline());
  EXPECT_EQ(text.iFontColor, 0x112233u);
  EXPECT_EQ(numbers.iFontColor, 0x112233u);
  EXPECT_EQ(text.iBackgroundColor, 0x445566u);
  EXPECT_EQ(numbers.iBackgroundColor, 0x778899u);
  EXPECT_FALSE(bCompat);

  // With the boxes cleared nothing is copied, and the boxes are remembered.
  seen = OnModal<TformSkinFontSelect>([&](TformSkinFontSelect *d) {
    // Clicking each checked box clears it before any change is made.
    for (QCheckBox *c : {d->cbCopyFontName, d->cbCopyFontStyle, d->cbCopyFontColor, d->cbCopyBackgroundColor})
      c->click();
    d->Group[0].cbName->setCurrentFont(QFont(fam.at(1)));
    d->Group[0].cbBold->click();
    d->SetFontColor(0, 0x010203);
    d->SetBackColor(0, 0x040506);
    d->btOK->click();
  });
  EXPECT_EQ(SelectSkinFont(text, bCompat, numbers), TDialogChoice::Confirmed);
  EXPECT_EQ(text.Font.family(), fam.at(1));
  EXPECT_EQ(numbers.Font.family(), fam.at(0));
  EXPECT_TRUE(text.Font.bold());
  EXPECT_FALSE(numbers.Font.bold());
  EXPECT_EQ(numbers.iFontColor, 0x112233u);
  EXPECT_EQ(numbers.iBackgroundColor, 0x778899u);
  // The read defaults to true, so false means the cleared boxes were written to the forms file.
  const TMemIniFile forms(formGlobal->GetFormsIni());
  for (const char *k : {"cbCopyBackgroundColor.Checked", "cbCopyFontColor.Checked", "cbCopyFontName.Checked",
                        "cbCopyFontStyle.Checked"})
    EXPECT_FALSE(forms.ReadBool(QStringLiteral("SkinFontSelect"), QLatin1String(k), true)) << k;
  // A new dialog reads the stored boxes back.
  TformSkinFontSelect again;
  EXPECT_FALSE(again.cbCopyFontName->isChecked());
}

TEST_F(ChooserTest, ChangeSkinDialogWritesSkinOrFontsAndBorderOnOKOnly) {
  AddSkin(QStringLiteral("Dark"), QStringLiteral("Plain Dark"));
  AddSkin(QStringLiteral("Light"), QStringLiteral("Plain Light"));
  TTestWindow w;
  // The window starts in font mode, as the checks below show; after OK in skin mode it reads 1.
  w.Layout.DisplayType = 2;
  w.Layout.sSkin = QStringLiteral("Dark");
  w.Layout.sTextFont = QStringLiteral("Sans Serif");
  w.Layout.bTextFontBold = true;
  w.Layout.iTextFontColor = 0x0000FF;
  w.Layout.iNumbersBackGroundColor = 0x00FF00;
  w.Sizes.bBorder = false;
  w.iBorderColor = 0xFFFFFF;

  {
    TformChangeSkinDialog d;
    d.Init(&w);
    // Shown so the visibility checks below reflect real widget state.
    d.show();
    // Font mode: the font panel is enabled, the skin panel disabled and marked so.
    EXPECT_TRUE(d.rbFont->isChecked());
    EXPECT_FALSE(d.pnSkin->isEnabled());
    EXPECT_TRUE(d.pnFont->isEnabled());
    EXPECT_TRUE(d.lbSkinDisabled->isVisible());
    EXPECT_FALSE(d.lbFontDisabled->isVisible());
    EXPECT_FALSE(d.btBorderColor->isVisible());
    // In font mode the skin preview still shows the window's skin, "Dark".
    EXPECT_EQ(Shown(d.imNumbers), QImage(kSource + QStringLiteral("/data/Skins/Plain Dark/numbers.bmp")).convertToFormat(QImage::Format_RGB888));
    EXPECT_TRUE(d.lbTextSample->font().bold());
    // A confirmed font choice waits for OK, like everything else.
    auto fonts = OnModal<TformSkinFontSelect>([](TformSkinFontSelect *s) {
      s->cbUseCompatibleFont->setChecked(false);
      s->Group[0].cbItalic->setChecked(true);
      s->btOK->click();
    });
    d.btSelectFont->click();
    EXPECT_TRUE(*fonts);
    EXPECT_TRUE(d.lbTextSample->font().italic());
    // The skin, chosen through the skin chooser; the border on with a colour.
    QTest::keyClick(d.rbSkin, Qt::Key_Space);
    d.rbSkin->setChecked(true);
    EXPECT_TRUE(d.pnSkin->isEnabled());
    EXPECT_FALSE(d.btSelectFont->isEnabled());
    auto seen = OnSkinChooser([&](TformSkinSelect *s) {
      EXPECT_EQ(s->SelectedSkin(), QStringLiteral("Dark"));
      s->lvSkins->setCurrentItem(s->lvSkins->findItems(QStringLiteral("Light"), Qt::MatchExactly).value(0));
      s->btOK->click();
    });
    d.btSelectSkin->click();
    EXPECT_TRUE(*seen);
    EXPECT_EQ(d.SelectedSkin(), QStringLiteral("Light"));
    d.cbShowBorder->click();
    EXPECT_TRUE(d.btBorderColor->isVisible());
    d.SetBorderColor(0x0000FF);
    // The colour is stored with red in the low byte: 0x0000FF shows as RGB 255, 0, 0 in the panel.
    EXPECT_EQ(d.pnSkin->palette().color(QPalette::Window), QColor(255, 0, 0));
    // Cancel: the window keeps everything.
    d.btCancel->click();
  }
  // After Cancel none of the dialog's choices, skin, border, fonts or compatible box, reached the
  // window.
  EXPECT_EQ(w.Layout.DisplayType, 2);
  EXPECT_EQ(w.Layout.sSkin, QStringLiteral("Dark"));
  EXPECT_FALSE(w.Sizes.bBorder);
  EXPECT_TRUE(w.Layout.bUseCompatibleFont);
  EXPECT_FALSE(w.Layout.bTextFontItalic);

  {
    TformChangeSkinDialog d;
    d.Init(&w);
    d.rbSkin->setChecked(true);
    auto seen = OnSkinChooser([&](TformSkinSelect *s) {
      s->lvSkins->setCurrentItem(s->lvSkins->findItems(QStringLiteral("Light"), Qt::MatchExactly).value(0));
      s->btOK->click();
    });
    // Clicking the preview opens the same chooser as the "select skin" button.
    QTest::mouseClick(d.imNumbers, Qt::LeftButton); // a click on the preview chooses too
    EXPECT_TRUE(*seen);
    d.cbShowBorder->setChecked(true);
    d.SetBorderColor(0x00FF00);
    d.btOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  EXPECT_EQ(w.Layout.DisplayType, 1);
  EXPECT_EQ(w.Layout.sSkin, QStringLiteral("Light"));
  EXPECT_TRUE(w.Sizes.bBorder);
  EXPECT_EQ(w.iBorderColor, 0x00FF00);
  // Skin mode writes the skin and border but leaves the font fields as they were.
  EXPECT_EQ(w.Layout.sTextFont, QStringLiteral("Sans Serif")); // fonts untouched in skin mode

  // Back to fonts through the font chooser: the samples' fonts reach the window.
  const QStringList fam = OtherFamilies(QStringLiteral("Sans Serif"));
  ASSERT_FALSE(fam.isEmpty());
  {
    TformChangeSkinDialog d;
    d.Init(&w);
    d.rbFont->setChecked(true);
    auto seen = OnModal<TformSkinFontSelect>([&](TformSkinFontSelect *s) {
      s->Group[0].cbName->setCurrentFont(QFont(fam.at(0)));
      s->Group[1].cbStrikeOut->click();
      s->SetBackColor(1, 0x0A0B0C);
      s->cbUseCompatibleFont->setChecked(false);
      s->btOK->click();
    });
    d.btSelectFont->click();
    EXPECT_TRUE(*seen);
    EXPECT_EQ(d.lbTextSample->font().family(), fam.at(0));
    d.btOK->click();
  }
  EXPECT_EQ(w.Layout.DisplayType, 2);
  EXPECT_EQ(w.Layout.sTextFont, fam.at(0));
  // The boxes start checked in this test's fresh forms file, so the text font's name was copied to
  // the numbers.
  EXPECT_EQ(w.Layout.sNumbersFont, fam.at(0));
  // Fields the chooser did not change keep their values: bold text and the text colour.
  EXPECT_TRUE(w.Layout.bTextFontBold);
  EXPECT_TRUE(w.Layout.bNumbersFontStrikeOut);
  EXPECT_EQ(w.Layout.iTextFontColor, 0x0000FF);
  EXPECT_EQ(w.Layout.iNumbersBackGroundColor, 0x0A0B0C);
  EXPECT_FALSE(w.Layout.bUseCompatibleFont);
  // Font mode keeps the stored skin name, so switching back to skin mode finds it.
  EXPECT_EQ(w.Layout.sSkin, QStringLiteral("Light"));
}

} // namespace
