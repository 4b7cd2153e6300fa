#pragma once
// The look of a reminder's message window as stored in its appearance section
// ("msg_" + reminder id in the reminder's file, the same keys in the editor's
// temporary file and in the message schemes): colours, fonts, picture, size and
// last position.
#include "app/ui/colorvalue.h"

#include <QFont>
#include <QString>
#include <QtGlobal>

class TCustomIniFile;

// A font with its colour and the alignment of its text (0 left, 1 right,
// 2 centre).
struct TMessageFont {
  QString sName;
  int iSize = 9; // points
  TColorValue iColor = qvcolor::clWindowText;
  int iAlignment = 0;
  bool bBold = false;
  bool bItalic = false;
  bool bUnderline = false;
  bool bStrikeOut = false;

  QFont ToQFont() const;
  Qt::Alignment HorizontalAlignment() const;
  bool operator==(const TMessageFont &) const = default;
};

struct TMessageAppearance {
  TColorValue iTitleBarColor = qvcolor::clActiveCaption;
  bool bShowTime = true;
  QString sTitleText;
  TMessageFont TitleFont;
  TColorValue iMenuButtonColor = qvcolor::clBtnFace;
  TColorValue iMenuButtonFontColor = qvcolor::clBtnText;
  TColorValue iCloseButtonColor = qvcolor::clBtnFace;
  TColorValue iCloseButtonFontColor = qvcolor::clBtnText;
  TColorValue iBorderColor = qvcolor::clBtnFace;
  TColorValue iBackgroundColor = qvcolor::clWindow;
  // The picture file (full path); empty: the built-in picture.
  QString sImagePath;
  TMessageFont TextFont;
  TColorValue iSnoozeButtonColor = qvcolor::clBtnFace;
  TColorValue iSnoozeButtonFontColor = qvcolor::clWindowText;
  TColorValue iMoreButtonColor = qvcolor::clBtnFace;
  TColorValue iMoreButtonFontColor = qvcolor::clWindowText;
  int iHeight = 138;
  int iWidth = 298;
  // Last position; -1000 means none.
  int iLeft = -1000;
  int iTop = -1000;

  static constexpr int iNoPosition = -1000;
  // Smallest width and height a section may give the window.
  static constexpr int iMinSize = 10;

  // The defaults of a message window: the design font of the program (the
  // application font) for title and text, everything else as above.
  static TMessageAppearance Default();

  // Reads a section; a key that is missing or cannot be read takes its value
  // from Defaults. The picture path is expanded from the program-folder
  // abbreviation. Sizes below iMinSize and font sizes below 1 take the default.
  void Load(const TCustomIniFile &Ini, const QString &sSection, const TMessageAppearance &Defaults);
  // Writes every key in the order of the scheme files, then "Left" and "Top"
  // when bWritePosition. The caller writes the file (TMemIniFile::UpdateFile).
  void Save(TCustomIniFile &Ini, const QString &sSection, bool bWritePosition) const;

  bool operator==(const TMessageAppearance &) const = default;
};
