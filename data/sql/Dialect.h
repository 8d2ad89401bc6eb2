#pragma once

#include "ConnectionString.h"

#include <QSql>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Everything in which the three engines differ, one class per engine. Statements are written once,
// in SQL that all of them take; what follows adapts them, and nothing outside the data layer knows
// of it.
class Dialect {
public:
    // The dialect of the engine; one instance each, for the life of the program.
    static const Dialect &of(Engine engine);
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;
    // A catalog in a file of its own rather than on a server: no link that can be lost, no login.
    virtual bool embedded() const { return false; }
    // Whether a connection names an ODBC driver (the settings key SqlOdbcDriver).
    virtual bool usesOdbcDriver() const { return false; }

    // Settings a new connection needs before its first statement; false, with `failure` set, when
    // the catalog turned out to be unusable.
    virtual bool prepareConnection(QSqlDatabase &db, QSqlError &failure) const;

    // Tells the catalog's triggers which program user makes this connection's changes, for the
    // history of changes: a setting of the session, which outlives every statement on it. An empty
    // name is nobody, as for a statement from outside the program. False, with `failure` set, when
    // the catalog cannot take it (one older than the history).
    virtual bool setProgramUser(QSqlDatabase &db, const QString &user, QSqlError &failure) const = 0;

    // Settings for a connection of its own that reads one long result once, front to back (the keys
    // of a large result, an export): it needs no cache of pages it will not read again.
    virtual void prepareSequentialRead(QSqlDatabase &) const {}

    // --- statements ---
    // The statement as this engine takes it. The program writes table names in square brackets
    // (SQL Server's form); PostgreSQL gets them in double quotes, folded to lower case as the
    // catalog's unquoted names are.
    virtual QString statement(const QString &sql) const { return sql; }
    // A name the driver reported, quoted so that it reaches exactly that column or table.
    virtual QString quoteIdentifier(const QString &name) const;
    // How exact numbers come back: as text where a double could round them (PostgreSQL numeric,
    // SQL Server money); SQLite keeps its REAL values as doubles, since their text form is shorter
    // than a round trip needs.
    virtual QSql::NumericalPrecisionPolicy precision() const { return QSql::HighPrecision; }
    // Whether the names of a result's columns can come back garbled, so that a table's own record
    // has to name them.
    virtual bool garblesResultColumnNames() const { return false; }

    // --- text matching ---
    // "column LIKE ?" with the case rule of SQL Server's default collation, and the parameter it
    // takes for the pattern. The column is one of the program's own names, written in brackets. Only
    // % and _ are wildcards: every other character of the pattern stands for itself on every engine
    // (PostgreSQL's "\" and SQL Server's "[" included).
    struct Like {
        QString condition;
        QString parameter;
    };
    Like likeCondition(const QString &column, const QString &pattern) const;

    // --- exact totals ---
    // An aggregate that gives the exact sum of an amount column as a whole number of
    // ten-thousandths (Amount::fromUnits), NULL when every value is NULL. The column is one of the
    // program's own names.
    virtual QString amountSumInUnits(const QString &column) const;
    // A stored amount as a whole number of ten-thousandths, NULL when it is NULL or not exactly an
    // amount of four places (a value that reads back only after rounding), so that it compares
    // equal to such a sum only where the program would find the two equal.
    virtual QString amountInUnits(const QString &column) const;

    // --- identity columns ---
    // An INSERT of the named columns (none: the database's defaults), to be passed through
    // statement(), that also hands back the key the database generated, where the engine can say it
    // in the statement itself.
    QString insertStatement(const QString &table, const QStringList &columns,
                            const QString &generatedKey) const;
    // Whether insertStatement() returns the generated key as a result row; otherwise the driver's
    // last insert id has it.
    virtual bool insertReturnsKey() const { return true; }
    // A key the database generates, written by hand (typed into a new row, or changed on a stored
    // one): what the write needs around it, in one transaction with it, so that the engine takes the
    // value and never generates it later. Every text is for statement(), empty where nothing is
    // needed; `table` is the table's name and `key` the key column's as the database reports it.
    struct KeyByHand {
        QString before;             // before the write
        QString after;              // after it succeeded
        bool afterTakesKey = false; // `after` has one parameter: the key written
        QString undo;               // after it failed, before the transaction is rolled back
    };
    virtual KeyByHand keyByHand(const QString &table, const QString &key, bool inserting) const;
    // Whether a stored row's generated key can be changed at all.
    virtual bool updatesGeneratedKey() const { return true; }

    // --- locking ---
    // Opens a transaction that will write the table, with the table's write lock taken at once,
    // before anything is read, so that what the transaction reads is what it overwrites: a second
    // writer waits at this point until the first has committed. False, with `failure` set, when the
    // lock or the transaction could not be had.
    virtual bool beginTableWrite(QSqlDatabase &db, const QString &table, QSqlError &failure) const;
    // Whether that lock stops every other writer of the catalog, not only those that take it too:
    // then a write that may turn out needless reads first without it.
    virtual bool tableWriteLockStopsAllWriters() const { return false; }
    // A query whose one value changes whenever another connection commits a change to the catalog
    // (empty where the engine has none): a read made before the write lock was taken is still
    // current under it when the value did not change meanwhile.
    virtual QString commitCounterQuery() const { return {}; }

    // --- errors ---
    // Whether the server gave the transaction up to end a deadlock or a conflict of serialization,
    // so that running it again from the start can succeed.
    virtual bool isTransactionConflict(const QSqlError &error) const = 0;

    // --- creating a catalog on a server ---
    // The database a login reaches on every server of this engine, from which a catalog is created.
    virtual QString serverDatabase() const = 0;
    // A query with the catalog's name as its one parameter that gives a row when the server has it.
    virtual QString catalogExistsQuery() const = 0;
    virtual QString createCatalogStatement(const QString &catalog) const = 0;

    // --- copies of the catalog ---
    // The server's own backup tool, for a catalog on a server; empty for an embedded catalog, which
    // the program copies itself with the three below.
    virtual QString serverBackupTool() const = 0;
    // Writes a consistent copy of the catalog open on `db` into a new file while other connections
    // go on writing; false, with `failure` set, when it could not.
    virtual bool copyCatalog(QSqlDatabase &db, const QString &file, QSqlError &failure) const;
    // The connection options that open a copy for reading only.
    virtual QString readOnlyOptions() const { return {}; }
    // The first fault the engine's own check of the whole catalog finds; empty when it is sound.
    virtual QString integrityFault(QSqlDatabase &db) const;
    // Takes the catalog for this connection alone and leaves it in its one file, so that the file can
    // be replaced: false when any other connection, of this program or another, has it open.
    virtual bool takeSoleUse(QSqlDatabase &db) const;

    // --- writing amount columns of many rows by their integer keys ---
    // The most rows one batch of that many columns takes, kept well below every engine's limits.
    virtual qsizetype keyedWriteRows(qsizetype) const { return 500; }
    // Whether one prepared batch serves any number of rows (and keyedWriteRows() only splits them).
    virtual bool keyedWriteTakesAnyCount() const { return false; }
    // The statement that takes a batch's locks before its update, in one order for every writer, so
    // that two writers of many rows wait for each other in turn instead of in a circle; empty when
    // the engine needs none. `table` is in brackets.
    virtual QString keyedWriteLock(const QString &table, const QString &key, qsizetype rows) const;
    virtual QString keyedWriteUpdate(const QString &table, const QString &key, const QStringList &columns,
                                     qsizetype rows) const = 0;
    // Binds a batch (keys ascending; for each column its amounts in the form of Amount, NULL allowed)
    // to the two prepared statements.
    virtual void bindKeyedWrite(QSqlQuery &lock, QSqlQuery &update, const QString &table,
                                const QVariantList &keys, const QList<QVariantList> &columns) const;

protected:
    // The statement that takes a table's write lock inside a transaction, with the name that
    // tableLockName() gives as its one parameter; empty when the engine's transaction has it already.
    virtual QString tableWriteLock() const { return {}; }
    virtual QString tableLockName(const QString &table) const { return table; }
    // "LIKE" or the operator that matches as it does with SQL Server's case rule.
    virtual QString likeOperator() const { return QStringLiteral("LIKE"); }
    // What follows the pattern to turn off an escape character of the engine's own.
    virtual QString likeWithoutEscape() const { return {}; }
    // The pattern with the engine's further wildcards made plain characters.
    virtual QString plainLikePattern(const QString &pattern) const { return pattern; }
    // How an INSERT hands back its generated key: before VALUES (SQL Server) or after (the others).
    virtual QString keyBeforeValues(const QString &) const { return {}; }
    virtual QString keyAfterValues(const QString &) const { return {}; }
    // Runs a statement with one bound value; false, with `failure` set, when it was refused.
    static bool runWithValue(QSqlDatabase &db, const QString &sql, const QVariant &value, QSqlError &failure);
    // "(VALUES (?, ?, ...), ...)" for a batch of rows of a key and that many amounts.
    static QString valuesList(qsizetype rows, qsizetype columns);
};
