/*
 * Reads and writes the appearance section of a message window through a TCustomIniFile, and turns
 * the stored font fields into Qt fonts. Load takes each key from the file and falls back, key by
 * key, to a defaults object; it also rejects sizes and alignments that are out of range. Save
 * writes the same keys in the same order, and the position is optional. Title and text share one
 * font key scheme that differs only by its prefix. The picture path is stored abbreviated against
 * the program folder and is expanded again on load.
 */
#include "objects/reminder/ui/messageappearance.h"

#include "app/global.h"
#include "core/inifile.h"
#include "core/values.h"

#include <QApplication>

namespace {

// While formGlobal is null the folder is empty, so the path expansion and abbreviation below get
// an empty folder then.
QString ProgramFolder() { return formGlobal ? formGlobal->sProgramFolder : QString(); }

// A missing key reads as an empty string; any string StringToColor rejects yields iDefault,
// whatever it may have left in c.
TColorValue ReadColor(const TCustomIniFile &Ini, const QString &sSection, const QString &sKey,
                      TColorValue iDefault) {
  TColorValue c = iDefault;
  if (!StringToColor(Ini.ReadString(sSection, sKey, QString()), c))
    return iDefault;
  return c;
}

// Every key is sPrefix plus a fixed name, e.g. "Message_Title_" + "Font_Size" gives
// "Message_Title_Font_Size". A blank name, a size below 1 or an alignment outside 0..2 takes the
// value from Defaults.
void ReadFont(const TCustomIniFile &Ini, const QString &sSection, const QString &sPrefix,
              TMessageFont &Font, const TMessageFont &Defaults) {
  auto key = [&sPrefix](const char *sName) { return sPrefix + QLatin1String(sName); };
  Font.sName = Ini.ReadString(sSection, key("Font_Name"), Defaults.sName);
  // A key that is present but blank would otherwise give the font no family.
  if (Font.sName.isEmpty())
    Font.sName = Defaults.sName;
  Font.iColor = ReadColor(Ini, sSection, key("Font_Color"), Defaults.iColor);
  Font.iSize = Ini.ReadInteger(sSection, key("Font_Size"), Defaults.iSize);
  if (Font.iSize < 1)
    Font.iSize = Defaults.iSize;
  Font.iAlignment = Ini.ReadInteger(sSection, key("Alignment"), Defaults.iAlignment);
  // E.g. Alignment=3 or -1 is dropped for the default; HorizontalAlignment would show either as
  // left.
  if (Font.iAlignment < 0 || Font.iAlignment > 2)
    Font.iAlignment = Defaults.iAlignment;
  Font.bBold = Ini.ReadBool(sSection, key("Font_Bold"), Defaults.bBold);
  Font.bItalic = Ini.ReadBool(sSection, key("Font_Italic"), Defaults.bItalic);
  Font.bUnderline = Ini.ReadBool(sSection, key("Font_Underline"), Defaults.bUnderline);
  Font.bStrikeOut = Ini.ReadBool(sSection, key("Font_StrikeOut"), Defaults.bStrikeOut);
}

void WriteFont(TCustomIniFile &Ini, const QString &sSection, const QString &sPrefix,
               const TMessageFont &Font) {
  auto key = [&sPrefix](const char *sName) { return sPrefix + QLatin1String(sName); };
  Ini.WriteString(sSection, key("Font_Name"), Font.sName);
  Ini.WriteString(sSection, key("Font_Color"), ColorToString(Font.iColor));
  Ini.WriteInteger(sSection, key("Font_Size"), Font.iSize);
  Ini.WriteInteger(sSection, key("Alignment"), Font.iAlignment);
  Ini.WriteBool(sSection, key("Font_Bold"), Font.bBold);
  Ini.WriteBool(sSection, key("Font_Italic"), Font.bItalic);
  Ini.WriteBool(sSection, key("Font_Underline"), Font.bUnderline);
  Ini.WriteBool(sSection, key("Font_StrikeOut"), Font.bStrikeOut);
}

} // namespace

// Starts from the application font, so an empty name or a size of 0 keeps its family or size; the
// four style flags are always set.
QFont TMessageFont::ToQFont() const {
  QFont f = QApplication::font();
  if (!sName.isEmpty())
    f.setFamily(sName);
  if (iSize > 0)
    f.setPointSize(iSize);
  f.setBold(bBold);
  f.setItalic(bItalic);
  f.setUnderline(bUnderline);
  f.setStrikeOut(bStrikeOut);
  return f;
}

// Any value other than 1 or 2 gives left.
Qt::Alignment TMessageFont::HorizontalAlignment() const {
  switch (iAlignment) {
  case 1: return Qt::AlignRight;
  case 2: return Qt::AlignHCenter;
  default: return Qt::AlignLeft;
  }
}

TMessageAppearance TMessageAppearance::Default() {
  TMessageAppearance a;
  const QFont design = QApplication::font();
  // pointSize() is -1 for a font sized in pixels, and then 9 points are used.
  const int iDesignSize = design.pointSize() > 0 ? design.pointSize() : 9;
  a.TitleFont.sName = design.family();
  a.TitleFont.iSize = iDesignSize;
  a.TitleFont.iColor = qvcolor::clCaptionText;
  a.TextFont.sName = design.family();
  a.TextFont.iSize = iDesignSize;
  a.TextFont.iColor = qvcolor::clWindowText;
  return a;
}

void TMessageAppearance::Load(const TCustomIniFile &Ini, const QString &sSection,
                              const TMessageAppearance &Defaults) {
  const TMessageAppearance &d = Defaults;
  auto color = [&](const char *sKey, TColorValue iDefault) {
    return ReadColor(Ini, sSection, QLatin1String(sKey), iDefault);
  };
  iTitleBarColor = color("Title_Bar_Color", d.iTitleBarColor);
  bShowTime = Ini.ReadBool(sSection, QStringLiteral("Message_Title_ShowTime"), d.bShowTime);
  sTitleText = Ini.ReadString(sSection, QStringLiteral("Message_Title_Text"), d.sTitleText);
  ReadFont(Ini, sSection, QStringLiteral("Message_Title_"), TitleFont, d.TitleFont);
  iMenuButtonColor = color("Menu_Button_Color", d.iMenuButtonColor);
  iMenuButtonFontColor = color("Menu_Button_Font_Color", d.iMenuButtonFontColor);
  iCloseButtonColor = color("Close_Button_Color", d.iCloseButtonColor);
  iCloseButtonFontColor = color("Close_Button_Font_Color", d.iCloseButtonFontColor);
  iBorderColor = color("Message_Border_Color", d.iBorderColor);
  iBackgroundColor = color("Message_Background_Color", d.iBackgroundColor);
  const QString sImage = Ini.ReadString(sSection, QStringLiteral("Message_Image"), QString());
  // A missing or empty Message_Image keeps the default path; an empty default path means the
  // built-in picture.
  sImagePath = sImage.isEmpty() ? d.sImagePath : qv::ExpandProgramPath(sImage, ProgramFolder());
  ReadFont(Ini, sSection, QStringLiteral("Message_Text_"), TextFont, d.TextFont);
  iSnoozeButtonColor = color("Snooze_Button_Color", d.iSnoozeButtonColor);
  iSnoozeButtonFontColor = color("Snooze_Button_Font_Color", d.iSnoozeButtonFontColor);
  iMoreButtonColor = color("More_Button_Color", d.iMoreButtonColor);
  iMoreButtonFontColor = color("More_Button_Font_Color", d.iMoreButtonFontColor);
  iHeight = Ini.ReadInteger(sSection, QStringLiteral("Height"), d.iHeight);
  // E.g. Height=5 is below iMinSize (10), so the default height is kept; 10 itself is accepted.
  // Width follows the same rule.
  if (iHeight < iMinSize)
    iHeight = d.iHeight;
  iWidth = Ini.ReadInteger(sSection, QStringLiteral("Width"), d.iWidth);
  if (iWidth < iMinSize)
    iWidth = d.iWidth;
  // The position is not range-checked; iNoPosition (-1000) stands for no stored position.
  iLeft = Ini.ReadInteger(sSection, QStringLiteral("Left"), d.iLeft);
  iTop = Ini.ReadInteger(sSection, QStringLiteral("Top"), d.iTop);
}

void TMessageAppearance::Save(TCustomIniFile &Ini, const QString &sSection,
                              bool bWritePosition) const {
  auto color = [&](const char *sKey, TColorValue iColor) {
    Ini.WriteString(sSection, QLatin1String(sKey), ColorToString(iColor));
  };
  color("Title_Bar_Color", iTitleBarColor);
  Ini.WriteBool(sSection, QStringLiteral("Message_Title_ShowTime"), bShowTime);
  Ini.WriteString(sSection, QStringLiteral("Message_Title_Text"), sTitleText);
  // Name, colour, size, alignment and style of the title, in this order.
  WriteFont(Ini, sSection, QStringLiteral("Message_Title_"), TitleFont);
  color("Menu_Button_Color", iMenuButtonColor);
  color("Menu_Button_Font_Color", iMenuButtonFontColor);
  color("Close_Button_Color", iCloseButtonColor);
  color("Close_Button_Font_Color", iCloseButtonFontColor);
  color("Message_Border_Color", iBorderColor);
  color("Message_Background_Color", iBackgroundColor);
  // The path is stored in abbreviated form so that the expansion in Load restores the full path.
  Ini.WriteString(sSection, QStringLiteral("Message_Image"),
                  qv::AbbreviateProgramPath(sImagePath, ProgramFolder()));
  WriteFont(Ini, sSection, QStringLiteral("Message_Text_"), TextFont);
  color("Snooze_Button_Color", iSnoozeButtonColor);
  color("Snooze_Button_Font_Color", iSnoozeButtonFontColor);
  color("More_Button_Color", iMoreButtonColor);
  color("More_Button_Font_Color", iMoreButtonFontColor);
  Ini.WriteInteger(sSection, QStringLiteral("Height"), iHeight);
  Ini.WriteInteger(sSection, QStringLiteral("Width"), iWidth);
  // Without bWritePosition, any Left and Top keys already in the section stay as they are in Ini.
  if (bWritePosition) {
    Ini.WriteInteger(sSection, QStringLiteral("Left"), iLeft);
    Ini.WriteInteger(sSection, QStringLiteral("Top"), iTop);
  }
}
