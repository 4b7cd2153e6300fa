#pragma once
// Files that cannot be written, told to the user in plain words (see log.cpp).

#include <QString>

// A file could not be written. The user is told in plain words which folder
// it is in and what that means (through the sink, shown), once for the folder
// while any of its files keeps failing; a file fails anew only after it was
// written in between (FileWritten). The technical line is the caller's to log.
void ReportFolderNotWritable(const QString &sFileName, const QString &sReason);
// A file was written: a later failure of it is told again.
void FileWritten(const QString &sFileName);
// The plain text for a folder that cannot be written.
QString FolderNotWritableText(const QString &sFolder, const QString &sReason);
