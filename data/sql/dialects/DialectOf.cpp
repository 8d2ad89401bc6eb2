/*
 * Maps an engine to its shared dialect object; all three are built on the first call and outlive
 * it.
 */
#include "Dialects.h"

const Dialect &Dialect::of(Engine engine)
{
    static const SqliteDialect sqlite;
    static const PostgreSqlDialect postgresql;
    static const SqlServerDialect sqlserver;
    switch (engine) {
    case Engine::Sqlite:
        return sqlite;
    case Engine::PostgreSql:
        return postgresql;
    case Engine::SqlServer:
        break;
    }
    return sqlserver;
}
