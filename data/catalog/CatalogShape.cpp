/*
 * Turns a SQLite schema into a map from each object's kind and name to lines of text, and compares
 * two such maps. Three queries, over columns, statements and index columns, add to the same map,
 * so an index has its statement and its columns under one key. The reference side is read by the
 * same queries from a scratch database the migrations have just filled, which keeps both maps in
 * one format.
 */
#include "CatalogShape.h"

#include "CatalogSchema.h"
#include "Database.h"
#include "DbError.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace {

QString kindName(const QString &type)
{
    if (type == u"table")
        return u"表"_qs;
    if (type == u"view")
        return u"视图"_qs;
    if (type == u"trigger")
        return u"触发器"_qs;
    if (type == u"index")
        return u"索引"_qs;
    return type;
}

// Each row of the query adds a line to the object its first two columns (type, name) name.
void addLines(const QSqlDatabase &db, const QString &sql, QMap<QString, QString> &objects)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw DbError(ErrorDescription(query.lastError()));
    while (query.next()) {
        QStringList cells;
        for (int column = 2; column < query.record().count(); ++column)
            cells << (query.isNull(column) ? u"NULL"_qs : query.value(column).toString());
        // operator[] makes an empty entry the first time a key is met, and later rows and queries
        // append to it. simplified() folds line breaks and indentation, so a statement merely
        // wrapped differently compares equal.
        QString &lines = objects[kindName(query.value(0).toString()) + u' ' + query.value(1).toString()];
        lines += cells.join(u'|').simplified() + u'\n';
    }
}

} // namespace

QMap<QString, QString> SqliteSchemaObjects(const QSqlDatabase &db)
{
    QMap<QString, QString> objects;
    addLines(db,
             u"SELECT m.type, m.name, p.* FROM sqlite_master m JOIN pragma_table_info(m.name) p "
             u"WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.cid"_qs,
             objects);
    addLines(db,
             u"SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('index', 'trigger', "
             u"'view') AND name NOT LIKE 'sqlite%' ORDER BY type, name"_qs,
             objects);
    addLines(db,
             u"SELECT m.type, m.name, p.* FROM sqlite_master m JOIN pragma_index_info(m.name) p "
             u"WHERE m.type = 'index' AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.seqno"_qs,
             objects);
    return objects;
}

QMap<QString, QString> ProgramSqliteSchemaObjects()
{
    // Each call gets its own connection name, also across threads: adding a connection under a
    // name in use would replace the earlier one.
    static std::atomic<quint64> counter{0};
    const QString name = u"karvelin-schema-%1"_qs.arg(++counter);
    // Declared before db so that it runs last: the database is closed, db goes out of scope, and
    // then the connection is removed. Qt warns of a connection still in use while a QSqlDatabase
    // refers to it.
    const auto remove = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, name);
    db.setDatabaseName(u":memory:"_qs);
    const auto close = qScopeGuard([&] { db.close(); });
    if (!db.open())
        throw DbError(ErrorDescription(db.lastError()));
    CreateCatalogSchema(db, Engine::Sqlite);
    return SqliteSchemaObjects(db);
}

QStringList SchemaDifferences(const QMap<QString, QString> &found, const QMap<QString, QString> &reference)
{
    QStringList differences;
    // A renamed object gives two texts, one missing under its old name and one extra under its new
    // name.
    for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
        if (!found.contains(it.key()))
            differences << u"缺少"_qs + it.key();
        else if (found.value(it.key()) != it.value())
            differences << it.key() + u" 与本程序的不同"_qs;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        if (!reference.contains(it.key()))
            differences << u"多出"_qs + it.key();
    return differences;
}
