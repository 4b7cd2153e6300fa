// The message editor: sections and schemes through the scheme file, the
// scheme name dialog, the mock-up's selection, the swatches and their colour
// buffer, the preview, the general font chooser, and the shipped schemes.

#include "app/global.h"
#include "core/inifile.h"
#include "floating/ui/fontbgcolor.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messageappearance.h"
#include "objects/reminder/ui/messageedit.h"
#include "objects/reminder/ui/schemename.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include "support/guisupport.h"
#include <memory>

namespace {

using qvtest::OnModal;

// The keys of a scheme section, in the order they are written.
const QStringList slSchemeKeys = {
    "Title_Bar_Color", "Message_Title_ShowTime", "Message_Title_Text", "Message_Title_Font_Name",
    "Message_Title_Font_Color", "Message_Title_Font_Size", "Message_Title_Alignment",
    "Message_Title_Font_Bold", "Message_Title_Font_Italic", "Message_Title_Font_Underline",
    "Message_Title_Font_StrikeOut", "Menu_Button_Color", "Menu_Button_Font_Color",
    "Close_Button_Color", "Close_Button_Font_Color", "Message_Border_Color",
    "Message_Background_Color", "Message_Image", "Message_Text_Font_Name",
    "Message_Text_Font_Color", "Message_Text_Font_Size", "Message_Text_Alignment",
    "Message_Text_Font_Bold", "Message_Text_Font_Italic", "Message_Text_Font_Underline",
    "Message_Text_Font_StrikeOut", "Snooze_Button_Color", "Snooze_Button_Font_Color",
    "More_Button_Color", "More_Button_Font_Color", "Height", "Width"};

// Collects the scheme combo's items in display order, so comparing the result against a list also
// checks the order.
QStringList SchemeNames(const TformReminderMessageEdit &ed) {
  QStringList sl;
  for (int i = 0; i < ed.cbScheme->count(); ++i)
    sl << ed.cbScheme->itemText(i);
  return sl;
}

// Each test gets a fresh editor whose scheme file and temporary file lie in a per-test temp
// directory, so no test reads or writes the real data folder or another test's files.
class MessageEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    ed = std::make_unique<TformReminderMessageEdit>();
    // The scheme file does not exist yet, so LoadSchemeList starts with an empty list until a test
    // saves a scheme.
    ed->sIniFile = dir.File(QStringLiteral("scheme_msg.ini"));
    ed->sTmpFile = dir.File(QStringLiteral("qv.tmp"));
  }

  // "Save as..." with the name typed into the name dialog.
  bool SaveAs(const QString &sName, QString *psProposed = nullptr) {
    // The handler must be registered before SaveSchemeAs, because that call blocks in the modal
    // name dialog; it records the name the dialog proposed before replacing it with sName and
    // confirming.
    OnModal<TformSchemeName>([sName, psProposed](TformSchemeName *d) {
      if (psProposed)
        *psProposed = d->edName->text();
      d->edName->setText(sName);
      d->btOK->click();
    });
    return ed->SaveSchemeAs();
  }

  void Click(QWidget *w) {
    // Only a press is sent, at (2,2) inside the widget, and the tests below expect the mock-up's
    // selection to change on this press alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }

  qvtest::TempDir dir;
  std::unique_ptr<TformReminderMessageEdit> ed;
};

// On OK the dialog writes every setting back through the reference arguments; on Cancel they keep
// the values the previous OK left.
TEST(SelectFontBgColor, ConfirmReturnsTheSampleAndCancelChangesNothing) {
  QFont font(QStringLiteral("DejaVu Sans"), 9);
  quint32 iFontColor = qvcolor::clWindowText;
  quint32 iBack = qvcolor::clWindow;
  int iAlignment = 0;
  OnModal<TformSelectFontBackground>([](TformSelectFontBackground *d) {
    EXPECT_FALSE(d->shBackgroundColor->isHidden());
    d->seSize->setValue(14);
    d->cbBold->setChecked(true);
    d->cbStrikeOut->setChecked(true);
    d->cbAlignment->setCurrentIndex(2);
    // Colours are 0x00BBGGRR values: 0x123456 shows as red 0x56, green 0x34, blue 0x12 in the
    // sample below.
    d->SetFontColor(0x0000FF);
    d->SetBackgroundColor(0x123456);
    // The sample shows every setting.
    EXPECT_EQ(d->lbSample->font().pointSize(), 14);
    EXPECT_TRUE(d->lbSample->font().bold());
    // Alignment index 2 centres the text (AlignHCenter), and index 1 right-aligns it, as the title
    // check in FontColorButtonsAndPicture shows.
    EXPECT_TRUE(d->lbSample->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(d->lbSample->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    d->btOK->click();
  });
  // Passing true shows the background swatch; the second call passes false and hides both the
  // swatch and its label.
  EXPECT_EQ(SelectFontBgColor(font, iFontColor, iBack, true, iAlignment), TDialogChoice::Confirmed);
  EXPECT_EQ(font.pointSize(), 14);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.strikeOut());
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(iFontColor, 0x0000FFu);
  EXPECT_EQ(iBack, 0x123456u);
  EXPECT_EQ(iAlignment, 2);

  // Without the background choice the incoming background comes back.
  OnModal<TformSelectFontBackground>([](TformSelectFontBackground *d) {
    EXPECT_TRUE(d->shBackgroundColor->isHidden());
    EXPECT_TRUE(d->lbBackgroundColor->isHidden());
    d->cbItalic->setChecked(true);
    d->btOK->click();
  });
  EXPECT_EQ(SelectFontBgColor(font, iFontColor, iBack, false, iAlignment), TDialogChoice::Confirmed);
  EXPECT_TRUE(font.italic());
  // With the background hidden, iBack still holds 0x123456 from the first call.
  EXPECT_EQ(iBack, 0x123456u);

  OnModal<TformSelectFontBackground>([](TformSelectFontBackground *d) {
    d->seSize->setValue(30);
    d->cbAlignment->setCurrentIndex(1);
    d->btCancel->click();
  });
  // Cancel discards size 30 and alignment 1, so size 14 and alignment 2 from the first OK remain.
  EXPECT_EQ(SelectFontBgColor(font, iFontColor, iBack, true, iAlignment), TDialogChoice::Cancelled);
  EXPECT_EQ(font.pointSize(), 14);
  EXPECT_EQ(iAlignment, 2);
}

TEST(ShippedSchemes, EverySchemeLoadsCompletely) {
  // QV_SOURCE_DIR points at the source tree, so this checks the scheme file that ships with the
  // program, not a copy in a temp folder.
  const QString sFile = QStringLiteral(QV_SOURCE_DIR "/data/scheme_msg.ini");
  const TMemIniFile ini(sFile);
  const QStringList slSchemes = ini.ReadSections();
  // At least five sections are required so that a missing or empty file cannot pass: with zero
  // sections every loop below would run zero times.
  ASSERT_GE(slSchemes.size(), 5);
  TformReminderMessageEdit ed;
  ed.sIniFile = sFile;
  ed.LoadSchemeList();
  EXPECT_EQ(ed.cbScheme->count(), slSchemes.size());
  for (const QString &sName : slSchemes) {
    SCOPED_TRACE(sName);
    // Every shipped section must hold exactly the scheme keys, in the written order.
    EXPECT_EQ(ini.ReadSection(sName), slSchemeKeys);
    for (const QString &sKey : slSchemeKeys)
      if (sKey.endsWith(QLatin1String("Color"))) {
        TColorValue c = 0;
        EXPECT_TRUE(StringToColor(ini.ReadString(sName, sKey, QString()), c)) << sKey;
      }
    // ASSERT stops at the first scheme that fails to load, since Appearance() would otherwise
    // still hold the previous scheme.
    ASSERT_TRUE(ed.LoadScheme(sName));
    const TMessageAppearance &a = ed.Appearance();
    EXPECT_EQ(a.iWidth, ini.ReadInteger(sName, QStringLiteral("Width"), -1));
    EXPECT_EQ(a.iHeight, ini.ReadInteger(sName, QStringLiteral("Height"), -1));
    EXPECT_EQ(a.sTitleText, ini.ReadString(sName, QStringLiteral("Message_Title_Text"), QString()));
    EXPECT_EQ(a.TitleFont.sName, ini.ReadString(sName, QStringLiteral("Message_Title_Font_Name"), QString()));
    // The mock-up panel takes the loaded width.
    EXPECT_EQ(ed.pnMock->width(), a.iWidth);
  }
  // The list is sorted.
  QStringList sorted = SchemeNames(ed);
  // The editor's list must already be in case-insensitive order, so "amber" would sort before
  // "Blue".
  std::sort(sorted.begin(), sorted.end(),
            [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(SchemeNames(ed), sorted);
}

TEST_F(MessageEditTest, MissingKeysTakeTheEditorDefaults) {
  const QString sFile = dir.File(QStringLiteral("reminder.ini"));
  // The section holds only Width and the text colour; every other value must come from the editor
  // defaults.
  qvtest::WriteAll(sFile, "[msg_3]\r\nWidth=400\r\nMessage_Text_Font_Color=$000000FF\r\n");
  ASSERT_TRUE(ed->Load(sFile, QStringLiteral("msg_3")));
  const TMessageAppearance &a = ed->Appearance();
  EXPECT_EQ(a.sTitleText, QStringLiteral("Reminder"));
  EXPECT_TRUE(a.TitleFont.bBold);
  // With bShowTime on, the title label shows more than the title text, hence startsWith below;
  // with it off, the label equals the title, as the Coffee case shows.
  EXPECT_TRUE(a.bShowTime);
  EXPECT_EQ(a.iWidth, 400);
  EXPECT_EQ(a.iHeight, 138);
  // "$000000FF" parses to 0x0000FF, which is red in the 0x00BBGGRR layout.
  EXPECT_EQ(a.TextFont.iColor, 0x0000FFu);
  EXPECT_EQ(a.iTitleBarColor, qvcolor::clActiveCaption);
  EXPECT_EQ(ed->seWidth->value(), 400);
  EXPECT_EQ(ed->edTitleText->text(), QStringLiteral("Reminder"));
  EXPECT_TRUE(ed->lbTitle->text().startsWith(QStringLiteral("Reminder ")));
  EXPECT_EQ(ed->lbMessage->text(), QStringLiteral("Message text..."));
  // Whitespace-only message text counts as empty, so the mock-up falls back to the placeholder
  // text.
  ed->sMsgText = QStringLiteral("  \n ");
  EXPECT_EQ(ed->MockText(), QStringLiteral("Message text..."));
}

TEST_F(MessageEditTest, SchemeSaveAsOverwriteApplyAndDelete) {
  ed->LoadSchemeList();
  EXPECT_EQ(ed->cbScheme->count(), 0);
  TMessageAppearance a = ed->Appearance();
  a.iWidth = 350;
  a.iTitleBarColor = 0x00336699;
  a.sTitleText = QStringLiteral("Tea");
  a.TextFont.iAlignment = 2;
  // The position is set so the test can check that it is neither written to the scheme section nor
  // taken from a scheme when one is applied.
  a.iLeft = 100;
  a.iTop = 200;
  ed->SetAppearance(a);

  QString sProposed;
  ASSERT_TRUE(SaveAs(QStringLiteral("Blue"), &sProposed));
  // The first save proposes "1"; after "Blue" has been saved and is current, the next proposal is
  // "Blue1".
  EXPECT_EQ(sProposed, QStringLiteral("1"));
  EXPECT_EQ(SchemeNames(*ed), QStringList{QStringLiteral("Blue")});
  EXPECT_EQ(ed->cbScheme->currentText(), QStringLiteral("Blue"));
  {
    const TMemIniFile ini(ed->sIniFile);
    // Exactly the scheme keys, in order: no position.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Blue")), slSchemeKeys);
    // Colours are written as "$" followed by eight hex digits: 0x00336699 becomes "$00336699".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Blue"), QStringLiteral("Title_Bar_Color"), QString()),
              QStringLiteral("$00336699"));
  }

  // A second scheme, then the first overwritten under another spelling.
  a.iWidth = 222;
  ed->SetAppearance(a);
  ASSERT_TRUE(SaveAs(QStringLiteral("Amber"), &sProposed));
  EXPECT_EQ(sProposed, QStringLiteral("Blue1"));
  a.iWidth = 444;
  ed->SetAppearance(a);
  // The message box handler is armed inside the name dialog's handler, so it answers the overwrite
  // question raised when OK finds that "blue" matches "Blue" regardless of case.
  OnModal<TformSchemeName>([](TformSchemeName *d) {
    d->edName->setText(QStringLiteral("blue"));
    OnModal<QMessageBox>([](QMessageBox *m) {
      EXPECT_EQ(m->text(), QStringLiteral("Scheme already exists \"blue\"\n"
                                          "Do you want to overwrite an existing scheme?"));
      m->button(QMessageBox::Ok)->click();
    });
    d->btOK->click();
  });
  ASSERT_TRUE(ed->SaveSchemeAs());
  // The overwrite replaces the old entry with the newly typed spelling "blue", so there are still
  // two schemes.
  EXPECT_EQ(SchemeNames(*ed), (QStringList{QStringLiteral("Amber"), QStringLiteral("blue")}));
  EXPECT_EQ(TMemIniFile(ed->sIniFile).ReadInteger(QStringLiteral("blue"), QStringLiteral("Width"), 0), 444);

  // Choosing a scheme applies it, but keeps the position.
  TMessageAppearance other = TformReminderMessageEdit::EditorDefaults();
  other.iLeft = 7;
  other.iTop = 8;
  ed->SetAppearance(other);
  // A non-default element is selected first, to show that applying a scheme moves the selection
  // back to the title bar.
  ed->SelectElement(meMoreButton);
  // Changing the combo index alone applies the scheme; nothing else is called.
  ed->cbScheme->setCurrentIndex(ed->cbScheme->findText(QStringLiteral("Amber")));
  EXPECT_EQ(ed->Appearance().iWidth, 222);
  EXPECT_EQ(ed->Appearance().sTitleText, QStringLiteral("Tea"));
  EXPECT_EQ(ed->Appearance().iTitleBarColor, 0x00336699u);
  EXPECT_EQ(ed->Appearance().TextFont.iAlignment, 2);
  EXPECT_EQ(ed->Appearance().iLeft, 7);
  EXPECT_EQ(ed->Appearance().iTop, 8);
  EXPECT_EQ(ed->SelectedElement(), meTitleBar);

  // Delete: Cancel keeps, OK removes from list and file.
  OnModal<QMessageBox>([](QMessageBox *m) {
    EXPECT_EQ(m->text(), QStringLiteral("Do you want to delete scheme \"Amber\"?"));
    m->button(QMessageBox::Cancel)->click();
  });
  // Cancel returns false and leaves both schemes in the list.
  EXPECT_FALSE(ed->DeleteSelectedScheme());
  EXPECT_EQ(ed->cbScheme->count(), 2);
  OnModal<QMessageBox>([](QMessageBox *m) { m->button(QMessageBox::Ok)->click(); });
  EXPECT_TRUE(ed->DeleteSelectedScheme());
  EXPECT_EQ(SchemeNames(*ed), QStringList{QStringLiteral("blue")});
  EXPECT_EQ(ed->Appearance().iWidth, 222); // deleting applies nothing
  // OK also removes the section from the scheme file, not only from the list.
  EXPECT_EQ(TMemIniFile(ed->sIniFile).ReadSections(), QStringList{QStringLiteral("blue")});
}

TEST_F(MessageEditTest, SchemeNameDialogChecks) {
  TformSchemeName d;
  // "x" is the proposed name, and "Night" is the only existing scheme the dialog checks against.
  d.Init(QStringLiteral("x"), {QStringLiteral("Night")});
  d.show();
  struct Case {
    QString sName;
    QString sWarning; // empty: asks to overwrite
    QMessageBox::StandardButton Answer;
    bool bAccepted;
  } cases[] = {
      {QStringLiteral("   "), QStringLiteral("Please, enter Scheme Name"), QMessageBox::Ok, false},
      {QStringLiteral("a]b"), QStringLiteral("A scheme name cannot contain \"]\" or a line break."),
       QMessageBox::Ok, false},
      {QStringLiteral("NIGHT"), QString(), QMessageBox::Cancel, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sName);
    d.edName->setText(c.sName);
    // The returned flag tells whether a message box appeared, so each rejected name is proven to
    // have gone through a warning or question rather than being ignored.
    auto seen = OnModal<QMessageBox>([c](QMessageBox *m) {
      if (!c.sWarning.isEmpty())
        EXPECT_EQ(m->text(), c.sWarning);
      m->button(c.Answer)->click();
    });
    d.btOK->click();
    EXPECT_TRUE(*seen);
    EXPECT_TRUE(d.isVisible());
    // A result of 0 means the dialog was neither accepted nor closed.
    EXPECT_EQ(d.result(), 0);
  }
  // Surrounding spaces are trimmed: " Morning " becomes "Morning", and since no scheme has that
  // name, no question is asked.
  d.edName->setText(QStringLiteral(" Morning "));
  d.btOK->click();
  EXPECT_EQ(d.result(), int(QDialog::Accepted));
  EXPECT_EQ(d.SchemeName(), QStringLiteral("Morning"));
}

TEST_F(MessageEditTest, CallerSectionOkWritesAndCancelLeavesTheFile) {
  const QString sFile = dir.File(QStringLiteral("qv.tmp"));
  // Scheme number 9 is stored in section "msg_9", which is the section read back at the end of
  // this test.
  qvtest::WriteAll(sFile, "[msg_9]\r\nLeft=120\r\nTop=80\r\nWidth=300\r\nMessage_Title_Text=Tea\r\n");
  // Comparing raw bytes catches any rewrite of the file on Cancel, even one that would produce the
  // same values.
  const QByteArray before = qvtest::ReadAll(sFile);
  OnModal<TformReminderMessageEdit>([](TformReminderMessageEdit *d) {
    EXPECT_EQ(d->edTitleText->text(), QStringLiteral("Tea"));
    EXPECT_EQ(d->lbMessage->text(), QStringLiteral("Drink tea"));
    d->seWidth->setValue(500);
    d->btCancel->click();
  });
  // The fourth argument supplies the message text shown in the mock-up; the second call omits it.
  EXPECT_FALSE(EditReminderMessage(nullptr, 9, sFile, QStringLiteral("Drink tea")));
  EXPECT_EQ(qvtest::ReadAll(sFile), before);

  OnModal<TformReminderMessageEdit>([](TformReminderMessageEdit *d) {
    d->seWidth->setValue(500);
    d->edTitleText->setText(QStringLiteral("Coffee"));
    // With the time off, the title label is exactly the title text.
    d->cbShowTime->setChecked(false);
    EXPECT_EQ(d->lbTitle->text(), QStringLiteral("Coffee"));
    d->btOK->click();
  });
  EXPECT_TRUE(EditReminderMessage(nullptr, 9, sFile));
  const TMemIniFile ini(sFile);
  const QString s = QStringLiteral("msg_9");
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("Width"), 0), 500);
  EXPECT_EQ(ini.ReadString(s, QStringLiteral("Message_Title_Text"), QString()), QStringLiteral("Coffee"));
  EXPECT_FALSE(ini.ReadBool(s, QStringLiteral("Message_Title_ShowTime"), true));
  // Left and Top from the original section survive the OK save unchanged.
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("Left"), 0), 120);
  EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("Top"), 0), 80);
  // OK writes a complete section: every scheme key is present, including those the file did not
  // hold before.
  for (const QString &sKey : slSchemeKeys)
    EXPECT_TRUE(ini.ValueExists(s, sKey)) << sKey;
}

TEST_F(MessageEditTest, MockupSelectsElementsAndShowsTheirEditors) {
  ed->show();
  struct Case {
    QWidget *Widget;
    int iElement;
    int iPage;
    bool bFontColor;
  } cases[] = {
      {ed->btClose, meCloseButton, 1, true},   {ed->btMenu, meMenuButton, 1, true},
      {ed->lbTitle, meTitleBar, 0, false},     {ed->lbMessage, meMessageText, 3, false},
      {ed->imgMessage, meMessageImage, 2, false}, {ed->btSnooze, meSnoozeButton, 1, true},
      {ed->btMore, meMoreButton, 1, true},     {ed->pnMain, meMessageBorder, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.iElement);
    Click(c.Widget);
    EXPECT_EQ(ed->SelectedElement(), c.iElement);
    // The element number equals the combo index, so the order of the element constants is the
    // order of the list.
    EXPECT_EQ(ed->cbSelectItem->currentIndex(), c.iElement);
    EXPECT_EQ(ed->pcEditors->currentIndex(), c.iPage);
    if (c.iPage == 1)
      EXPECT_EQ(!ed->shFontColor->isHidden(), c.bFontColor);
  }
  // The list selects as well.
  ed->cbSelectItem->setCurrentIndex(meMenuButton);
  EXPECT_EQ(ed->SelectedElement(), meMenuButton);
  // The colour swatch shows the selected element's own colour.
  EXPECT_EQ(ed->shColor->Color(), ed->Appearance().iMenuButtonColor);

  // Hovering follows the pointer.
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), ed->btSnooze->mapToGlobal(QPointF(2, 2)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(ed->btSnooze, &move);
  EXPECT_EQ(ed->HoverElement(), meSnoozeButton);

  // Size fields resize the mock-up.
  ed->seWidth->setValue(420);
  ed->seHeight->setValue(10);
  // The height of 10 is accepted as set, and the mock-up panel follows both size fields at once.
  EXPECT_EQ(ed->pnMock->size(), QSize(420, 10));
  EXPECT_EQ(ed->Appearance().iWidth, 420);
  EXPECT_EQ(ed->Appearance().iHeight, 10);
  ed->hide();
}

TEST_F(MessageEditTest, SwatchesAndTheColourBuffer) {
  ed->SelectElement(meSnoozeButton);
  // Paste before any copy does nothing (no dialog either).
  const quint32 iBefore = ed->Appearance().iSnoozeButtonColor;
  ed->PasteColor(ed->shColor);
  EXPECT_EQ(ed->Appearance().iSnoozeButtonColor, iBefore);

  // A swatch click: OK applies, Cancel keeps.
  OnModal<QColorDialog>([](QColorDialog *d) {
    // The dialog's RGB 0x10,0x20,0x30 is stored as 0x302010, since the low byte holds red.
    d->setCurrentColor(QColor(0x10, 0x20, 0x30));
    d->accept();
  });
  ed->shColor->click();
  EXPECT_EQ(ed->Appearance().iSnoozeButtonColor, 0x302010u);
  OnModal<QColorDialog>([](QColorDialog *d) {
    d->setCurrentColor(QColor(0xFF, 0, 0));
    d->reject();
  });
  ed->shColor->click();
  EXPECT_EQ(ed->Appearance().iSnoozeButtonColor, 0x302010u);

  // Copy on one element, paste on another: the pasted colour stays even
  // when the dialog that follows is cancelled.
  ed->CopyColor(ed->shColor);
  // The buffer holds the value as a decimal string: 0x302010 gives "3153936".
  EXPECT_EQ(ed->sColorBuffer, QString::number(0x302010));
  ed->SelectElement(meMessageBorder);
  // Pasting applies the buffered colour first and then opens the colour dialog preset to it, so
  // rejecting the dialog does not undo the paste.
  auto seen = OnModal<QColorDialog>([](QColorDialog *d) {
    EXPECT_EQ(d->currentColor(), QColor(0x10, 0x20, 0x30));
    d->reject();
  });
  ed->PasteColor(ed->shColor);
  EXPECT_TRUE(*seen);
  EXPECT_EQ(ed->Appearance().iBorderColor, 0x302010u);
  // The paste changed only the border; the snooze button keeps its own copy of the same value.
  EXPECT_EQ(ed->Appearance().iSnoozeButtonColor, 0x302010u);
  // The border colour appears as the Window colour of the main panel.
  EXPECT_EQ(ed->pnMain->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

TEST_F(MessageEditTest, FontColorButtonsAndPicture) {
  // Declares in advance the error that the failed SetImage call below must log.
  qvtest::ExpectLevel0(QStringLiteral("TformReminderMessageEdit.SetImage: cannot load the picture"));
  // Title: font, bar colour and alignment; the snooze button follows the font.
  OnModal<TformSelectFontBackground>([](TformSelectFontBackground *d) {
    // The dialog opens from the current title font, which is bold by default.
    EXPECT_TRUE(d->cbBold->isChecked());
    d->seSize->setValue(13);
    d->cbAlignment->setCurrentIndex(1);
    d->SetBackgroundColor(0x00AA5500);
    d->btOK->click();
  });
  ed->btTitleFont->click();
  EXPECT_EQ(ed->Appearance().TitleFont.iSize, 13);
  EXPECT_EQ(ed->Appearance().TitleFont.iAlignment, 1);
  EXPECT_EQ(ed->Appearance().iTitleBarColor, 0x00AA5500u);
  // The snooze button's font follows the title font's size.
  EXPECT_EQ(ed->btSnooze->font().pointSize(), 13);
  EXPECT_TRUE(ed->lbTitle->alignment() & Qt::AlignRight);

  // Text: font, panel background and alignment.
  OnModal<TformSelectFontBackground>([](TformSelectFontBackground *d) {
    d->cbItalic->setChecked(true);
    d->cbAlignment->setCurrentIndex(2);
    d->SetBackgroundColor(0x00EEFFEE);
    d->btOK->click();
  });
  ed->btTextFont->click();
  EXPECT_TRUE(ed->Appearance().TextFont.bItalic);
  EXPECT_EQ(ed->Appearance().TextFont.iAlignment, 2);
  // For the text font, the dialog's background becomes the message background colour.
  EXPECT_EQ(ed->Appearance().iBackgroundColor, 0x00EEFFEEu);

  // A picture that cannot be loaded leaves the previous one.
  const QString sGood = dir.File(QStringLiteral("bell.png"));
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(sGood));
  const QString sBad = dir.File(QStringLiteral("broken.png"));
  // A text file with a .png name, which must fail to load as a picture.
  qvtest::WriteAll(sBad, "not a picture");
  EXPECT_TRUE(ed->SetImage(sGood));
  EXPECT_EQ(ed->Appearance().sImagePath, sGood);
  EXPECT_FALSE(ed->SetImage(sBad));
  EXPECT_EQ(ed->Appearance().sImagePath, sGood);
  // Sampling the centre pixel shows that the red picture is still displayed after the failed load,
  // however the label scales it.
  EXPECT_EQ(ed->imgMessage->pixmap().toImage().pixelColor(ed->imgMessage->pixmap().width() / 2,
                                                          ed->imgMessage->pixmap().height() / 2),
            QColor(Qt::red));
}

TEST_F(MessageEditTest, PreviewShowsTheLookAndItsSectionGoesWithTheEditor) {
  ed->sMsgText = QStringLiteral("Stretch your legs");
  TMessageAppearance a = ed->Appearance();
  a.iWidth = 333;
  a.sTitleText = QStringLiteral("Break");
  ed->SetAppearance(a);
  // The preview opens modally in preview mode with the editor's current look, and CloseMessage
  // ends it so ShowPreview can return.
  auto seen = OnModal<TformMessage>([](TformMessage *m) {
    EXPECT_TRUE(m->bPreview);
    EXPECT_EQ(m->width(), 333);
    EXPECT_EQ(m->lbMessage->text(), QStringLiteral("Stretch your legs"));
    EXPECT_TRUE(m->lbTitle->text().startsWith(QStringLiteral("Break")));
    m->CloseMessage();
  });
  ed->ShowPreview();
  EXPECT_TRUE(*seen);
  const QString sTmp = ed->sTmpFile;
  // Before it opens the preview, the editor writes the look to the "Msg preview" section of its
  // temporary file.
  EXPECT_EQ(TMemIniFile(sTmp).ReadInteger(QStringLiteral("Msg preview"), QStringLiteral("Width"), 0), 333);
  ed.reset();
  // Destroying the editor removes the preview section from the temporary file.
  EXPECT_FALSE(TMemIniFile(sTmp).SectionExists(QStringLiteral("Msg preview")));
}

TEST(MessageEditPlacement, PositionKeptInFormsIniAndSchemeFileInTheDataFolder) {
  qvtest::TempDir dir;
  TformGlobal global;
  // The editor built below takes its scheme file path from this data folder, as the check on
  // sIniFile shows.
  global.sDataFolder = dir.Path();
  {
    TformReminderMessageEdit ed;
    EXPECT_EQ(ed.sIniFile, dir.File(QStringLiteral("scheme_msg.ini")));
    ed.show();
    ed.move(50, 60);
    ed.hide();
  }
  const TMemIniFile ini(dir.File(QStringLiteral("forms.ini")));
  EXPECT_EQ(ini.ReadSection(QStringLiteral("ReminderMessageEdit")),
            (QStringList{QStringLiteral("Left"), QStringLiteral("Top")}));
  TformReminderMessageEdit again;
  again.show();
  // A new editor placed on show at the stored Left and Top proves the position is read back.
  EXPECT_EQ(again.pos(), QPoint(ini.ReadInteger(QStringLiteral("ReminderMessageEdit"), QStringLiteral("Left"), -1),
                                ini.ReadInteger(QStringLiteral("ReminderMessageEdit"), QStringLiteral("Top"), -1)));
  again.hide();
}

} // namespace
