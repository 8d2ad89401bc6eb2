#pragma once

#include "ConnectionString.h"
#include "SafeFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// Copies of an embedded catalog, the only copy of the payroll there is: taken while other copies of
// the program go on working, checked before they count, and put back in its place only when nobody
// has the catalog open. A catalog on a server is the server's to back up. Every function that
// copies or checks throws DbError with the reason, and leaves no half-written file.

// Whether the program copies this catalog itself.
bool CopiesCatalogItself(const ConnectionParams &catalog);
// For a catalog on a server: what the user is told to back it up with; empty for an embedded one.
QString ServerBackupAdvice(const ConnectionParams &catalog);

// Copies the catalog into `file` and checks the copy as CheckCatalogCopy does, with the catalog's
// own schema version; written as SafeFile writes, so refused on the catalog and its side files, the
// settings, the key and what is no regular file, and replacing a file that is there only when
// `existing` says so. Uses connections of its own, so it may run on any thread.
void BackUpCatalog(const ConnectionParams &catalog, const QString &file,
                   ExistingFile existing = ExistingFile::Refuse);

// Checks a copy: the engine's integrity check finds no fault, it holds the catalog's tables, and
// its schema version is one this program knows. Returns the version.
int CheckCatalogCopy(const ConnectionParams &catalog, const QString &file);

// The months closed in the catalog now that a restore of `copy` would open again (closed since the
// copy was taken), in order; the copy is checked first as CheckCatalogCopy checks it.
QStringList MonthsReopenedByRestore(const ConnectionParams &catalog, const QString &copy);

// Puts a copy in the catalog's place and returns the name of the file the replaced catalog is kept
// in, beside it, with the date and time (never one that is there already). The copy is checked as
// CheckCatalogCopy does, brought to the program's schema version, and refused, naming what differs,
// when its tables, views or triggers are not what the program's own schema has. Refused, changing
// nothing, while another copy of the program or another window of this one has the catalog open;
// meanwhile no other copy can read or write it. The catalog is replaced in one transaction, so that
// it is always whole, the old or the restored one, also after a crash; the restored one records in
// its history who restored it from which file. `progress` as CopyDatabasePages tells it; false
// stops the restore, the catalog unchanged. On the user-interface thread: the program's idle
// connections are closed first.
QString RestoreCatalog(const ConnectionParams &catalog, const QString &copy,
                       const std::function<bool(int done, int total)> &progress = {});

// The folder of the automatic daily copies, beside the catalog.
QString DailyBackupFolder(const ConnectionParams &catalog);
// The day's automatic copy, unless the folder has a whole one of that day already or another copy
// of the program is taking it; the newest `kept` copies stay by the days in their names, the one
// just taken always among them. The folder and the copies are for their owner only. Returns the new
// copy's path, empty when none was due.
QString TakeDailyBackup(const ConnectionParams &catalog, const QDate &day, int kept = 30);
// Whether TakeDailyBackup would take a copy for that day.
bool DailyBackupDue(const ConnectionParams &catalog, const QDate &day);
