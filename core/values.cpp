#include "core/values.h"

namespace qv {

QString GetParam(const QString &sText, const QString &sName, const QString &sDefault) {
  if (sName.isEmpty())
    return sDefault;
  // A text that does not begin with "<" is searched as if it began with a blank.
  const bool bBracketed = sText.startsWith(u'<');
  const QString sHay = bBracketed ? sText : u' ' + sText;
  const QString sTail = sName + QStringLiteral("=\"");
  const QString sAfterBlank = u' ' + sTail;
  const QString sAfterBracket = u'<' + sTail;
  const qsizetype a = sHay.indexOf(sAfterBlank, 0, Qt::CaseInsensitive);
  const qsizetype b = sHay.indexOf(sAfterBracket, 0, Qt::CaseInsensitive);
  qsizetype at = -1;
  if (a >= 0 && (b < 0 || a < b))
    at = a;
  else
    at = b;
  if (at < 0)
    return sDefault;
  const qsizetype start = at + sAfterBlank.size();
  const qsizetype close = sHay.indexOf(u'"', start);
  QString sValue;
  if (close >= 0) {
    sValue = sHay.mid(start, close - start);
  } else {
    // No closing quote (a cut or hand-edited line): the value runs to the end,
    // without the ">" that closes the attribute string.
    sValue = sHay.mid(start);
    if (bBracketed && sValue.endsWith(u'>'))
      sValue.chop(1);
  }
  sValue.replace(QStringLiteral("&#34;"), QStringLiteral("\""));
  return sValue;
}

QString EncodeLineBreaks(const QString &s) {
  // CRLF, a lone LF and a lone CR each stand for one line break.
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == u'\r') {
      if (i + 1 < s.size() && s[i + 1] == u'\n')
        ++i;
      out += QStringLiteral("#13");
    } else if (c == u'\n') {
      out += QStringLiteral("#13");
    } else {
      out += c;
    }
  }
  return out;
}

QString DecodeLineBreaks(const QString &s) {
  QString out = s;
  out.replace(QStringLiteral("#13"), QStringLiteral("\n"));
  return out;
}

namespace {
QString WithTrailingSlash(const QString &sFolder) {
  if (sFolder.isEmpty() || sFolder.endsWith(u'/'))
    return sFolder;
  return sFolder + u'/';
}
} // namespace

QString AbbreviateProgramPath(const QString &sPath, const QString &sProgramFolder) {
  const QString sFolder = WithTrailingSlash(sProgramFolder);
  if (sFolder.isEmpty() || !sPath.startsWith(sFolder))
    return sPath;
  QString sRest = sPath.mid(sFolder.size());
  sRest.replace(u'/', u'\\');
  return QStringLiteral("..\\") + sRest;
}

QString ExpandProgramPath(const QString &sStored, const QString &sProgramFolder) {
  if (!sStored.startsWith(QStringLiteral("..\\")) && !sStored.startsWith(QStringLiteral("../")))
    return sStored;
  QString sRest = sStored.mid(3);
  sRest.replace(u'\\', u'/');
  return WithTrailingSlash(sProgramFolder) + sRest;
}

} // namespace qv
