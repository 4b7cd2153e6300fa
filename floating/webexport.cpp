/*
 * Builds the two text files of the web export and the rules around them: checks and defaults for
 * the export name, script prefix and addresses, escaping for JavaScript literals and HTML, the
 * counting script and the instruction page. WebExportScript copies the common template with the
 * prefix and the translated close label filled in. It then emits document.write calls that rebuild
 * the painted frame as absolutely positioned images, collects each digit field's width across all
 * number lines, and appends an UpdatePanel function that recomputes the breakdown every second and
 * shows the matching digit images. Every global name and element id in the script starts with
 * sExportPrefix, so the prefix must be usable inside JavaScript identifiers. WebExportPage writes
 * the HTML that tells where to upload the files and which script tag to insert.
 */
#include "floating/webexport.h"

#include "app/translator.h"
#include "core/resourcestrings.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Global functions shared by every exported countdown on a page; only the
// unused digit setter is prefixed. Written for old and new browsers alike.
const char *const kCommonTemplate = R"js(function ImageHide(objImage) {
  var o = document.getElementById(objImage);
  if (o) o.style.display = "none";
}
function ImageShow(objImage) {
  var o = document.getElementById(objImage);
  if (o) o.style.display = "";
}
function ShowHideImage(sID, sDigit) {
  var o = document.getElementById(sID + sDigit);
  if (o && o.style.display != "none") return;
  var bFound = false;
  for (var i = 0; i <= 10; i++) {
    if (String(i) == sDigit) { ImageShow(sID + i); bFound = true; }
    else ImageHide(sID + i);
  }
  if (!bFound) ImageShow(sID + "10");
}
function SetStrLength(Str, Length, FillSymbol) {
  var s = String(Str);
  if (s.length > Length) return s.substring(0, Length - 1) + "-";
  while (s.length < Length) s = FillSymbol + s;
  return s;
}
function ShowMessage(sMessage, sSound) {
  var box = document.createElement("div");
  box.className = "QuorvantMessage";
  box.setAttribute("role", "alertdialog");
  var iLeft = Math.max(0, Math.floor(((window.innerWidth || 640) - 300) / 2));
  var iTop = Math.max(0, Math.floor(((window.innerHeight || 480) - 200) / 2));
  box.style.cssText = "position:fixed;z-index:2147483647;left:" + iLeft + "px;top:" + iTop + "px;" +
    "width:300px;min-height:200px;resize:both;overflow:auto;background:#ffffff;" +
    "border:1px solid #618D6E;box-shadow:0 2px 8px rgba(0,0,0,0.3);padding:4px;text-align:left;";
  var table = document.createElement("table");
  table.style.width = "100%";
  var text = table.insertRow(-1).insertCell(-1);
  text.style.cssText = "height:140px;vertical-align:top;color:#2D5C3D;" +
    "font-family:Arial,helvetica,sans-serif;font-size:13pt;font-weight:bold;white-space:pre-line;";
  text.appendChild(document.createTextNode(sMessage));
  var bottom = table.insertRow(-1).insertCell(-1);
  bottom.style.textAlign = "center";
  var audio = null;
  if (sSound) {
    audio = document.createElement("audio");
    audio.src = sSound;
    audio.style.cssText = "display:none;width:100%;";
    bottom.appendChild(audio);
  }
  var rule = document.createElement("hr");
  rule.size = 1;
  bottom.appendChild(rule);
  var close = document.createElement("a");
  close.href = "#";
  close.style.cssText = "color:#618D6E;text-decoration:underline;" +
    "font-family:verdana,helvetica,sans-serif;font-size:11px;font-weight:bold;";
  close.appendChild(document.createTextNode("%close%"));
  close.onclick = function () {
    if (audio) audio.pause();
    if (box.parentNode) box.parentNode.removeChild(box);
    return false;
  };
  bottom.appendChild(close);
  box.appendChild(table);
  (document.body || document.documentElement).appendChild(box);
  if (audio) {
    // A browser that does not start sounds by itself gets the player's
    // controls shown, so that the reader can start it.
    var showControls = function () { audio.controls = true; audio.style.display = "block"; };
    try {
      var p = audio.play();
      if (p && p.then) p.then(null, showControls);
    } catch (e) { showControls(); }
  }
  try { close.focus(); } catch (e) {}
}
function %prefix%SetVal(Image, Str, Index) {
  var c = String(Str).charAt(Index);
  var v = (c == " ") ? 10 : ((c == "-") ? 11 : parseInt(c, 10));
  if (isNaN(v)) v = 10;
  var o = document.getElementById(Image);
  if (o) o.src = %prefix%arDigits[v];
}
function GetDayCount(iYear, iMonth) {
  var arDays = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31];
  if ((iYear % 4 == 0) && (iMonth == 1)) return 29;
  if (iMonth == 0) iMonth = 11;
  return arDays[iMonth];
})js";

// The body of the update function up to the breakdown. The calendar parts are
// a written subtraction with borrowing; the totals count whole seconds of the
// wall clock, so that they agree with the parts and with the desktop window.
const char *const kCountdownTemplate = R"js(  var now = new Date();
  var y = 0, m = 0, d = 0, h = 0, min = 0, s = 0;
  var tmp_date = 0;
  var to_date1 = %prefix%to_date;
  if (now > to_date1) { tmp_date = now; now = to_date1; to_date1 = tmp_date; }
  var y1 = now.getFullYear(), m1 = now.getMonth(), d1 = now.getDate();
  var h1 = now.getHours(), min1 = now.getMinutes(), s1 = now.getSeconds();
  var y2 = to_date1.getFullYear(), m2 = to_date1.getMonth(), d2 = to_date1.getDate();
  var h2 = to_date1.getHours(), min2 = to_date1.getMinutes(), s2 = to_date1.getSeconds();
  var msec = Date.UTC(y2, m2, d2, h2, min2, s2) - Date.UTC(y1, m1, d1, h1, min1, s1);
  s = s2 - s1; if (s < 0) { s += 60; min1++; }
  min = min2 - min1; if (min < 0) { min += 60; h1++; }
  h = h2 - h1; if (h < 0) { h += 24; d1++; }
  d = d2 - d1; if (d < 0) { d += GetDayCount(y1, m1); m2--; }
  m = m2 - m1; if (m < 0) { m += 12; y2--; }
  y = y2 - y1;
  var fm = y * 12 + m;
  var fs = Math.floor(msec / 1000), fmin = Math.floor(msec / 60000);
  var fh = Math.floor(msec / 3600000), fd = Math.floor(msec / 86400000);
  var fw = Math.floor(fd / 7), dw = fd % 7;)js";

// The variables that the countdown template computes. WebExportScript puts a counted key into the
// generated code as a bare variable name, so only these keys may be referenced; any other key gets
// an empty string instead.
const QStringList kCountedKeys = {QStringLiteral("y"),  QStringLiteral("m"),  QStringLiteral("d"),
                                  QStringLiteral("h"),  QStringLiteral("min"), QStringLiteral("s"),
                                  QStringLiteral("fm"), QStringLiteral("fd"), QStringLiteral("fh"),
                                  QStringLiteral("fmin"), QStringLiteral("fs"), QStringLiteral("fw"),
                                  QStringLiteral("dw")};

QString Hex4(char16_t u) { return QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0')); }

// Wraps markup in a document.write call. The literal is single-quoted, so only single quotes need
// escaping inside it.
QString Write(const QString &sMarkup) {
  return QStringLiteral("document.write('") + WebExportJsString(sMarkup, u'\'') + QStringLiteral("');");
}

// The trailing semicolon lets consecutive style properties be joined directly, e.g. "top:" +
// Px(12) + "left:" gives "top:12px;left:".
QString Px(int v) { return QString::number(v) + QStringLiteral("px;"); }

QString Attr(const QString &s) { return WebExportHtml(s); }

} // namespace

// The templates are kept as line lists so that WebExportScript can substitute "%prefix%" and
// "%close%" line by line.
TWebExport::TWebExport()
    : slCommon(QString::fromUtf8(kCommonTemplate).split(u'\n')),
      slCD(QString::fromUtf8(kCountdownTemplate).split(u'\n')) {}

// --- names, prefixes and addresses -----------------------------------------------

QString WebExportFileName(const QString &sName) { return sName.trimmed().toLower(); }

// The name is checked after trimming, the same way WebExportFileName trims it to build the folder
// and file names.
QString WebExportNameError(const QString &sName) {
  const QString s = sName.trimmed();
  // The length limit counts UTF-16 units of the trimmed name.
  bool bBad = s == QLatin1String(".") || s == QLatin1String("..") || s.size() > 120 ||
              s.contains(u'/') || s.contains(u'\\');
  for (QChar c : s)
    bBad = bBad || c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control;
  if (!bBad)
    return QString();
  // The offending trimmed name is substituted for "%s" in the translated message.
  return ResFormat(Tr(4609,
                      QStringLiteral("The export name \"%s\" cannot be used. It becomes a folder "
                                     "inside the save folder: use a name without \"/\" and \"\\\", "
                                     "other than \".\" and \"..\", of at most 120 characters."),
                      tkText),
                   {s});
}

QString WebExportPrefixError(const QString &sPrefix) {
  // An empty prefix passes: the loop does not run and the first-character test is false.
  bool bBad = !sPrefix.isEmpty() && sPrefix.at(0).isDigit();
  for (QChar c : sPrefix) {
    const char16_t u = c.unicode();
    // Only ASCII letters, digits and "_" are allowed, so the prefix can stand inside a JavaScript
    // identifier and an element id. For example, "cd_1" passes, while "9cd" and "cd-1" fail.
    bBad = bBad || !((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                     (u >= u'0' && u <= u'9') || u == u'_');
  }
  if (!bBad)
    return QString();
  return ResFormat(Tr(4612,
                      QStringLiteral("The script prefix \"%s\" cannot be used: use letters (a to z), "
                                     "digits and \"_\" only, not a digit first."),
                      tkText),
                   {sPrefix});
}

QString WebExportDefaultName(const QString &sSaveFolder) {
  const QDir dir(sSaveFolder);
  const QString sBase = QStringLiteral("qv_countdown");
  // Tries numbered names until one is not an existing file or folder. For example, with
  // qv_countdown and qv_countdown1 present it returns qv_countdown2. If all 100000 names are
  // taken, the base name is returned even though it exists.
  for (int i = 0; i < 100000; ++i) {
    const QString s = i == 0 ? sBase : sBase + QString::number(i);
    if (!QFileInfo::exists(dir.filePath(s)))
      return s;
  }
  return sBase;
}

bool WebExportURLAccepted(const QString &sURL) {
  return sURL.contains(QLatin1String("http"), Qt::CaseInsensitive) || sURL.startsWith(u'/');
}

QString WebExportURLWarning() {
  return Tr(686, QStringLiteral("Incorrect export URL. URL should start with http:// or https:// or /"),
            tkText);
}

QString WebExportURLForName(const QString &sURL, const QString &sName) {
  const qsizetype i = sURL.lastIndexOf(u'/');
  return sURL.left(i + 1) +
         QString::fromLatin1(QUrl::toPercentEncoding(WebExportFileName(sName)));
}

QString WebExportURLBase(const QString &sWebURL, const QString &sFileName) {
  QString s = sWebURL.trimmed();
  // Without a web address the base is relative to the page: the encoded export name, e.g. "cd x"
  // gives "cd%20x/".
  if (s.isEmpty())
    s = QString::fromLatin1(QUrl::toPercentEncoding(sFileName));
  if (!s.endsWith(u'/'))
    s += u'/';
  return s;
}

QString WebExportSoundURL(const QString &sURLBase, const QString &sSoundFileName) {
  QString base = sURLBase;
  // Spaces in the base are encoded here because a user-typed web address may contain them. The
  // file name is fully percent-encoded.
  base.replace(u' ', QStringLiteral("%20"));
  return base + QString::fromLatin1(QUrl::toPercentEncoding(sSoundFileName));
}

QString WebExportSeparatorName(QChar c) {
  // A position without a character is treated as "^" (code 94), which makes it "t_94".
  if (c.isNull())
    c = u'^';
  const char16_t u = c.unicode();
  if (u >= u'a' && u <= u'z')
    return QString(c);
  if (u >= u'0' && u <= u'9')
    return QStringLiteral("t_") + c;
  // Uppercase letters and punctuation fall here and use their UTF-16 code, e.g. "A" gives "t_65"
  // and ":" gives "t_58".
  return QStringLiteral("t_") + QString::number(u);
}

// --- escaping ---------------------------------------------------------------------

QString WebExportJsString(const QString &s, QChar quote) {
  QString r;
  r.reserve(s.size() + 16);
  // An index loop rather than a range loop, because the "</" case consumes two characters.
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char16_t u = s.at(i).unicode();
    switch (u) {
    case u'\\': r += QStringLiteral("\\\\"); break;
    case u'"':
    case u'\'':
      // With no quote named, both quote kinds are escaped. With one named, only that kind is
      // escaped, e.g. for ' the text it's "x" becomes it\'s "x".
      if (quote.isNull() || quote == QChar(u))
        r += u'\\';
      r += QChar(u);
      break;
    case u'\n': r += QStringLiteral("\\n"); break;
    case u'\r': r += QStringLiteral("\\r"); break;
    case u'\t': r += QStringLiteral("\\t"); break;
    case u'<':
      // "</script" and "<!--" must not appear inside a script element.
      if (i + 1 < s.size() && s.at(i + 1) == u'/') {
        r += QStringLiteral("<\\/");
        // Skips the "/", which was already written as "\/".
        ++i;
      } else if (i + 1 < s.size() && s.at(i + 1) == u'!') {
        // The "!" is copied on the next pass, so "<!--" becomes "\x3C!--" and never appears
        // literally.
        r += QStringLiteral("\\x3C");
      } else {
        r += QChar(u);
      }
      break;
    default:
      if (u < 0x20 || u >= 0x7f)
        r += Hex4(u);
      else
        r += QChar(u);
    }
  }
  return r;
}

QString WebExportHtml(const QString &s) {
  QString r;
  r.reserve(s.size() + 16);
  for (QChar c : s) {
    switch (c.unicode()) {
    case u'&': r += QStringLiteral("&amp;"); break;
    case u'<': r += QStringLiteral("&lt;"); break;
    case u'>': r += QStringLiteral("&gt;"); break;
    case u'"': r += QStringLiteral("&quot;"); break;
    // Numeric entity for the apostrophe, so the result is also usable in single-quoted attributes.
    case u'\'': r += QStringLiteral("&#39;"); break;
    default: r += c;
    }
  }
  return r;
}

// --- the script -------------------------------------------------------------------

bool WebExportKeyCounted(const QString &sKey) { return kCountedKeys.contains(sKey.toLower()); }

QStringList WebExportScript(const TWebExport &clExport, const TWebExportFrame &frame,
                            const QString &sURLBase, const QString &sSoundURL) {
  const QString P = clExport.sExportPrefix;
  // The base is escaped for the src attributes that are written through document.write. The digit
  // array below escapes the raw base for a JavaScript literal instead.
  const QString U = Attr(sURLBase);
  const QString sClose = WebExportJsString(Tr(4608, QStringLiteral("close"), tkText));
  QStringList out;
  for (QString line : clExport.slCommon)
    out << line.replace(QStringLiteral("%prefix%"), P).replace(QStringLiteral("%close%"), sClose);

  // The frame: the border image under the background image, both at the top left.
  const int W = frame.iWidth, H = frame.iHeight;
  const QString sPanel = QStringLiteral(" id=\"") + Attr(P) + QStringLiteral("panel\"");
  // With a border the outer box is two pixels larger, e.g. W = 200 gives 202. border.gif fills it,
  // and the inner box is offset by one pixel so that bg.gif sits inside the one-pixel frame.
  if (clExport.bBorder) {
    out << Write(QStringLiteral("<div") + sPanel + QStringLiteral(" style=\"position:relative;width:") +
                 Px(W + 2) + QStringLiteral("height:") + Px(H + 2) + QStringLiteral("\">"));
    out << Write(QStringLiteral("<img style=\"vertical-align:top;\" src=\"") + U +
                 QStringLiteral("border.gif\" alt=\"\">"));
    out << Write(QStringLiteral("<div style=\"position:absolute;top:1px;left:1px;\">"));
  } else {
    out << Write(QStringLiteral("<div") + sPanel + QStringLiteral(" style=\"position:relative;width:") +
                 Px(W) + QStringLiteral("height:") + Px(H) + QStringLiteral("\">"));
  }
  out << Write(QStringLiteral("<img style=\"vertical-align:top; \"src=\"") + U +
               QStringLiteral("bg.gif\" alt=\"\">"));

  // Field widths (the largest ordinal) and the digit positions, in order.
  QStringList keys;
  QList<int> widths;
  QStringList showLines;
  for (int li = 0; li < frame.arLines.size(); ++li) {
    const TWebExportLine &line = frame.arLines.at(li);
    // Title and caption lines are static: one prerendered image each, at the line's top and
    // height.
    if (line.iType != TLineType::Number) {
      out << Write(QStringLiteral("<div style=\"position:absolute;top:") + Px(line.iTop) +
                   QStringLiteral("left:0px;width:") + Px(line.iWidth) + QStringLiteral("height:") +
                   Px(line.iHeight) + QStringLiteral("\">"));
      out << Write(QStringLiteral("<img style=\"vertical-align:top;\" src=\"") + U + Attr(line.sImage) +
                   QStringLiteral("\" alt=\"") + Attr(line.sAlt) + QStringLiteral("\">"));
      out << Write(QStringLiteral("</div>"));
      continue;
    }
    for (const TWebExportSymbol &e : line.arSymbols) {
      if (e.kind == u'9') {
        // Digit positions without a field key or with an ordinal below 1 are dropped. They could
        // not form an id or an index into the padded value.
        if (e.key.isEmpty() || e.ordinal < 1)
          continue;
        const QString key = e.key.toLower();
        const QString id = Attr(P) + QStringLiteral("n%1_%2%3_").arg(li).arg(key).arg(e.ordinal);
        // Ten stacked images per position; the script shows the one of the value.
        const QChar q = u'\'';
        // Emits one JavaScript loop instead of ten writes. The fixed parts are escaped for the
        // single-quoted literal, and '+i+' splices the loop variable into both the image name
        // (i.gif) and the id.
        out << QStringLiteral("for (var i = 0; i <= 9; i++) document.write('") +
                   WebExportJsString(QStringLiteral("<div style=\"position:absolute;top:") + Px(e.y) +
                                         QStringLiteral("left:") + Px(e.x) +
                                         QStringLiteral("\"><img style=\"display:none;vertical-align:top;\" src=\"") +
                                         U,
                                     q) +
                   QStringLiteral("'+i+'") + WebExportJsString(QStringLiteral(".gif\" alt=\"\" id=\"") + id, q) +
                   QStringLiteral("'+i+'") + WebExportJsString(QStringLiteral("\"></div>"), q) +
                   QStringLiteral("');");
        // A key's width is its largest ordinal on any line, so every position of that key reads
        // from the same padded string.
        const qsizetype k = keys.indexOf(key);
        if (k < 0) {
          keys << key;
          widths << e.ordinal;
        } else {
          widths[k] = std::max(widths[k], e.ordinal);
        }
        // Recorded as "line:key:ordinal" and split on ":" when the ShowHideImage calls are
        // written.
        showLines << QStringLiteral("%1:%2:%3").arg(li).arg(key).arg(e.ordinal);
      } else if (!e.sImage.isEmpty()) {
        out << Write(QStringLiteral("<div style=\"position:absolute;top:") + Px(e.y) +
                     QStringLiteral("left:") + Px(e.x) + QStringLiteral("\">"));
        out << Write(QStringLiteral("<img style=\"vertical-align:top;\" src=\"") + U + Attr(e.sImage) +
                     QStringLiteral("\" alt=\"\">"));
        out << Write(QStringLiteral("</div>"));
      }
    }
  }
  out << Write(QStringLiteral("</div>"));
  if (clExport.bBorder)
    out << Write(QStringLiteral("</div>"));

  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  // Only the date and the whole seconds are used; the milliseconds are ignored.
  qv::DecodeDateTime(clExport.dTo, y, mo, d, h, mi, s, ms);
  // JavaScript Date months start at 0, hence mo - 1. The time is local, matching the local
  // wall-clock target.
  out << QStringLiteral("var %1to_date = new Date(%2,%3,%4,%5,%6,%7);")
             .arg(P)
             .arg(y)
             .arg(mo - 1)
             .arg(d)
             .arg(h)
             .arg(mi)
             .arg(s);
  out << QStringLiteral("var %1bStopZero = %2;").arg(P).arg(clExport.bStopOnZero ? 1 : 0);
  // The message comes once: when the count is at zero, or at the first
  // update after the target when the browser let the zero second pass
  // (timers of hidden pages run late). A page opened after the target stays quiet.
  out << QStringLiteral("var %1bShown = 0, %1bCounting = 0;").arg(P);
  QStringList digits;
  for (int i = 0; i <= 9; ++i)
    digits << QStringLiteral("\"") + WebExportJsString(sURLBase) + QString::number(i) + QStringLiteral(".gif\"");
  digits << QStringLiteral("\"") + WebExportJsString(sURLBase) + QStringLiteral("empty.gif\"")
         << QStringLiteral("\"") + WebExportJsString(sURLBase) + QStringLiteral("3dots.gif\"");
  out << QStringLiteral("var %1arDigits = [").arg(P) + digits.join(QStringLiteral(", ")) +
             QStringLiteral("];");

  out << QStringLiteral("function %1UpdatePanel() {").arg(P);
  for (const QString &line : clExport.slCD)
    out << QString(line).replace(QStringLiteral("%prefix%"), P);
  // The message and sound are written only when at least one is set. Both go inside double-quoted
  // literals, escaped with both quote kinds.
  if (!clExport.sMessage.isEmpty() || !sSoundURL.isEmpty())
    out << QStringLiteral("  if ((y+m+d+h+min+s == 0 || (tmp_date != 0 && %1bCounting == 1)) && %1bShown == 0) "
                          "{ %1bShown = 1; ShowMessage(\"%2\",\"%3\"); }")
               .arg(P, WebExportJsString(clExport.sMessage), WebExportJsString(sSoundURL));
  // tmp_date is non-zero only when the template swapped the dates, i.e. after the target.
  // bCounting therefore remembers whether the previous update was still before it.
  out << QStringLiteral("  %1bCounting = (tmp_date == 0) ? 1 : 0;").arg(P);
  // After the target the template counts the elapsed time. With stop-on-zero set, every field is
  // forced back to zero instead.
  out << QStringLiteral("  if ((tmp_date != 0) && (%1bStopZero == 1)) { y = 0; m = 0; d = 0; h = 0; min = 0; "
                        "s = 0; fm = 0; fd = 0; fh = 0; fmin = 0; fs = 0; fw = 0; dw = 0; }")
             .arg(P);
  // Any fill setting other than exactly " " pads with "0".
  const QString f = clExport.sFillCharacter == QLatin1String(" ") ? QStringLiteral(" ") : QStringLiteral("0");
  for (int k = 0; k < keys.size(); ++k) {
    // A value the script does not count (working time) stays blank.
    const QString value = WebExportKeyCounted(keys[k]) ? keys[k] : QStringLiteral("\"\"");
    const QString fill = WebExportKeyCounted(keys[k]) ? f : QStringLiteral(" ");
    // SetStrLength pads on the left to the field width. A longer value keeps width-1 characters
    // plus "-", e.g. 1234 with width 3 gives "12-".
    out << QStringLiteral("  var s%1 = SetStrLength(%2, %3, '%4');")
               .arg(keys[k].toUpper(), value)
               .arg(widths[k])
               .arg(fill);
  }
  for (const QString &sl : showLines) {
    const QStringList p = sl.split(u':');
    const int w = widths[keys.indexOf(p[1])];
    out << QStringLiteral("  ShowHideImage(\"%1n%2_%3%4_\", s%5.charAt(%6));")
               .arg(P, p[0], p[1], p[2], p[1].toUpper())
               .arg(w - p[2].toInt());
  }
  // The next update lands just after the next whole second of the clock.
  out << QStringLiteral("  setTimeout(%1UpdatePanel, 1010 - (new Date()).getMilliseconds()); }").arg(P);
  // The first update runs as soon as the script loads; later updates reschedule themselves.
  out << QStringLiteral("%1UpdatePanel();").arg(P);
  return out;
}

// --- the instruction page ---------------------------------------------------------

QStringList WebExportPage(const TWebExport &clExport, const QString &sFileName, const QString &sURLBase,
                          const QString &sFolder) {
  const QString N = WebExportHtml(sFileName);
  // The script address is the base plus the encoded file name and ".js", escaped for the src
  // attribute.
  const QString sScript =
      WebExportHtml(sURLBase + QString::fromLatin1(QUrl::toPercentEncoding(sFileName)) + QStringLiteral(".js"));
  // Only used as an example path in the instructions.
  const QString sWebRoot = QStringLiteral("/var/www/html/");
  auto b = [](const QString &s) { return QStringLiteral("<b>") + s + QStringLiteral("</b>"); };
  // The translation is text; the arguments are markup already.
  auto text = [](const QString &sTranslated, const QStringList &args) {
    return ResFormat(WebExportHtml(sTranslated), args);
  };
  QStringList out;
  out << QStringLiteral("<html>")
      << QStringLiteral("<head><meta charset=\"utf-8\"><title>") + N + QStringLiteral("</title></head>")
      << QStringLiteral("<body>")
      << QStringLiteral("<script type=\"text/javascript\" src=\"") + sScript + QStringLiteral("\"></script>");
  // bAbsoluteURL picks between two sets of steps: create the subfolder at the given address, or
  // place the page next to a subfolder with the export name.
  if (clExport.bAbsoluteURL)
    out << QStringLiteral("<br><i>") +
               text(Tr(4600, QStringLiteral("Countdown exported using absolute URL and will be shown on this page when you upload "
                          "it to your website"), tkText),
                    {}) +
               QStringLiteral(" </i>");
  out << QStringLiteral("<hr size=\"1\">")
      << QStringLiteral("<font size=\"-1\" face=\"Verdana, Arial, Helvetica, sans-serif\">")
      << text(Tr(4601, QStringLiteral("To place this countdown on your web-site follow these steps:"), tkText), {}) +
             QStringLiteral("<br><br><br>");
  if (clExport.bAbsoluteURL) {
    out << QStringLiteral("- ") +
               text(Tr(4602, QStringLiteral("on your website create new subfolder %s with URL %s"), tkText), {b(N), b(WebExportHtml(sURLBase))}) +
               QStringLiteral("<br>");
  } else {
    out << QStringLiteral("- ") +
               text(Tr(4603, QStringLiteral("determine web-page on your web-site where you will place countdown (e.g. %s)"), tkText),
                    {WebExportHtml(sWebRoot + QStringLiteral("countdown.html"))}) +
               QStringLiteral("<br>")
        << QStringLiteral("<br>")
        << QStringLiteral("- ") +
               text(Tr(4604, QStringLiteral("create there subfolder %s (e.g. %s)"), tkText), {b(N), WebExportHtml(sWebRoot) + N}) +
               QStringLiteral("<br>");
  }
  out << QStringLiteral("<br>")
      << QStringLiteral("- ") +
             text(Tr(4605, QStringLiteral("upload all files from %s folder to that folder %s"), tkText), {b(WebExportHtml(sFolder)), b(N)}) +
             QStringLiteral("<br>")
      << QStringLiteral("<br>")
      << QStringLiteral("- ") + text(Tr(4606, QStringLiteral("insert into your web-page following HTML code:"), tkText), {}) +
             QStringLiteral("<b> ") +
             WebExportHtml(QStringLiteral("<script type=\"text/javascript\" src=\"") + sScript +
                           QStringLiteral("\"></script>")) +
             QStringLiteral("</b></font>");
  // A relative base only resolves from pages in the folder that holds the export's subfolder, so
  // this note is added only without an absolute address.
  if (!clExport.bAbsoluteURL)
    out << QStringLiteral("<br><br><font size=\"-1\">") +
               text(Tr(4607,
                       QStringLiteral("Note: You can place this countdown only at pages located in the same "
                                      "directory with countdown data's subfolder (e.g. %s), if you need to place "
                                      "it in different location - use \"Absolute URL\" Export option"),
                       tkText),
                    {WebExportHtml(sWebRoot)}) +
               QStringLiteral("</font>");
  out << QStringLiteral("</body></html>");
  return out;
}
