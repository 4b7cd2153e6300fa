#pragma once
// Object IDs: positive numbers unique within one INI file, allocated as one
// more than the largest numeric section name.

#include <QString>

class TCustomIniFile;

// The next free ID in an INI file: 1 + the largest numeric section name (after
// the prefix, when one is given, compared without regard to letter case); -1
// when none is left or on error, 0 without a file.
int NextObjectID(const TCustomIniFile *Ini, const QString &sPrefix = QString());
