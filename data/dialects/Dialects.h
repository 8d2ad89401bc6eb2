/*
 * Declares how three database engines differ, one final class each, behind the common Dialect
 * interface. The classes hold no data of their own, so an answer depends only on the arguments and
 * the connection or queries passed in. Short answers stand here; where a class does not override a
 * question, Dialect's own answer holds.
 */
#pragma once

#include "Dialect.h"

// The engines' dialects; Dialect::of() hands them out.

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    bool embedded() const override { return true; }
    bool prepareConnection(QSqlDatabase &db, QSqlError &failure) const override;
    void prepareSequentialRead(QSqlDatabase &db) const override;
    // Has the driver hand numbers over as doubles.
    QSql::NumericalPrecisionPolicy precision() const override { return QSql::LowPrecisionDouble; }
    bool insertReturnsKey() const override { return false; }
    // No SQLite error is reported as a transaction conflict, so a caller sees a locked file as an
    // ordinary failure.
    bool isTransactionConflict(const QSqlError &) const override { return false; }
    // The catalog is a file, so there is no server to ask for it or to create it on: this and the
    // next two have nothing to return.
    QString serverDatabase() const override { return {}; }
    QString catalogExistsQuery() const override { return {}; }
    QString createCatalogStatement(const QString &) const override { return {}; }
    QString keyedWriteUpdate(const QString &table, const QString &key, const QString &column,
                             qsizetype rows) const override;
};

class PostgreSqlDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSql; }
    QString statement(const QString &sql) const override;
    bool isTransactionConflict(const QSqlError &error) const override;
    // A connection needs a database that already exists, so the catalog is looked for and created
    // from this one.
    QString serverDatabase() const override { return QStringLiteral("postgres"); }
    QString catalogExistsQuery() const override;
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so the statement must run
    // outside one.
    QString createCatalogStatement(const QString &catalog) const override;
    qsizetype keyedWriteRows() const override { return 50000; }
    bool keyedWriteTakesAnyCount() const override { return true; }
    QString keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const override;
    QString keyedWriteUpdate(const QString &table, const QString &key, const QString &column,
                             qsizetype rows) const override;
    void bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table, const QVariantList &keys,
                        const QVariantList &amounts) const override;

protected:
    // PostgreSQL's LIKE tells upper from lower case; ILIKE does not.
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }
    // PostgreSQL returns a new row's key through RETURNING, which comes at the end of an INSERT;
    // hence a hook after the values, where SQL Server has one before them.
    QString keyAfterValues(const QString &key) const override;
};

class SqlServerDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SqlServer; }
    bool usesOdbcDriver() const override { return true; }
    QString quoteIdentifier(const QString &name) const override;
    // Some ODBC drivers garble the non-ASCII column names of a result.
    bool garblesResultColumnNames() const override { return true; }
    bool isTransactionConflict(const QSqlError &error) const override;
    // SQL Server's system database, present on every server, serves as the starting point while
    // the catalog does not exist.
    QString serverDatabase() const override { return QStringLiteral("master"); }
    QString catalogExistsQuery() const override;
    QString createCatalogStatement(const QString &catalog) const override;
    QString keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const override;
    QString keyedWriteUpdate(const QString &table, const QString &key, const QString &column,
                             qsizetype rows) const override;
    void bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table, const QVariantList &keys,
                        const QVariantList &amounts) const override;

protected:
    // SQL Server's OUTPUT clause stands between the column list and VALUES, so the key is asked
    // for there.
    QString keyBeforeValues(const QString &key) const override;
};
