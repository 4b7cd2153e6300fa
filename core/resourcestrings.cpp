/*
 * Keeps the shared texts as a static table sorted by translation number, plus a parallel vector of
 * current texts. ResStr reads that vector; SetResStr and TranslateResourceStrings overwrite it;
 * ResetResStrings refills it from the defaults. A binary search turns a number into a row index,
 * and that index is valid in both vectors because they are built in the same order. ResFormat
 * fills placeholders in a possibly translated text. The plural helpers defer to an installed
 * translator, or else apply the English singular/plural rule.
 */
#include "core/resourcestrings.h"

#include "core/log.h"

#include <algorithm>
#include <exception>

namespace {

// Translation number, English default and kind of every shared text. Sorted by
// number: lookups are binary searches.
const std::vector<TResourceString> &Table() {
  // Rows must stay in strictly ascending number order with no duplicates. IndexOf's lower_bound
  // depends on this, and a row out of place can make other numbers unfindable. Defaults of kind
  // rkMultiLine mark their line breaks with ";".
  static const std::vector<TResourceString> table = {
      {3, "en", rkText},
      {4, "", rkOptional}, // the language's web folder, empty for most languages
      {35, "Auction", rkText},
      {52, "Countdown", rkText},
      {61, "disabled", rkText},
      {72, "Repeat after", rkText},
      {73, "Time bounds", rkText},
      {151, "System", rkText},
      {186, "after", rkText},
      {187, "every", rkText},
      {253, "Time separator", rkText},
      {254, "Date separator", rkText},
      {322, "Reminder", rkText},
      {323, "Clock", rkText},
      {324, "Stopwatch", rkText},
      {325, "Timer", rkText},
      {326, "Sticker", rkText},
      {375, "Auction Watch", rkText},
      {412, "Shut Down", rkText},
      {413, "Restart", rkText},
      {414, "Log Off", rkText},
      {417, "Lock Computer", rkText},
      {426, "Run applications/links", rkText},
      {434, "Remind before for", rkText},
      {576, "Please, select File", rkText},
      {577, "Add to", rkText},
      {578, "Add current auction to", rkText},
      {579, "Auction - automatically generated action", rkText},
      {580, "<unknown>", rkText},
      {581, "ENDED", rkText},
      {582, "URL is empty", rkText},
      {583, "d", rkText},
      {584, "Auction is NOT active.", rkText},
      {585, "Auction is active.", rkText},
      {586, "Last update:", rkText},
      {587, "Updating information...", rkText},
      {588, "Updating ERROR:", rkText},
      {589, "Do you want to hide Quorvant Auction Basket window?", rkText},
      {590, "You can enable it again in Options|Auction Watch", rkText},
      {591, "for", rkText},
      {592, "year", rkText},
      {593, "month", rkText},
      {594, "week", rkText},
      {595, "day", rkText},
      {596, "hour", rkText},
      {597, "minute", rkText},
      {598, "second", rkText},
      {599, "years", rkText},
      {600, "months", rkText},
      {601, "days", rkText},
      {602, "hours", rkText},
      {603, "minutes", rkText},
      {604, "seconds", rkText},
      {605, "weeks", rkText},
      {606, "<never occurs>", rkText},
      {607, "Invalid date format", rkText},
      {608, "Click Retrieve button to obtain the correct date", rkText},
      {609, "Auction ends in", rkText},
      {610, "Use item name as countdown title", rkText},
      {611, "Auction Countdown", rkText},
      {612, "Invalid eBay URL", rkText},
      {613, "Unknown TimeZone offset", rkText},
      {614, "Error processing date", rkText},
      {615, "Do you want to delete selected Auction", rkText},
      {616, "<system time zone>", rkText},
      {617, "defined time offset", rkText},
      {618, "Do you want to delete selected Clock", rkText},
      {619, "Use reminder message as countdown title", rkText},
      {620, "Do you want to delete selected countdown", rkText},
      {621, "Please, enable countdown before exporting", rkText},
      {622, "Please, enter link", rkText},
      {623, "in", rkText},
      {624, "reminder never occurs", rkText},
      {625, "(force applications to close)", rkText},
      {626, "Turn Off Monitor", rkText},
      {627, "<no actions defined>", rkText},
      {628, "Do you want to delete selected action?", rkText},
      {629, "Do you really want to delete", rkText},
      {630, "Do you want to delete selected reminder", rkText},
      {631, "Do you want to delete scheme", rkText},
      {632, "Please, enter Scheme Name", rkText},
      {633, "Scheme already exists", rkText},
      {634, "Do you want to overwrite an existing scheme?", rkText},
      {635, "Do you want to delete selected sticker", rkText},
      {636, "Do you want to delete selected Stopwatch", rkText},
      {638, "<undefined>", rkText},
      {639, "<retrieving information error>", rkText},
      {640, "stop timer", rkText},
      {641, "restart timer", rkText},
      {642, "run as stopwatch (increase)", rkText},
      {643, "Do you want to delete selected timer", rkText},
      {644, "Do you want to disable Quorvant tray clock replacement?", rkText},
      {645, "You can enable it again in Main Window|Clock", rkText},
      {646, "<no file selected>", rkText},
      {647, "YEAR", rkText},
      {648, "MONTH", rkText},
      {649, "DAY", rkText},
      {650, "HOUR", rkText},
      {651, "MIN", rkText},
      {652, "SEC", rkText},
      {653, "WEEK", rkText},
      {654, "Run on %s at %s.", rkText},
      {655, "Run every %s.", rkText},
      {656, "Run every %s %s on the %s day of %s at %s.", rkText},
      {657, "Run every %s %s on the %s %s at %s.", rkText},
      {658, "Run every %s %s on %s at %s.", rkText},
      {659, "Run every %s %s at %s.", rkText},
      {660, "Run every %s %s at %s %s after hour begin.", rkText},
      {661, "Run every %s %s.", rkText},
      {662, "Starting after %s.", rkText},
      {663, "Day of month", rkText},
      {664, "of month", rkText},
      {665, "New Moon", rkText},
      {666, "First Quarter", rkText},
      {667, "Full Moon", rkText},
      {668, "Last Quarter", rkText},
      {669, "hour begin", rkText},
      {670, "midnight", rkText},
      {671, "week begin", rkText},
      {672, "month begin", rkText},
      {673, "year begin", rkText},
      {674, "Windows start", rkText},
      {675, "and stop", rkText},
      {676, "run until", rkText},
      {677, "run within", rkText},
      {678, "Please restart", rkText},
      {679, "<no effect defined>", rkText},
      {680, "at the top", rkText},
      {681, "at the bottom", rkText},
      {682, "Complete numbers with 0", rkText},
      {683, "Complete numbers with space", rkText},
      {684, "Space", rkText},
      {685, "Zero", rkText},
      {686, "Incorrect export URL. URL should start with http:// or https:// or /", rkText},
      {687, "Version", rkText},
      {690, "Enter password for the Proxy server", rkText},
      {694, "Do you want to restore default data size?", rkText},
      {695, "title text", rkText},
      {696, "Do you want to delete all panels?", rkText},
      {697, "All files", rkText},
      {698, "Executable files", rkText},
      {699, "Sound files", rkText},
      {702, "Add new or change existing", rkText},
      {703, "Message text...", rkText},
      {707, "Do you want to delete selected rule?", rkText},
      {708, "st", rkText},
      {709, "nd", rkText},
      {710, "rd", rkText},
      {711, "th", rkText},
      {762, "Last", rkText},
      {763, "%s %s of %s", rkText},
      {764, "%s %s Easter Sunday", rkText},
      {765, "before", rkText},
      {766, "Do you want to delete selected holiday", rkText},
      {767, "Do you want to restore default Work days/hours settings?", rkText},
      {768, "Please select item", rkText},
      {769, "All holidays will be exported to a file.;The file can be imported again later.;Do you want to proceed?", rkMultiLine},
      {770, "work days", rkText},
      {771, "work hours", rkText},
      {772, "W.DAY", rkText},
      {773, "W.HOUR", rkText},
      {774, "Do you want to restore default FloatingForm view?", rkText},
      {775, "Do you want to restore default captions?", rkText},
      {821, "Done successfully", rkText},
      {822, "User logon", rkText},
      {823, "Last keyboard/mouse activity", rkText},
      {834, "Archive files", rkText},
      {835, "This will overwrite all your current settings.;Do you really wish to proceed?", rkMultiLine},
      {836, "Settings archived", rkText},
      {837, "Settings restored. Please restart Quorvant", rkText},
      {4000, "The file \"%s\" is damaged and could not be read. A copy of it was kept as \"%s\"; "
             "Quorvant goes on with a clean file.", rkText},
      {4001, "The file \"%s\" is damaged and could not be read, and no copy of it could be kept "
             "(%s). Quorvant leaves the file as it is and writes nothing to it.", rkText},
      {4052, "Quorvant cannot write to the folder \"%s\" (%s). Changes you make now to "
             "reminders, settings and windows are not saved, and nothing is logged, until the "
             "folder can be written again: check its permissions and the free space on its disk.",
       rkText},
  };
  return table;
}

// The current texts, parallel to the table; built from the defaults on first use.
std::vector<QString> &Current() {
  // The lambda runs once, on the first call, converting every default from UTF-8. The resulting
  // vector has exactly Table()'s size and order, which every index used on it assumes; nothing
  // here ever resizes it.
  static std::vector<QString> texts = [] {
    std::vector<QString> v;
    v.reserve(Table().size());
    for (const TResourceString &row : Table())
      v.push_back(QString::fromUtf8(row.sDefault));
    return v;
  }();
  return texts;
}

// Index of a number in the table, or -1.
int IndexOf(int iNumber) {
  const std::vector<TResourceString> &table = Table();
  // lower_bound yields the first row whose number is not below iNumber. Looking up 637, which the
  // table skips, lands on row 638; the check below rejects it, so the result is -1.
  const auto it = std::lower_bound(table.begin(), table.end(), iNumber,
                                   [](const TResourceString &row, int n) { return row.iNumber < n; });
  if (it == table.end() || it->iNumber != iNumber)
    return -1;
  // The distance from the start is the row index shared by Table() and Current().
  return int(it - table.begin());
}

// Not owned; set only through SetPluralTranslator, and nullptr means the English rule applies.
TPluralTranslator *gPluralTranslator = nullptr;

} // namespace

const std::vector<TResourceString> &ResourceStringTable() { return Table(); }

// Unlike Table(), this list is in menu order, not number order (223 follows 304, for example).
// Nothing in this file searches it, so it needs no sorting.
const std::vector<TResourceString> &TrayMenuTextTable() {
  static const std::vector<TResourceString> table = {
      {296, "Hide/Restore", rkText},
      {297, "Main Window", rkText},
      {298, "My Reminders", rkText},
      {299, "My Countdowns", rkText},
      {300, "My Clocks", rkText},
      {301, "My Stopwatches", rkText},
      {302, "My Timers", rkText},
      {303, "My Stickers", rkText},
      {304, "Quick Add", rkText},
      {223, "Add Reminder", rkText},
      {224, "Add Countdown", rkText},
      {225, "Add Clock", rkText},
      {226, "Add Stopwatch", rkText},
      {227, "Add Timer", rkText},
      {229, "Add Sticker", rkText},
      {305, "Quick Task", rkText},
      {306, "Tools", rkText},
      {105, "Auction Time Watch", rkText},
      {307, "Countdown Web Export", rkText},
      {228, "Synchronize Time", rkText},
      {308, "Options", rkText},
      {309, "Help", rkText},
      {310, "Show Help Topics", rkText},
      {311, "FAQ", rkText},
      {312, "Quick Start", rkText},
      {313, "Check For New Version", rkText},
      {7, "Language", rkText},
      {118, "More...", rkText},
      {824, "Maintenance", rkText},
      {825, "Prepare Bug Report", rkText},
      {826, "Open Data Folder", rkText},
      {827, "Backup Settings", rkText},
      {828, "Restore Settings", rkText},
      {316, "Send Bug Report", rkText},
      {317, "About", rkText},
      {131, "Close", rkText},
  };
  return table;
}

QString ResStr(int iNumber) {
  const int i = IndexOf(iNumber);
  // An unknown number is logged at ltLevel0 and gives an empty string. Callers cannot tell this
  // apart from a row whose text is empty, such as number 4 in most languages.
  if (i < 0) {
    AddToLog(QStringLiteral("ResStr: unknown resource string ") + QString::number(iNumber),
             ltLevel0, ltDontShowMessage);
    return QString();
  }
  return Current()[size_t(i)];
}

QString ResStrDefault(int iNumber) {
  const int i = IndexOf(iNumber);
  // Unlike ResStr, an unknown number here is not logged; it just gives an empty string.
  return i < 0 ? QString() : QString::fromUtf8(Table()[size_t(i)].sDefault);
}

bool SetResStr(int iNumber, const QString &sText) {
  const int i = IndexOf(iNumber);
  if (i < 0)
    return false;
  // Only the current text changes. The default in the const table stays intact, so ResetResStrings
  // can always restore it.
  Current()[size_t(i)] = sText;
  return true;
}

void ResetResStrings() {
  std::vector<QString> &texts = Current();
  // The loop indexes Table() with the same i, which is valid because Current() was built from
  // Table() with the same length.
  for (size_t i = 0; i < texts.size(); ++i)
    texts[i] = QString::fromUtf8(Table()[i].sDefault);
}

void TranslateResourceStrings(const TResLookup &lookup) {
  try {
    const std::vector<TResourceString> &table = Table();
    std::vector<QString> &texts = Current();
    // Lookup receives the English default, not the current text, so repeated passes do not
    // compound. Each answer is stored as soon as it returns, so an exception partway leaves
    // earlier rows with new texts and later ones as they were.
    for (size_t i = 0; i < table.size(); ++i)
      texts[i] = lookup(table[i].iNumber, QString::fromUtf8(table[i].sDefault), table[i].iKind);
  } catch (const std::exception &e) {
    // The exception is only logged, and no result tells the caller that the pass stopped early.
    AddToLog(QStringLiteral("ResourceStringsTranslate: ") + QString::fromUtf8(e.what()), ltLevel0,
             ltDontShowMessage);
  }
}

QString ResFormat(const QString &sFormat, const QStringList &args) {
  QString out;
  // The 32 extra characters are only a guess at the room the arguments need; out grows as needed
  // beyond it.
  out.reserve(sFormat.size() + 32);
  // next is the index of the argument the next plain %s or %d consumes. A %<n>:s placeholder moves
  // it to n + 1.
  int next = 0;
  const qsizetype len = sFormat.size();
  for (qsizetype i = 0; i < len; ++i) {
    const QChar c = sFormat[i];
    // Ordinary characters, and a lone % as the last character, are copied unchanged.
    if (c != u'%' || i + 1 >= len) {
      out += c;
      continue;
    }
    const QChar d = sFormat[i + 1];
    if (d == u'%') {
      out += u'%';
      ++i;
    } else if (d == u's' || d == u'd') {
      // QStringList::value gives an empty string for an index past the end, so a missing argument
      // leaves nothing rather than failing. next still advances.
      out += args.value(next++);
      ++i;
    } else if (d.isDigit()) {
      // "%<n>:s" picks argument n; the arguments after it follow from n + 1.
      qsizetype j = i + 1;
      int n = 0;
      // Digits accumulate into n until a non-digit appears, or until n reaches 1000, which keeps a
      // long digit run from overflowing. A digit left over after the cap then fails the ':' test
      // below.
      while (j < len && sFormat[j].isDigit() && n < 1000)
        n = n * 10 + sFormat[j++].digitValue();
      // Trace "%1:s %s" with arguments A, B, C: n becomes 1 and j stops on ':', so B is written.
      // next becomes 2, and the later %s gives C. Setting i to j + 1 skips the whole placeholder.
      if (j + 1 < len && sFormat[j] == u':' && (sFormat[j + 1] == u's' || sFormat[j + 1] == u'd')) {
        out += args.value(n);
        next = n + 1;
        i = j + 1;
      } else {
        // Without ":s" or ":d" after the digits, only the % is copied. i is not advanced, so the
        // digits are then copied as ordinary characters and "%5" stays "%5".
        out += c;
      }
    } else {
      // Any other character after %, as in "%x", leaves both characters in the output; the next
      // iteration copies the x.
      out += c;
    }
  }
  return out;
}

// The pointer is stored as given. The caller keeps ownership and must keep the object alive until
// it installs another translator or nullptr.
void SetPluralTranslator(TPluralTranslator *translator) { gPluralTranslator = translator; }

TPluralTranslator *CurrentPluralTranslator() { return gPluralTranslator; }

QString GetTranslationPlural2(const QString &sDefault1, const QString &sDefault2, int iCount,
                              int iID, int iExtendedID1, int iExtendedID0) {
  if (gPluralTranslator)
    return gPluralTranslator->GetTranslationPlural2(sDefault1, sDefault2, iCount, iID,
                                                    iExtendedID1, iExtendedID0);
  // English rule: only a count of exactly 1 takes sDefault1; 0, 2 and negative counts take
  // sDefault2. The translation numbers are ignored.
  return iCount == 1 ? sDefault1 : sDefault2;
}

QString GetTranslationPlural(const QString &sDefault1, const QString &sDefault2, int iCount,
                             int iExtendedID) {
  // The three numbers are consecutive. For iExtendedID 100, the translator receives iID 102,
  // iExtendedID1 101 and iExtendedID0 100.
  return GetTranslationPlural2(sDefault1, sDefault2, iCount, iExtendedID + 2, iExtendedID + 1,
                               iExtendedID);
}

QString GetTranslationPluralAdd(const QString &sDefault, int iExtendedID, int iCount) {
  if (gPluralTranslator)
    return gPluralTranslator->GetTranslationPluralAdd(sDefault, iExtendedID, iCount);
  // Without a translator the word is returned unchanged, whatever iCount is.
  return sDefault;
}
