#pragma once
// Encodings of values inside INI files.

#include <QString>

namespace qv {

// Attribute string lookup: in '<name="value" other="value">' find the value of
// name without regard to case. A text that does not begin with "<" is searched
// as if it began with a blank. "&#34;" in the value becomes a double quote.
// The value runs to the next double quote; when there is none it runs to the
// end of the text, without a final ">" of a text that begins with "<". A
// missing (or empty) name yields sDefault.
QString GetParam(const QString &sText, const QString &sName, const QString &sDefault = QString());

// Multi-line texts are stored on one line with each line break written "#13".
// CRLF, a lone LF and a lone CR each become one "#13"; decoding gives "\n".
QString EncodeLineBreaks(const QString &s);
QString DecodeLineBreaks(const QString &s);

// Paths inside the program folder are stored as "..\" + the rest (backslashes),
// and expanded on reading; "../" is read too. The program folder is matched
// exactly (case and all) at the start; a missing trailing "/" is added. Other
// paths are returned unchanged.
QString AbbreviateProgramPath(const QString &sPath, const QString &sProgramFolder);
QString ExpandProgramPath(const QString &sStored, const QString &sProgramFolder);

} // namespace qv
