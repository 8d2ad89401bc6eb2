#pragma once

#include "ConnectionString.h"

#include <QSql>
#include <QString>
#include <QStringList>

// The few places where the three engines differ. Statements are written once, in SQL that all of
// them take; what follows adapts them, and nothing outside the data layer knows of it.
class Dialect {
public:
    explicit Dialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    // The statement as this engine takes it. The program writes table names in square brackets
    // (SQL Server's form); PostgreSQL gets them in double quotes, folded to lower case as the
    // catalog's unquoted names are.
    QString statement(const QString &sql) const;
    // A name the driver reported, quoted so that it reaches exactly that column or table.
    QString quoteIdentifier(const QString &name) const;
    // How exact numbers come back: as text where a double could round them (PostgreSQL numeric,
    // SQL Server money); SQLite keeps its REAL values as doubles, since their text form is shorter
    // than a round trip needs.
    QSql::NumericalPrecisionPolicy precision() const;
    // "LIKE" with the case rule of SQL Server's default collation: PostgreSQL needs ILIKE for it.
    QString likeOperator() const;
    // An INSERT of the named columns (none: the database's defaults), to be passed through
    // statement(), that also hands back the key
    // the database generated, where the engine can say it in the statement itself.
    QString insertStatement(const QString &table, const QStringList &columns,
                            const QString &generatedKey) const;
    // Whether insertStatement() returns the generated key as a result row; otherwise the driver's
    // last insert id has it.
    bool insertReturnsKey() const { return m_engine != Engine::Sqlite; }

private:
    Engine m_engine;
};
