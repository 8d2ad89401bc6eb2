#pragma once

#include "Dialect.h"

#include <algorithm>

// The engines' dialects; Dialect::of() hands them out.

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    bool embedded() const override { return true; }
    bool prepareConnection(QSqlDatabase &db, QSqlError &failure) const override;
    void prepareSequentialRead(QSqlDatabase &db) const override;
    bool setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const override;
    bool beginTableWrite(QSqlDatabase &db, const QString &table, QSqlError &failure) const override;
    // Its write lock is the whole file's.
    bool tableWriteLockStopsAllWriters() const override { return true; }
    QString commitCounterQuery() const override { return QStringLiteral("PRAGMA data_version"); }
    QSql::NumericalPrecisionPolicy precision() const override { return QSql::LowPrecisionDouble; }
    bool insertReturnsKey() const override { return false; }
    QString amountSumInUnits(const QString &column) const override;
    QString amountInUnits(const QString &column) const override;
    // Qt's driver names every "?" of a statement (":0", ":1", ...), and SQLite looks each name up
    // among those before it: preparing takes time that grows with the square of the parameters
    // (70 ms for 4,000 of them, 1.3 ms for 400), more than the batch's own work at a few hundred.
    qsizetype keyedWriteRows(qsizetype columns) const override
    {
        return std::max<qsizetype>(1, 400 / (columns + 1));
    }
    bool isTransactionConflict(const QSqlError &) const override { return false; }
    QString serverDatabase() const override { return {}; }
    QString catalogExistsQuery() const override { return {}; }
    QString createCatalogStatement(const QString &) const override { return {}; }
    QString keyedWriteUpdate(const QString &table, const QString &key, const QStringList &columns,
                             qsizetype rows) const override;
    QString serverBackupTool() const override { return {}; }
    bool copyCatalog(QSqlDatabase &db, const QString &file, QSqlError &failure) const override;
    QString readOnlyOptions() const override { return QStringLiteral("QSQLITE_OPEN_READONLY"); }
    QString integrityFault(QSqlDatabase &db) const override;
    bool takeSoleUse(QSqlDatabase &db) const override;
};

class PostgreSqlDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSql; }
    bool prepareConnection(QSqlDatabase &db, QSqlError &failure) const override;
    bool setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const override;
    QString statement(const QString &sql) const override;
    bool isTransactionConflict(const QSqlError &error) const override;
    QString serverDatabase() const override { return QStringLiteral("postgres"); }
    QString serverBackupTool() const override { return QStringLiteral("pg_dump"); }
    QString catalogExistsQuery() const override;
    QString createCatalogStatement(const QString &catalog) const override;
    // Each batch joins its arrays to the whole table, scanning it once, so the batches are as large
    // as the text of one statement comfortably takes: a roll-up of every record is one statement.
    qsizetype keyedWriteRows(qsizetype) const override { return 1000000; }
    bool keyedWriteTakesAnyCount() const override { return true; }
    KeyByHand keyByHand(const QString &table, const QString &key, bool inserting) const override;
    QString keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const override;
    QString keyedWriteUpdate(const QString &table, const QString &key, const QStringList &columns,
                             qsizetype rows) const override;
    void bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table, const QVariantList &keys,
                        const QList<QVariantList> &columns) const override;

protected:
    QString tableWriteLock() const override;
    QString tableLockName(const QString &table) const override { return statement(u'[' + table + u']'); }
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }
    // Without it, a backslash would make the character after it a plain one and vanish itself.
    QString likeWithoutEscape() const override { return QStringLiteral(" ESCAPE ''"); }
    QString keyAfterValues(const QString &key) const override;
};

class SqlServerDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SqlServer; }
    bool usesOdbcDriver() const override { return true; }
    bool setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const override;
    QString quoteIdentifier(const QString &name) const override;
    // Some ODBC drivers garble the non-ASCII column names of a result.
    bool garblesResultColumnNames() const override { return true; }
    bool isTransactionConflict(const QSqlError &error) const override;
    QString serverDatabase() const override { return QStringLiteral("master"); }
    QString serverBackupTool() const override { return QStringLiteral("BACKUP DATABASE"); }
    QString catalogExistsQuery() const override;
    QString createCatalogStatement(const QString &catalog) const override;
    KeyByHand keyByHand(const QString &table, const QString &key, bool inserting) const override;
    // An identity column takes no UPDATE.
    bool updatesGeneratedKey() const override { return false; }
    // 2100 parameters to a statement and 1000 rows to a list of values.
    qsizetype keyedWriteRows(qsizetype columns) const override
    {
        return std::min<qsizetype>(500, 2000 / (columns + 1));
    }
    QString keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const override;
    QString keyedWriteUpdate(const QString &table, const QString &key, const QStringList &columns,
                             qsizetype rows) const override;
    void bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table, const QVariantList &keys,
                        const QList<QVariantList> &columns) const override;

protected:
    QString tableWriteLock() const override;
    QString keyBeforeValues(const QString &key) const override;
    // "[" opens a set of characters here; "[[]" is the set of "[" alone.
    QString plainLikePattern(const QString &pattern) const override;
};
