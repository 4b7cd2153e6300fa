#pragma once
// The web export of a skinned countdown: the parameter record, the rules for
// export names, script prefixes and address bases, the escaping of texts for
// the script and the markup, and the texts of the two files that are not
// images: the counting script and the instruction page. The images and the
// writing of all files are the painter's (floating/ui/webexportpaint.h).
//
// The script draws the window as positioned images: the background, one
// image per title or caption line, every separator glyph, and ten stacked
// digit images per digit position of which it shows the one of the current
// value once a second. Each script's global names and element ids carry its
// prefix, so several exported countdowns can share one page.

#include "core/datetime.h"
#include "floating/skinlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

// What to export and where. The painter's glyphs, layout and size come from
// the painter the export runs on.
struct TWebExport {
  TWebExport(); // with the built-in script templates

  TDateTime dTo = 0;              // the target instant (local wall-clock time)
  bool bBorder = true;            // the window's one-pixel border
  int iBorderColor = 16777215;    // its colour value (0x00BBGGRR)
  QString sBaseFolder;            // the folder the export goes to
  QString sPanelFolder;           // the export name; lower-cased it names the sub-folder and files; empty: the default name
  QString sExportPrefix;          // put before the script's global names and element ids; may be empty
  QString sWebURL;                // address base of the images and the script; empty: the export name
  bool bAbsoluteURL = false;      // sWebURL is the user's absolute address (the page says so)
  QString sMessage;               // shown when the count reaches zero; empty: none
  QString sSound;                 // sound file played with the message; a missing file is left out
  bool bStopOnZero = true;        // hold at zero after the target (else count up)
  QString sFillCharacter = QStringLiteral("0"); // "0", or " " for space-padded values
  QStringList slCommon, slCD;     // the script templates ("%prefix%" stands for the prefix)
};

// The outcome of an export: the instruction page written, or the first
// failure in words (files written before it stay).
struct TWebExportResult {
  bool bOK = false;
  QString sPage;          // the instruction page (base folder + name + ".html")
  QString sFolder;        // the folder of the images and the script
  QString sError;         // translated, names the file or folder
  QStringList slWritten;  // every file written, in order
};

// --- names, prefixes and addresses -----------------------------------------------

// The export name as files use it: trimmed and lower-cased.
QString WebExportFileName(const QString &sName);
// Why an export name (as typed) cannot be used, translated; empty when it can.
// The name becomes a folder inside the save folder and the stem of two files:
// no "/" or "\", not "." or "..", no control characters, at most 120 characters.
QString WebExportNameError(const QString &sName);
// Why a prefix cannot be used (it becomes part of script names and element
// ids): letters a-z/A-Z, digits and "_", not starting with a digit. Empty when fine.
QString WebExportPrefixError(const QString &sPrefix);
// The first of "qv_countdown", "qv_countdown1", "qv_countdown2", ... that is
// not an existing entry of the folder.
QString WebExportDefaultName(const QString &sSaveFolder);
// The absolute-address check of the dialog: true when the address contains
// "http" in any letter case or starts with "/".
bool WebExportURLAccepted(const QString &sURL);
// The warning shown when the check fails (translation 686).
QString WebExportURLWarning();
// The absolute address after the name changed: its text up to and including
// its last "/" followed by the name as the files use it (address-encoded).
QString WebExportURLForName(const QString &sURL, const QString &sName);
// The address base: trimmed and ending with "/"; the export name's folder
// (address-encoded) when sWebURL is empty.
QString WebExportURLBase(const QString &sWebURL, const QString &sFileName);
// The sound's address: the base followed by the file name, address-encoded
// (a space becomes "%20").
QString WebExportSoundURL(const QString &sURLBase, const QString &sSoundFileName);
// The image of a separator or letter symbol: a letter "a" to "z" gives that
// letter, a digit d "t_d", anything else "t_" and its decimal code; a position
// without a character (null QChar) is "t_94". Without the ".gif".
QString WebExportSeparatorName(QChar c);

// --- escaping ---------------------------------------------------------------------

// The content of a JavaScript string literal: backslash, the quote (both
// quotes when none is named), line breaks and every character outside
// printable ASCII as escapes, and "</" and "<!" broken up, so that the text
// can stand inside a script element and never ends it. The result is ASCII,
// whatever the encoding of the page that loads the script.
QString WebExportJsString(const QString &s, QChar quote = QChar());
// Text for HTML content or a double- or single-quoted attribute.
QString WebExportHtml(const QString &s);

// --- the script and the page ------------------------------------------------------

// One placed image of a number line: a digit position (kind "9", with its
// field key and ordinal from the right) or a separator/letter glyph (its image name).
struct TWebExportSymbol {
  QChar kind;
  int x = 0, y = 0;  // inside the painted image
  QString key;       // digits: the field key ("d", "min" ...)
  int ordinal = 0;   // digits: 1 for the rightmost digit of its field
  QString sImage;    // separators: the image file name
};

struct TWebExportLine {
  TLineType iType = TLineType::Number;
  int iTop = 0, iWidth = 0, iHeight = 0;
  QString sImage;                  // title and caption lines: "p<i>.gif"
  QString sAlt;                    // their text, for readers without images
  QList<TWebExportSymbol> arSymbols; // number lines
};

// The laid-out window as the page rebuilds it.
struct TWebExportFrame {
  int iWidth = 0, iHeight = 0;     // the painted image, without border
  QList<TWebExportLine> arLines;
};

// The keys the script counts (y, m, d, h, min, s, fm, fd, fh, fmin, fs, fw, dw).
bool WebExportKeyCounted(const QString &sKey);
// The lines of "<name>.js". sURLBase and sSoundURL as the files use them.
QStringList WebExportScript(const TWebExport &clExport, const TWebExportFrame &frame,
                            const QString &sURLBase, const QString &sSoundURL);
// The lines of the instruction page "<name>.html".
QStringList WebExportPage(const TWebExport &clExport, const QString &sFileName,
                          const QString &sURLBase, const QString &sFolder);
