#include "VersionOneCatalog.h"

#include "CatalogSchema.h"
#include "TestCatalog.h"

#include <QSqlDatabase>

QString VersionOneScript(Engine engine)
{
    return u":/schema/%1/001-payroll-tables.sql"_qs.arg(EngineSettingName(engine));
}

void RebuildAsVersionOne(const TestCatalog &catalog)
{
    QSqlDatabase db = catalog.db();
    // Views first: they hang on the tables.
    for (const QString &view : db.tables(QSql::Views))
        catalog.exec(u"DROP VIEW "_qs + view);
    for (const QString &table : db.tables(QSql::Tables))
        if (!table.startsWith(u"sqlite_")) // SQLite's own bookkeeping, which it keeps itself
            catalog.exec(u"DROP TABLE "_qs + table);
    RunScript(db, VersionOneScript(catalog.engine()));
}
