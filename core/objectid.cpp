/*
 * Finds the next free numeric object ID in an INI file. It lowercases each section name, strips an
 * optional prefix, and keeps the largest name that parses as an integer. The answer is one past
 * that largest value. With no matching numeric section the largest stays 0 and the result is 1.
 */
#include "core/objectid.h"

#include "core/inifile.h"
#include "core/log.h"

#include <exception>

int NextObjectID(const TCustomIniFile *Ini, const QString &sPrefix) {
  if (!Ini)
    return 0;
  try {
    ::AddToLog(QStringLiteral("ReminderEdit.GetObjectID..."), ltLevel3, ltDontShowMessage);
    const QString prefix = sPrefix.toLower();
    int largest = 0;
    const QStringList sections = Ini->ReadSections();
    for (const QString &section : sections) {
      QString name = section.toLower();
      if (!prefix.isEmpty()) {
        if (!name.startsWith(prefix))
          continue;
        // Example: prefix "Rem" and section "REM12" become "rem" and "rem12", leaving "12", which
        // counts. A section "Other5" is skipped.
        name = name.mid(prefix.size());
      }
      bool ok = false;
      // Names that are not whole integers fail toInt and are ignored; examples are "12a" and a
      // name that is empty after the prefix. Negative numbers parse but never beat the starting 0.
      const int value = name.toInt(&ok);
      if (ok && value > largest)
        largest = value;
    }
    ::AddToLog(QStringLiteral("ReminderEdit.GetObjectID done"), ltLevel3, ltDontShowMessage);
    // The largest int leaves no room for one more, so -1 is returned instead of letting the
    // addition overflow.
    if (largest == 2147483647) {
      ::AddToLog(QStringLiteral("TformGlobal.GetObjectID: no free ID in ") + Ini->FileName(),
                 ltLevel0, ltDontShowMessage);
      return -1;
    }
    return largest + 1;
  } catch (const std::exception &e) {
    ::AddToLog(QStringLiteral("TformGlobal.GetObjectID: ") + QString::fromUtf8(e.what()), ltLevel0,
               ltDontShowMessage);
    return -1;
  }
}
