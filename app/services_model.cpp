/*
 * The sound methods of TformGlobal, the display table, the stay-on-top nesting counter and free
 * helpers for separators, interval-format texts, file-dialog filters, help pages, web addresses,
 * temporary files and the desktop's open command for a file. The open command is found in one
 * chain: OpenCommandForFile asks xdg-mime for the desktop entry of the file's MIME type and then
 * of its parent types, ReadDesktopEntry finds and reads that entry, and DesktopExecArguments turns
 * its Exec line into an argument list. Most failures, including caught exceptions, are logged at
 * level 0 as "TformGlobal.<operation>: ..." and become false, 0 or an empty result.
 * TStayOnTopState expects each Cancel to be followed by one Apply.
 */
#include "app/services_model.h"

#include "app/global.h"
#include "core/log.h"
#include "core/resourcestrings.h"
#include "core/values.h"
#include "app/webaddresses.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace {

// Passes the line on only when its level is enabled, so detail lines at levels 3 and 4 cost
// nothing when the level is lower.
void LogLine(TLogType level, const QString &sText) {
  if (LogLevelEnabled(level))
    ::AddToLog(sText, level, ltDontShowMessage);
}

// Errors always go in at level 0 and never open a message, so they reach the log at any log level.
void LogError(const char *sOperation, const QString &sText) {
  ::AddToLog(QStringLiteral("TformGlobal.") + QLatin1String(sOperation) + QStringLiteral(": ") +
                 sText,
             ltLevel0, ltDontShowMessage);
}

void LogError(const char *sOperation, const std::exception &e) {
  LogError(sOperation, QString::fromUtf8(e.what()));
}

// The first separator character in a locale format, or the fallback.
QString SeparatorOf(const QString &sFormat, const QString &sFallback) {
  // Text between apostrophes is literal in a locale format and is skipped. For "dd.MM.yyyy" the
  // result is ".", for "HH:mm" it is ":", and a format made only of letters and blanks yields the
  // fallback.
  bool bQuoted = false;
  for (const QChar c : sFormat) {
    if (c == u'\'') {
      bQuoted = !bQuoted;
      continue;
    }
    if (!bQuoted && !c.isLetter() && !c.isSpace())
      return QString(c);
  }
  return sFallback;
}

// Squared distance from a point to a rectangle (0 inside).
qint64 DistanceSquared(const QRect &r, const QPoint &p) {
  // QRect's right() and bottom() are the last pixels inside, so a rectangle at 0,0 sized 100x100
  // and the point (105, 50) give dx 6 and dy 0, and the result is 36.
  const qint64 dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
  const qint64 dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
  return dx * dx + dy * dy;
}

} // namespace

// --- sounds ---------------------------------------------------------------------

bool TformGlobal::PlaySound(const QString &sFile) {
  // Logged before any check, so empty or refused names also show at level 3.
  LogLine(ltLevel3, QStringLiteral("PlaySound: ") + sFile);
  try {
    // A blank name or the resource text, compared without case, plays nothing and leaves the
    // playing sound alone.
    if (sFile.trimmed().isEmpty() || sFile.compare(ResStr(646), Qt::CaseInsensitive) == 0)
      return false;
    // Stopping comes before the file test, so a missing file still ends the sound that was
    // playing.
    StopPlaySound();
    const QString sPath = qv::ExpandProgramPath(sFile, sProgramFolder);
    if (!QFileInfo(sPath).isFile()) {
      LogLine(ltLevel4, QStringLiteral("File not found, sound ignored: ") + sFile);
      return false;
    }
    QString sMessage;
    const bool bPlaying = SoundPlayer().Play(sPath, sMessage);
    LogLine(ltLevel3, QStringLiteral("Play Result: ") + sMessage);
    return bPlaying;
  } catch (const std::exception &e) {
    LogError("PlaySound", e);
    return false;
  }
}

bool TformGlobal::StopPlaySound() {
  try {
    // With nothing open, Stop is not called and the result is true.
    if (!SoundPlayer().IsOpen())
      return true;
    return SoundPlayer().Stop();
  } catch (const std::exception &e) {
    LogError("StopPlaySound", e);
    return false;
  }
}

bool TformGlobal::IsSoundPlaying() const { return SoundPlayer().IsPlaying(); }

// --- monitors ---------------------------------------------------------------------

void TMonitorTable::Clear() {
  Monitor.clear();
  slMonitorX.clear();
  slMonitorY.clear();
  rectDisplay = QRect();
}

void TMonitorTable::Rebuild(const QList<TScreenArea> &screens) {
  Clear();
  for (qsizetype i = 0; i < screens.size(); ++i) {
    const TScreenArea &screen = screens[i];
    const QRect &work = screen.WorkareaRect;
    // A display without a valid work area is skipped, but the index still counts it, so MonitorNum
    // and the "MonitorN" names can have gaps.
    if (!work.isValid()) {
      ::AddToLog(QStringLiteral("TformGlobal.InitMonitor MonitorCurr[%1]: the display has no work area")
                     .arg(i),
                 ltLevel0, ltDontShowMessage);
      continue;
    }
    TNSMonitor m;
    m.Handle = screen.Handle;
    m.MonitorNum = int(i);
    m.BoundsRect = screen.BoundsRect;
    m.WorkareaRect = work;
    Monitor.append(m);
    // rectDisplay is the bounding rectangle of all work areas, not just the area they cover.
    rectDisplay = rectDisplay.isNull() ? work : rectDisplay.united(work);
    // Edges as boundaries: right and bottom lie just outside the area, where
    // the left and top edges of a neighbouring window touch it.
    const int iRight = work.x() + work.width();
    // For a work area at x 0 with width 1920, slMonitorX gets 0 and 1920 (not 1919).
    const int iBottom = work.y() + work.height();
    const QString sName = QStringLiteral("Monitor") + QString::number(i);
    slMonitorX.append({sName, work.x()});
    slMonitorX.append({sName, iRight});
    slMonitorY.append({sName, work.y()});
    slMonitorY.append({sName, iBottom});
    LogLine(ltLevel3, QStringLiteral("Monitor %1: (%2 %3 %4 %5)")
                          .arg(i)
                          .arg(work.x())
                          .arg(work.y())
                          .arg(iRight)
                          .arg(iBottom));
  }
}

const TNSMonitor *TMonitorTable::MonitorNearest(const QRect &r) const {
  const TNSMonitor *best = nullptr;
  qint64 bestDistance = 0;
  // The distance is measured from the centre of r to each display's full bounds, not its work
  // area. A centre inside a display gives 0.
  const QPoint centre = r.center();
  for (const TNSMonitor &m : Monitor) {
    const qint64 distance = DistanceSquared(m.BoundsRect, centre);
    // Strict "less than" keeps the first of equally near displays. With no displays the result is
    // null.
    if (!best || distance < bestDistance) {
      best = &m;
      bestDistance = distance;
    }
  }
  return best;
}

// --- stay on top ----------------------------------------------------------------------

bool TStayOnTopState::Cancel(bool bOptionStayOnTop, bool bClosing) {
  // While closing, the counter is not raised; Apply then finds it at zero and leaves it there.
  if (bClosing)
    return false;
  ++iStayOnTopCancel;
  // Only the outermost Cancel records the option and may switch stay-on-top off. Nested calls only
  // count.
  if (iStayOnTopCancel != 1)
    return false;
  bStayOnTopPrev = bOptionStayOnTop;
  if (!bOptionStayOnTop)
    return false;
  bStayOnTop = false;
  return true;
}

bool TStayOnTopState::Apply() {
  // An unmatched Apply (its Cancel came while closing) must not push the
  // counter below zero, or the next window would never restore the state.
  if (iStayOnTopCancel > 0)
    --iStayOnTopCancel;
  // For example, Cancel, Cancel, Apply, Apply: the first Apply leaves the counter at 1 and returns
  // false, and the second brings it to 0 and returns true if the option was on at the first
  // Cancel.
  if (iStayOnTopCancel >= 1 || !bStayOnTopPrev)
    return false;
  bStayOnTop = true;
  return true;
}

// --- lists and texts ----------------------------------------------------------------------

bool LoadSubFolderList(const QString &sFolder, QStringList *slSubFolderList) {
  if (!slSubFolderList)
    return false;
  try {
    // The list is emptied first, so on every failure after the null check the caller holds an
    // empty list.
    slSubFolderList->clear();
    const QFileInfo info(sFolder);
    if (sFolder.isEmpty() || !info.isDir() || !info.isReadable())
      return false;
    QDirIterator it(sFolder, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
      it.next();
      slSubFolderList->append(it.fileName());
      // Events are processed after each entry so the user interface keeps responding in large
      // folders. The names come in the iterator's order, unsorted.
      if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    }
    return true;
  } catch (const std::exception &e) {
    LogError("LoadSubFolderList", e);
    return false;
  }
}

double GetMultiplyCoeff(const QSizeF &what, const QSizeF &in) {
  if (what.width() <= 0 || what.height() <= 0) {
    LogError("GetMultiplyCoeff", QStringLiteral("empty size %1x%2").arg(what.width()).arg(what.height()));
    return 0;
  }
  // This is the factor that fits "what" inside "in" with its aspect kept: 200x100 into 100x100
  // gives min(0.5, 1.0) = 0.5.
  return std::min(in.width() / what.width(), in.height() / what.height());
}

int GetSelectedID(int iCount, int iDeleted) {
  if (iCount <= 0)
    return -1;
  // With 3 items, an index of 5 becomes 2 and an index of -1 becomes 0; no items gives -1.
  return std::clamp(iDeleted, 0, iCount - 1);
}

QString SystemDateSeparator() {
  return SeparatorOf(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
}

QString SystemTimeSeparator() {
  return SeparatorOf(QLocale::system().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

// For "dd/mm hh:nn" with "." and ":" the result is "dd.mm hh:nn". Replacing one character after
// the other would turn a date separator ":" into the time separator as well.
QString ApplySystemSeparators(QString s, const QString &sDateSeparator,
                              const QString &sTimeSeparator) {
  // One pass, so that a separator that is itself "/" or ":" is not replaced again.
  QString result;
  result.reserve(s.size());
  for (const QChar c : s) {
    if (c == u'/')
      result += sDateSeparator;
    else if (c == u':')
      result += sTimeSeparator;
    else
      result += c;
  }
  return result;
}

QString CapitalizeFirst(const QString &s, const QString &sCodepage) {
  // Text with the codepage "2312" is returned unchanged.
  if (s.isEmpty() || sCodepage.trimmed() == QLatin1String("2312"))
    return s;
  return s.left(1).toUpper() + s.mid(1);
}

QStringList GetFormat185Texts(int iMode, const QString &sCodepage) {
  const auto w = [&](int iNumber) { return CapitalizeFirst(ResStr(iNumber), sCodepage); };
  const QString sTime = w(rsHours) + u':' + w(rsMinutes) + u':' + w(rsSeconds);
  // Six formats are always listed. Mode 1 adds two more, so their indexes stay the same in both
  // modes.
  QStringList list = {
      w(rsYears) + u'/' + w(rsMonths) + u'/' + w(rsDays) + u' ' + sTime,
      w(rsMonths) + u'/' + w(rsDays) + u' ' + sTime,
      w(rsWeeks) + u'/' + w(rsDays) + u' ' + sTime,
      w(rsDays) + u' ' + sTime,
      sTime,
      w(rsMinutes) + u':' + w(rsSeconds),
  };
  if (iMode == 1) {
    list.append(w(770) + u' ' + sTime);
    list.append(w(771) + u':' + w(rsMinutes) + u':' + w(rsSeconds));
  }
  return list;
}

// --- file dialogs, help, web --------------------------------------------------------------

TFileDialogFilter FileDialogFilter(int iFilterType) {
  // File names on this system are case-sensitive: the upper-case spelling of
  // each extension is offered too.
  const auto filter = [](int iText, const QStringList &extensions) {
    QStringList patterns;
    for (const QString &e : extensions)
      patterns << QStringLiteral("*.") + e;
    for (const QString &e : extensions)
      patterns << QStringLiteral("*.") + e.toUpper();
    // Case 3 gives the resource text followed by "(*.wav *.mp3 *.WAV *.MP3)".
    return ResStr(iText) + QStringLiteral(" (") + patterns.join(u' ') + u')';
  };
  const QString sAll = ResStr(697) + QStringLiteral(" (*)");
  TFileDialogFilter result;
  switch (iFilterType) {
  case 2:
    // Programs here carry no extension; the dialog lists every file and
    // marks none as wrong.
    result.slFilters = {ResStr(698) + QStringLiteral(" (*)"), sAll};
    break;
  case 3:
    result.slFilters = {filter(699, {QStringLiteral("wav"), QStringLiteral("mp3")}), sAll};
    break;
  case 4:
    result.slFilters = {filter(834, {QStringLiteral("zip")}), sAll};
    // Set only for the zip filter. Every other type returns an empty default suffix.
    result.sDefaultSuffix = QStringLiteral("zip");
    break;
  // Unknown filter types offer only the all-files entry.
  default:
    result.slFilters = {sAll};
    break;
  }
  return result;
}

namespace {
struct THelpTopic {
  int iTopic;
  const char *sPage;
};
// Topic numbers the windows ask for, and the page of our help that shows each.
constexpr THelpTopic kHelpTopics[] = {
    {10, "index.html"},        {27, "mainwindow.html"}, {50, "about.html"},
    {60, "webexport.html"},    {80, "reminders.html"},  {100, "clocks.html"},
    {120, "stopwatches.html"}, {140, "timers.html"},    {160, "stickers.html"},
    {170, "password.html"},    {180, "layout.html"},    {190, "messageview.html"},
    {200, "timesync.html"},    {220, "options.html"},   {240, "close.html"},
    {250, "logmessage.html"},  {270, "faq.html"},       {310, "auction.html"},
    {330, "countdowns.html"},  {340, "webexport.html#files"}, {350, "script.html"},
};
} // namespace

QString HelpPageForTopic(int iContextID) {
  // Linear search with the first match winning. Topics 60 and 340 both lead to the web-export
  // page, 340 to its "files" anchor.
  for (const THelpTopic &t : kHelpTopics)
    if (t.iTopic == iContextID)
      return QString::fromLatin1(t.sPage);
  // Unknown topics open the index page rather than nothing.
  return QStringLiteral("index.html");
}

QList<int> HelpTopics() {
  QList<int> topics;
  // The topics come in table order, duplicates of pages included.
  for (const THelpTopic &t : kHelpTopics)
    topics.append(t.iTopic);
  return topics;
}

QString ExpandWebAddress(const QString &sURL) {
  const QString sFolder = ResStr(4).trimmed();
  QString s = sURL;
  // With a folder text of "de" the placeholder becomes "/de". With a blank text the placeholder is
  // removed, so no empty path segment is left.
  s.replace(QLatin1String("$LangFolder$"), sFolder.isEmpty() ? QString() : u'/' + sFolder);
  return s;
}

QString QuickstartUrl(const QString &sCampaign) {
  QString s = QLatin1String(qv::web::kSite) + QLatin1String(qv::web::kQuickstartPath);
  const QString sFolder = ResStr(4).trimmed();
  if (!sFolder.isEmpty())
    s += u'-' + sFolder;
  s += QStringLiteral(".php?ver=") + QStringLiteral(QV_VERSION);
  // The campaign is percent-encoded, so "tray menu" becomes "&a=tray%20menu".
  if (!sCampaign.isEmpty())
    s += QStringLiteral("&a=") + QString::fromLatin1(QUrl::toPercentEncoding(sCampaign));
  return s;
}

// --- system ---------------------------------------------------------------------------------

QString GenerateTempFileName(const QString &sExtension, bool bDeleteFile) {
  try {
    QString sExt = sExtension.trimmed();
    // "html" and ".html" both become ".html"; an empty extension adds nothing.
    if (!sExt.isEmpty() && !sExt.startsWith(u'.'))
      sExt.prepend(u'.');
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/TMPXXXXXX") + sExt);
    // Without this, the file would be deleted when the object goes out of scope, and the name
    // would no longer be reserved on disk.
    file.setAutoRemove(false);
    if (!file.open()) {
      LogError("GenerateTempFileName", file.errorString());
      return QString();
    }
    const QString sName = file.fileName();
    file.close();
    // With deletion, only a unique name is returned and the file no longer exists.
    if (bDeleteFile)
      QFile::remove(sName);
    LogLine(ltLevel4, QStringLiteral("GenerateTempFileName: ") + sName);
    return sName;
  } catch (const std::exception &e) {
    LogError("GenerateTempFileName", e);
    return QString();
  }
}

QStringList DesktopExecArguments(const QString &sExec, const QStringList &slTargets,
                                 const QString &sName) {
  // Split into arguments: blanks separate, double quotes group, and inside
  // quotes a backslash escapes the next character. Nothing is expanded.
  QStringList raw;
  QString current;
  // bInArgument is separate from current, so a quoted empty string "" still yields an empty
  // argument.
  bool bInArgument = false, bQuoted = false;
  for (qsizetype i = 0; i < sExec.size(); ++i) {
    const QChar c = sExec[i];
    if (bQuoted) {
      if (c == u'\\' && i + 1 < sExec.size())
        current += sExec[++i];
      else if (c == u'"')
        bQuoted = false;
      else
        current += c;
    } else if (c == u'"') {
      bQuoted = true;
      bInArgument = true;
    } else if (c.isSpace()) {
      if (bInArgument)
        raw << current;
      current.clear();
      bInArgument = false;
    } else {
      current += c;
      bInArgument = true;
    }
  }
  if (bInArgument)
    raw << current;

  // Field codes: %f %u take one target, %F %U all of them; %c is the name; the
  // rest are dropped. Without any target code the targets go behind.
  QStringList args;
  bool bTargetsPlaced = false;
  // For example, the Exec line "/opt/my app/run" --new %U with targets a and b gives "/opt/my
  // app/run", "--new", "a", "b".
  for (const QString &arg : std::as_const(raw)) {
    if (arg == QLatin1String("%f") || arg == QLatin1String("%u")) {
      if (!slTargets.isEmpty())
        args << slTargets.first();
      bTargetsPlaced = true;
      continue;
    }
    if (arg == QLatin1String("%F") || arg == QLatin1String("%U")) {
      args << slTargets;
      bTargetsPlaced = true;
      continue;
    }
    if (arg == QLatin1String("%i") || arg == QLatin1String("%k"))
      continue;
    QString out;
    for (qsizetype i = 0; i < arg.size(); ++i) {
      // A lone "%" at the end of an argument is kept as it is.
      if (arg[i] != u'%' || i + 1 >= arg.size()) {
        out += arg[i];
        continue;
      }
      const QChar code = arg[++i];
      if (code == u'%')
        out += u'%';
      else if (code == u'c')
        out += sName;
      else if ((code == u'f' || code == u'u') && !slTargets.isEmpty()) {
        out += slTargets.first();
        bTargetsPlaced = true;
      }
    }
    // An argument made only of dropped codes disappears, while an argument that was empty from the
    // start is kept.
    if (!out.isEmpty() || arg.isEmpty())
      args << out;
  }
  if (!bTargetsPlaced)
    args << slTargets;
  return args;
}

namespace {

// The desktop entry the desktop associates with a MIME type ("firefox-esr.desktop").
QString DesktopEntryForMimeType(const QString &sMime) {
  const QString sTool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (sTool.isEmpty())
    return QString();
  QProcess p;
  p.start(sTool, {QStringLiteral("query"), QStringLiteral("default"), sMime});
  // A hanging xdg-mime is killed after five seconds, and the MIME type counts as having no entry.
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(1000);
    return QString();
  }
  // Only the first output line is used, such as "firefox-esr.desktop"; empty output gives an empty
  // id.
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n').value(0).trimmed();
}

// The desktop-entry file format's own escapes (before the Exec quoting rules).
QString UnescapeDesktopValue(const QString &s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    const QChar c = s[++i];
    if (c == u's')
      out += u' ';
    else if (c == u'n')
      out += u'\n';
    else if (c == u't')
      out += u'\t';
    else if (c == u'r')
      out += u'\r';
    else if (c == u'\\')
      out += u'\\';
    else
      out += QStringLiteral("\\") + c; // an escape of the Exec quoting rules
  }
  return out;
}

// The "Exec" and "Name" of a desktop entry found by its id.
bool ReadDesktopEntry(const QString &sId, QString &sExec, QString &sName) {
  // Each try replaces only one dash: "a-b-c.desktop" is looked up as itself, then "a/b-c.desktop",
  // then "a-b/c.desktop".
  QString sPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, sId);
  // An id "vendor-app.desktop" may live in "vendor/app.desktop".
  for (qsizetype dash = sId.indexOf(u'-'); sPath.isEmpty() && dash > 0;
       dash = sId.indexOf(u'-', dash + 1)) {
    QString sSub = sId;
    sSub[dash] = u'/';
    sPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, sSub);
  }
  QFile file(sPath);
  if (sPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
    return false;
  QTextStream in(&file);
  bool bInEntry = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.startsWith(u'[')) {
      // Keys are read only inside the "[Desktop Entry]" group; other groups of the file are
      // ignored.
      bInEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!bInEntry)
      continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = line.left(eq).trimmed();
    QString value = line.mid(eq + 1).trimmed();
    // A later key overrides an earlier one. Localized keys such as "Name[de]" do not match, and
    // Name is not unescaped.
    if (key == QLatin1String("Exec")) {
      sExec = UnescapeDesktopValue(value);
    } else if (key == QLatin1String("Name")) {
      sName = value;
    }
  }
  // Success depends only on Exec; the Name may stay empty.
  return !sExec.isEmpty();
}

} // namespace

QStringList OpenCommandForFile(const QString &sFile, const QStringList &slTargets) {
  try {
    const QMimeDatabase db;
    // The type is guessed from the name alone, so the file need not exist.
    const QMimeType mime = db.mimeTypeForFile(sFile, QMimeDatabase::MatchExtension);
    QStringList mimes = {mime.name()};
    mimes << mime.parentMimeTypes();
    // The file's own type comes first, then its parent types. The first type whose entry gives a
    // program found on the PATH wins.
    for (const QString &sMime : std::as_const(mimes)) {
      const QString sId = DesktopEntryForMimeType(sMime);
      QString sExec, sName;
      if (sId.isEmpty() || !ReadDesktopEntry(sId, sExec, sName))
        continue;
      QStringList args = DesktopExecArguments(sExec, slTargets, sName);
      if (args.isEmpty())
        continue;
      // A program name without a slash is looked up on the PATH. If it is not found, the next MIME
      // type is tried.
      if (!args[0].contains(u'/')) {
        const QString sProgram = QStandardPaths::findExecutable(args[0]);
        if (sProgram.isEmpty())
          continue;
        args[0] = sProgram;
      }
      return args;
    }
    return {};
  } catch (const std::exception &e) {
    LogError("OpenCommandForFile", e);
    return {};
  }
}

QString GetExecutableForExtension(const QString &sFile) {
  // Only the program is returned, with no arguments; it is empty when no entry matched.
  const QString sProgram = OpenCommandForFile(sFile, {}).value(0);
  LogLine(ltLevel4, QStringLiteral("GetExecutableForExtension: ") + sProgram);
  return sProgram;
}

QString GetDefaultBrowser() {
  // The file is kept on disk until the lookup has finished, and removed after it.
  const QString sTemp = GenerateTempFileName(QStringLiteral(".html"), false);
  if (sTemp.isEmpty())
    return QString();
  const QString sProgram = GetExecutableForExtension(sTemp);
  QFile::remove(sTemp);
  LogLine(ltLevel3, QStringLiteral("DefaultBrowser: ") + sProgram);
  return sProgram;
}

QStringList SystemInfoLines(const QString &sAppPath, const QString &sDataPath) {
  const QStringList parts = QSysInfo::kernelVersion().split(u'.');
  const auto number = [](const QString &s) {
    qsizetype end = 0;
    while (end < s.size() && s[end].isDigit())
      ++end;
    return s.left(end).toInt();
  };
  // Only the leading digits of the first two kernel parts count, so "6.1.0" gives "OS Version:
  // 6.1", and a non-numeric part gives 0.
  return {QStringLiteral("OS Version: %1.%2").arg(number(parts.value(0))).arg(number(parts.value(1))),
          QStringLiteral("Application Path: ") + sAppPath,
          QStringLiteral("Data Path: ") + sDataPath};
}

bool IsWindows64() {
  // True only for a 32-bit build that runs on a CPU whose architecture differs from the build's
  // and contains "64".
  return QSysInfo::WordSize == 32 &&
         QSysInfo::currentCpuArchitecture() != QSysInfo::buildCpuArchitecture() &&
         QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}
