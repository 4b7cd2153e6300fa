#pragma once
// The parts of the global services that need no windows: the monitor table and
// the stay-on-top nesting (filled and driven by the user interface), list and
// text helpers, file-dialog filters, help topics, web addresses, temporary
// files and the desktop's file associations. The sounds are members of the
// services object (app/global.h); the window side lives in app/ui/services.h.

#include <QList>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <utility>

// --- monitors ------------------------------------------------------------------

// One display, in virtual-screen coordinates.
struct TNSMonitor {
  quintptr Handle = 0;  // the system's handle of the display
  int MonitorNum = 0;   // 0-based, in enumeration order
  QRect BoundsRect;     // the whole display
  QRect WorkareaRect;   // the display without panels and docks
};

// What the desktop reports for one display, in enumeration order.
struct TScreenArea {
  quintptr Handle = 0;
  QRect BoundsRect;
  QRect WorkareaRect;
};

// The table the sticking of windows and the placement of windows read.
class TMonitorTable {
public:
  // Rebuilds the table: one monitor per display; rectDisplay is the union of
  // the work areas; slMonitorX gets ("Monitor" + i, left) and ("Monitor" + i,
  // right) of each work area, slMonitorY its top and bottom, where right and
  // bottom are boundaries (x + width, y + height). Each monitor is logged as
  // "Monitor %d: (%d %d %d %d)" (left top right bottom) at level 3; a display
  // without a work area is logged as an error and left out.
  void Rebuild(const QList<TScreenArea> &screens);
  void Clear();
  // The monitor that holds the centre of r, or else the one nearest to it;
  // nullptr when the table is empty.
  const TNSMonitor *MonitorNearest(const QRect &r) const;

  QList<TNSMonitor> Monitor;
  // Each entry is a name with its edge attached.
  QList<std::pair<QString, int>> slMonitorX;
  QList<std::pair<QString, int>> slMonitorY;
  QRect rectDisplay;
};

// --- stay on top -----------------------------------------------------------------

// The nesting of windows that must stay reachable above the floating windows.
// Each answer says whether the floating and message windows must re-apply their
// options now.
struct TStayOnTopState {
  bool bStayOnTop = true;      // the program's own switch, besides the option
  bool bStayOnTopPrev = false; // the option when the first nested window opened
  int iStayOnTopCancel = 0;    // nested windows open

  // A window that must not be covered opens (ignored while the program closes).
  bool Cancel(bool bOptionStayOnTop, bool bClosing);
  // Such a window closes; the top-most state comes back after the last one.
  bool Apply();
  void Reset() { *this = TStayOnTopState(); }
};

// --- lists and texts ---------------------------------------------------------------

// Clears the list and fills it with the names of the folders directly inside
// sFolder (not "." and "..", not hidden ones) in the order the file system lists
// them, letting pending events run after each. False without a list or when
// the folder cannot be listed.
bool LoadSubFolderList(const QString &sFolder, QStringList *slSubFolderList);

// The largest scale at which `what` fits into `in`: min(in.x / what.x, in.y / what.y).
// 0 for an empty `what` (logged).
double GetMultiplyCoeff(const QSizeF &what, const QSizeF &in);

// The row to select after deleting row iDeleted: the row now at that index, or
// the last row when the deleted row was the last; -1 when the list (now iCount
// rows) is empty.
int GetSelectedID(int iCount, int iDeleted);

// The system's date and time separators (from the locale's short formats).
QString SystemDateSeparator();
QString SystemTimeSeparator();
// Replaces "/" by the date separator and ":" by the time separator.
QString ApplySystemSeparators(QString s, const QString &sDateSeparator,
                              const QString &sTimeSeparator);

// The first letter in upper case, unless the language's code page is "2312".
QString CapitalizeFirst(const QString &s, const QString &sCodepage);
// The predefined display formats from the translated unit words: six, and with
// iMode 1 also the two working-time formats.
QStringList GetFormat185Texts(int iMode, const QString &sCodepage);

// --- file dialogs, help, web -------------------------------------------------------

// The filters of a file-dialog kind (1 all files, 2 programs, 3 sounds, 4 ZIP
// archives; any other number: all files), each "Text (*.a *.b)", and the
// default suffix when saving ("zip" for kind 4).
struct TFileDialogFilter {
  QStringList slFilters;
  QString sDefaultSuffix;
};
TFileDialogFilter FileDialogFilter(int iFilterType);

// The page of the program's help ("Help" folder) that shows a topic; 0 and
// unknown topics show the contents.
QString HelpPageForTopic(int iContextID);
// The topic numbers that have a page of their own.
QList<int> HelpTopics();

// A web address with "$LangFolder$" replaced by "/" + the language's web folder
// (translated text number 4), or by nothing when it is empty.
QString ExpandWebAddress(const QString &sURL);
// The maker's welcome page for this version, with the campaign when given.
QString QuickstartUrl(const QString &sCampaign);

// --- system -------------------------------------------------------------------------

// A new unique file "TMP..." in the system's temporary folder, with the
// extension when one is given; removed again when bDeleteFile. Logged at
// level 4 as "GenerateTempFileName: " + name; empty on failure.
QString GenerateTempFileName(const QString &sExtension, bool bDeleteFile);
// The arguments of a desktop entry's "Exec" line, split without a shell, with
// the targets put where its field codes ask for them (or behind, without one).
QStringList DesktopExecArguments(const QString &sExec, const QStringList &slTargets,
                                 const QString &sName = QString());
// The command line (program first) that opens the targets with the application
// the desktop associates with sFile's type; empty when there is none.
QStringList OpenCommandForFile(const QString &sFile, const QStringList &slTargets);
// The program that opens files like sFile (logged "GetExecutableForExtension: ").
QString GetExecutableForExtension(const QString &sFile);
// The program that opens web pages (logged "DefaultBrowser: ").
QString GetDefaultBrowser();
// The lines of the System Info window.
QStringList SystemInfoLines(const QString &sAppPath, const QString &sDataPath);
// A 32-bit build running on a 64-bit system.
bool IsWindows64();
