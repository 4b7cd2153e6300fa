/*
 * Keeps the mock-up in step with the shared Look and turns edits of its elements back into Look.
 * ApplyLook redraws every mock-up widget and reloads the editor controls from Look, then
 * UpdateTitle and ShowEditor refresh the title, the editor page and the overlay frames. Each
 * editing method changes Look and calls ApplyLook. iSelected decides which Look fields the two
 * swatches show and write, so ShowEditor and SwatchColorChanged must map elements to fields the
 * same way. bDisplaying is raised around programmatic changes of controls so their handlers do not
 * write back into Look.
 */
#include "objects/reminder/ui/messageedit.h"

#include "objects/reminder/ui/messageedit_support.h"

#include "core/datetime.h"
#include "app/global.h"
#include "core/inifile.h"
#include "core/log.h"
#include "app/ui/services.h"
#include "floating/ui/fontbgcolor.h"
#include "objects/reminder/ui/message.h"
#include "objects/reminder/ui/messagepicture.h"
#include "objects/reminder/ui/schemename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

using namespace qvmessageedit;

// --- the look of the mock-up and its elements ---

TMessageAppearance TformReminderMessageEdit::EditorDefaults() {
  // Starts from the message window's defaults and changes only the title text and its bold flag.
  TMessageAppearance a = TMessageAppearance::Default();
  a.sTitleText = Tr(3522, QStringLiteral("Reminder"));
  a.TitleFont.bBold = true;
  return a;
}

QString TformReminderMessageEdit::MockText() const {
  // Text made only of whitespace counts as blank and shows the placeholder instead.
  if (sMsgText.trimmed().isEmpty())
    return Tr(3521, QStringLiteral("Message text..."));
  return sMsgText;
}

void TformReminderMessageEdit::SetAppearance(const TMessageAppearance &A_Look) {
  Look = A_Look;
  ApplyLook();
}

void TformReminderMessageEdit::ApplyLook() {
  try {
    // bDisplaying is saved and restored rather than cleared, so a caller that already set it keeps
    // it. While it is raised, setting edTitleText, cbShowTime and the spin boxes below does not
    // write back into Look or call ApplyLook again.
    const bool bWas = bDisplaying;
    bDisplaying = true;
    const QPalette base = QApplication::palette();
    // The mock-up takes the look's exact size; the scroll area around it shows any overflow.
    pnMock->setFixedSize(Look.iWidth, Look.iHeight);
    SetColors(pnTitle, Look.iTitleBarColor, Look.TitleFont.iColor, base);
    lbTitle->setFont(Look.TitleFont.ToQFont());
    lbTitle->setAlignment(Look.TitleFont.HorizontalAlignment() | Qt::AlignVCenter);
    SetColors(btMenu, Look.iMenuButtonColor, Look.iMenuButtonFontColor, base);
    SetColors(btClose, Look.iCloseButtonColor, Look.iCloseButtonFontColor, base);
    // The border panel always uses the standard window-text colour as its font colour.
    SetColors(pnMain, Look.iBorderColor, qvcolor::clWindowText, base);
    SetColors(pnText, Look.iBackgroundColor, Look.TextFont.iColor, base);
    lbMessage->setFont(Look.TextFont.ToQFont());
    lbMessage->setAlignment(Look.TextFont.HorizontalAlignment() | Qt::AlignTop);
    lbMessage->setText(MockText());
    // The snooze button takes the title font's name and size.
    QFont snooze = QApplication::font();
    snooze.setFamily(Look.TitleFont.sName);
    snooze.setPointSize(Look.TitleFont.iSize);
    btSnooze->setFont(snooze);
    SetColors(btSnooze, Look.iSnoozeButtonColor, Look.iSnoozeButtonFontColor, base);
    SetColors(btMore, Look.iMoreButtonColor, Look.iMoreButtonFontColor, base);

    // The picture comes from sImagePath; an empty path or a file that fails to load falls back to
    // the built-in 48-pixel picture.
    QPixmap pm;
    if (!Look.sImagePath.isEmpty())
      pm.load(Look.sImagePath);
    const qreal dpr = devicePixelRatioF();
    if (pm.isNull())
      pm = BuiltInMessagePicture(48, dpr);
    // Scales to device pixels and tags the result with the ratio so it shows at iSize logical
    // pixels. With a ratio of 2, the 44-pixel editor preview is an 88x88 pixmap drawn as 44x44.
    auto fit = [&pm, dpr](int iSize) {
      QPixmap p = pm.scaled(QSize(iSize, iSize) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      p.setDevicePixelRatio(dpr);
      return p;
    };
    imgMessage->setPixmap(fit(iPictureSize));
    imgPicture->setPixmap(fit(44));

    edTitleText->setText(Look.sTitleText);
    cbShowTime->setChecked(Look.bShowTime);
    seWidth->setValue(Look.iWidth);
    seHeight->setValue(Look.iHeight);
    // The guard is restored before UpdateTitle and ShowEditor; ShowEditor raises it itself around
    // its own control updates.
    bDisplaying = bWas;
    UpdateTitle();
    ShowEditor();
  } catch (const std::exception &e) {
    LogFailure("ApplyLook", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::UpdateTitle() {
  // The time is taken at the moment of the call and appended after a space; the label changes
  // again only on the next call.
  if (Look.bShowTime)
    lbTitle->setText(Look.sTitleText + QLatin1Char(' ') + qv::DateTimeToStr(qv::Now()));
  else
    lbTitle->setText(Look.sTitleText);
}

// Maps each element to the widget that stands for it; meNone and any other value give nullptr,
// which callers turn into an empty rectangle.
QWidget *TformReminderMessageEdit::ElementWidget(int iElement) const {
  switch (iElement) {
  case meTitleBar: return pnTitle;
  case meMenuButton: return btMenu;
  case meCloseButton: return btClose;
  case meMessageBorder: return pnMain;
  case meMessageImage: return imgMessage;
  case meMessageText: return pnText;
  case meSnoozeButton: return btSnooze;
  case meMoreButton: return btMore;
  default: return nullptr;
  }
}

// pos is in pnMock coordinates. Nested widgets share points with their containers: a point on the
// close button also lies in the title bar. Testing the buttons, picture and text before the title
// bar and border therefore returns the most specific element. Hidden widgets are skipped, and a
// point outside all of them gives meNone.
int TformReminderMessageEdit::ElementAt(const QPoint &pos) const {
  // The innermost elements first.
  static const int order[] = {meMenuButton,  meCloseButton, meSnoozeButton, meMoreButton,
                              meMessageImage, meMessageText, meTitleBar,     meMessageBorder};
  for (int e : order) {
    QWidget *w = ElementWidget(e);
    if (w && w->isVisible() && QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()).contains(pos))
      return e;
  }
  return meNone;
}

void TformReminderMessageEdit::SelectElement(int iElement) {
  // Values outside meTitleBar to meMoreButton, such as meNone, are ignored and leave the selection
  // as it was.
  if (iElement < meTitleBar || iElement > meMoreButton)
    return;
  iSelected = iElement;
  {
    // The combo is set under bDisplaying so its currentIndexChanged handler does not call
    // SelectElement again.
    const bool bWas = bDisplaying;
    bDisplaying = true;
    cbSelectItem->setCurrentIndex(iElement);
    bDisplaying = bWas;
  }
  ShowEditor();
}

void TformReminderMessageEdit::SetHover(int iElement) {
  // Hovering the same element again does nothing, so no repaint is queued.
  if (iHover == iElement)
    return;
  iHover = iElement;
  // Activating the layout first makes the widget geometry current before it is mapped into pnMock
  // coordinates.
  if (pnMock->layout())
    pnMock->layout()->activate();
  QWidget *w = ElementWidget(iHover);
  // meNone has no widget, so the hover frame becomes an empty rectangle.
  Overlay->rHover = w ? QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()) : QRect();
  Overlay->update();
}

void TformReminderMessageEdit::ShowEditor() {
  const bool bWas = bDisplaying;
  bDisplaying = true;
  // face and font point at the Look fields the swatches show. The border has only a face colour;
  // the title bar, picture and text set neither.
  quint32 *face = nullptr;
  quint32 *font = nullptr;
  switch (iSelected) {
  case meMenuButton: face = &Look.iMenuButtonColor; font = &Look.iMenuButtonFontColor; break;
  case meCloseButton: face = &Look.iCloseButtonColor; font = &Look.iCloseButtonFontColor; break;
  case meSnoozeButton: face = &Look.iSnoozeButtonColor; font = &Look.iSnoozeButtonFontColor; break;
  case meMoreButton: face = &Look.iMoreButtonColor; font = &Look.iMoreButtonFontColor; break;
  case meMessageBorder: face = &Look.iBorderColor; break;
  default: break;
  }
  // Title bar, picture and text each have their own page; the four buttons and the border share
  // the colour page.
  switch (iSelected) {
  case meTitleBar: pcEditors->setCurrentIndex(iPageTitle); break;
  case meMessageImage: pcEditors->setCurrentIndex(iPageImage); break;
  case meMessageText: pcEditors->setCurrentIndex(iPageText); break;
  default: pcEditors->setCurrentIndex(iPageColors); break;
  }
  if (face)
    shColor->SetColor(*face);
  // The font-colour swatch and its label are hidden when the element has no font colour, as for
  // the border.
  lbFontColor->setVisible(font != nullptr);
  shFontColor->setVisible(font != nullptr);
  if (font)
    shFontColor->SetColor(*font);
  bDisplaying = bWas;

  if (pnMock->layout())
    pnMock->layout()->activate();
  // The overlay is resized to the whole mock-up and raised above its children, then given the
  // frames of the selected and hovered elements.
  Overlay->setGeometry(pnMock->rect());
  Overlay->raise();
  QWidget *w = ElementWidget(iSelected);
  Overlay->rSelected = w ? QRect(w->mapTo(pnMock, QPoint(0, 0)), w->size()) : QRect();
  QWidget *h = ElementWidget(iHover);
  Overlay->rHover = h ? QRect(h->mapTo(pnMock, QPoint(0, 0)), h->size()) : QRect();
  Overlay->update();
}

void TformReminderMessageEdit::SwatchColorChanged(TColorSwatch *Swatch) {
  const quint32 c = Swatch->Color();
  // bFace tells the face swatch from the font-colour swatch; the selected element decides which
  // Look field takes the colour.
  const bool bFace = Swatch == shColor;
  switch (iSelected) {
  case meMenuButton: (bFace ? Look.iMenuButtonColor : Look.iMenuButtonFontColor) = c; break;
  case meCloseButton: (bFace ? Look.iCloseButtonColor : Look.iCloseButtonFontColor) = c; break;
  case meSnoozeButton: (bFace ? Look.iSnoozeButtonColor : Look.iSnoozeButtonFontColor) = c; break;
  case meMoreButton: (bFace ? Look.iMoreButtonColor : Look.iMoreButtonFontColor) = c; break;
  // For the border only the face colour is stored; a font-colour value is dropped.
  case meMessageBorder:
    if (bFace)
      Look.iBorderColor = c;
    break;
  // Title bar, picture and text have no swatches, so nothing changes and no redraw happens.
  default: return;
  }
  ApplyLook();
}

void TformReminderMessageEdit::ChooseSwatchColor(TColorSwatch *Swatch) {
  if (!Swatch)
    return;
  try {
    // The swatch colour is converted to a QColor with the palette and back before it seeds the
    // dialog.
    const int iSeed = int(ColorFromQColor(ColorToQColor(Swatch->Color(), palette())));
    int iResult = 0;
    // Anything but Confirmed leaves the swatch and Look unchanged.
    if (GlobalServices().SelectColor(iSeed, iResult) != TDialogChoice::Confirmed)
      return;
    // Only the low 24 bits of the result are kept: 0x12345678 becomes 0x00345678.
    Swatch->SetColor(quint32(iResult) & 0x00FFFFFFu);
    SwatchColorChanged(Swatch);
  } catch (const std::exception &e) {
    LogFailure("shColorMouseDown", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::CopyColor(TColorSwatch *Swatch) {
  // The colour is stored in decimal: 0x000000FF is kept as "255".
  if (Swatch)
    sColorBuffer = QString::number(Swatch->Color());
}

void TformReminderMessageEdit::PasteColor(TColorSwatch *Swatch) {
  // Does nothing before a first copy.
  if (!Swatch || sColorBuffer.isEmpty())
    return;
  try {
    bool ok = false;
    const quint32 c = sColorBuffer.toUInt(&ok);
    // A buffer that does not parse as an unsigned number is ignored.
    if (!ok)
      return;
    Swatch->SetColor(c);
    SwatchColorChanged(Swatch);
    // After taking the pasted colour, the colour dialog opens seeded with it; cancelling there
    // keeps the pasted colour.
    ChooseSwatchColor(Swatch);
  } catch (const std::exception &e) {
    LogFailure("mnPasteColorClick", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::ChooseTitleFont() {
  try {
    // The dialog edits local copies of the font, its colour, the title-bar background and the
    // alignment. Look takes them only when the choice is confirmed, and then the font and the
    // background change together.
    QFont f = Look.TitleFont.ToQFont();
    quint32 iFontColor = Look.TitleFont.iColor;
    quint32 iBack = Look.iTitleBarColor;
    int iAlignment = Look.TitleFont.iAlignment;
    if (SelectFontBgColor(f, iFontColor, iBack, true, iAlignment, this) != TDialogChoice::Confirmed)
      return;
    Look.TitleFont = FontFromQFont(f, iFontColor, iAlignment);
    Look.iTitleBarColor = iBack;
    ApplyLook();
  } catch (const std::exception &e) {
    LogFailure("btTitleFontClick", QString::fromUtf8(e.what()));
  }
}

void TformReminderMessageEdit::ChooseTextFont() {
  try {
    // Same as ChooseTitleFont, for the text font and the text background.
    QFont f = Look.TextFont.ToQFont();
    quint32 iFontColor = Look.TextFont.iColor;
    quint32 iBack = Look.iBackgroundColor;
    int iAlignment = Look.TextFont.iAlignment;
    if (SelectFontBgColor(f, iFontColor, iBack, true, iAlignment, this) != TDialogChoice::Confirmed)
      return;
    Look.TextFont = FontFromQFont(f, iFontColor, iAlignment);
    Look.iBackgroundColor = iBack;
    ApplyLook();
  } catch (const std::exception &e) {
    LogFailure("btTextFontClick", QString::fromUtf8(e.what()));
  }
}

bool TformReminderMessageEdit::SetImage(const QString &sFile) {
  try {
    QPixmap pm;
    // Such a path is written to the log as well as refused.
    if (sFile.isEmpty() || !pm.load(sFile)) {
      LogFailure("SetImage", QStringLiteral("cannot load the picture ") + sFile);
      return false;
    }
    // On success the path itself is stored in Look, not the pixmap, and ApplyLook loads the file
    // again for display.
    Look.sImagePath = sFile;
    ApplyLook();
    return true;
  } catch (const std::exception &e) {
    LogFailure("SetImage", QString::fromUtf8(e.what()));
    return false;
  }
}
