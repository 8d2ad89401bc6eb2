#pragma once

#include "ConnectionString.h"

#include <QDate>
#include <QString>

// Copies of an embedded catalog, the only copy of the payroll there is: taken while other copies of
// the program go on working, checked before they count, and put back in its place only when nobody
// has the catalog open. A catalog on a server is the server's to back up. Every function that
// copies or checks throws DbError with the reason, and leaves no half-written file.

// Whether the program copies this catalog itself.
bool CopiesCatalogItself(const ConnectionParams &catalog);
// For a catalog on a server: what the user is told to back it up with; empty for an embedded one.
QString ServerBackupAdvice(const ConnectionParams &catalog);

// Copies the catalog into `file` (replacing one that is there) and checks the copy as
// CheckCatalogCopy does, with the catalog's own schema version. Uses connections of its own, so it
// may run on any thread.
void BackUpCatalog(const ConnectionParams &catalog, const QString &file);

// Checks a copy: the engine's integrity check finds no fault, it holds the catalog's tables, and
// its schema version is one this program knows. Returns the version.
int CheckCatalogCopy(const ConnectionParams &catalog, const QString &file);

// Puts a checked copy in the catalog's place, keeping the catalog it replaces beside it under a
// name with the date and time; returns that name. Refused, changing nothing, while another copy of
// the program or another window of this one has the catalog open. On the user-interface thread:
// the program's idle connections are closed first.
QString RestoreCatalog(const ConnectionParams &catalog, const QString &copy);

// The folder of the automatic daily copies, beside the catalog.
QString DailyBackupFolder(const ConnectionParams &catalog);
// The day's automatic copy, unless the folder has one of that day already; the newest `kept`
// copies stay, older ones go. Returns the new copy's path, empty when none was due.
QString TakeDailyBackup(const ConnectionParams &catalog, const QDate &day, int kept = 30);
// Whether TakeDailyBackup would take a copy for that day.
bool DailyBackupDue(const ConnectionParams &catalog, const QDate &day);
