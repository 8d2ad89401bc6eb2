#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

// SQLite's own page-by-page copy of one whole database into another (its backup interface), through
// the handles of two open QSQLITE connections. Where the target is in use, the copy is one write
// transaction of the target's: another connection never sees it half done, and a copy cut short by
// a crash is rolled back by the next connection that opens the target (its journal is hot).
//
// `progress(done, total)` is told the pages after each step, (0, 0) before the first; when it
// returns false the copy stops and the target stays as it was. Returns an empty text on success,
// else why it failed.
QString CopyDatabasePages(QSqlDatabase &from, QSqlDatabase &to,
                          const std::function<bool(int done, int total)> &progress = {});
