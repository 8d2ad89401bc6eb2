#pragma once

#include "ConnectionString.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

// An open connection to the catalog. It goes back to the pool for its connection string when its
// last reference is released (a recordset keeps one), unless a failure marked it broken.
class Connection {
public:
    Connection(QString connectionName, QString connectString, Engine engine);
    // A connection of its own (see OpenPrivateConnection): never pooled, closed when released.
    Connection(QString connectionName, const ConnectionParams &params);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const;
    Engine engine() const { return m_engine; }
    // What a connection of its own to the same catalog needs: for work on another thread, which
    // may not use this one.
    ConnectionParams params() const;
    const Dialect &dialect() const { return Dialect::of(m_engine); }
    // After a failure that may have left the link unusable: close it instead of pooling it.
    void markBroken() { m_broken = true; }
    // Before each statement: a server link lost under a recordset is opened afresh, so that a window
    // that holds it works again once the server is back; an embedded catalog file that is gone is
    // reported. Throws DbError.
    void checkBeforeStatement();

private:
    QString m_name;
    QString m_connectString;
    Engine m_engine;
    bool m_broken = false;
    std::optional<ConnectionParams> m_ownParams; // set for a connection of its own
};
using ConnectionPtr = std::shared_ptr<Connection>;

// Prepares the statement in the engine's dialect, binds the values in order and runs it.
// Throws DbError with the database's description; a failure that lost the link marks the
// connection broken, so that the next call opens a fresh one.
QSqlQuery RunQuery(const ConnectionPtr &connection, const QString &statement, const QVariantList &parameters);

// RunQuery's statement on a database of the caller's own (on a thread that has no pooled
// connection), forward only. Throws DbError; nothing is marked broken.
QSqlQuery RunQueryOn(const QSqlDatabase &db, const Dialect &dialect, const QString &statement,
                     const QVariantList &parameters);

// The text a window shows for a driver's error: the database's own words when it gave any.
QString ErrorDescription(const QSqlError &error);

// Opens a connection that is not pooled and belongs to the caller (the setup tool, tests).
// Throws DbError with the driver's description.
QSqlDatabase OpenDatabase(const ConnectionParams &params, const QString &connectionName);

// A pooled connection for the connection string. Throws DbError.
ConnectionPtr OpenConnectionTo(const QString &connectString);
// Closes the pooled connections that nothing holds, so that they keep no catalog open.
void CloseIdleConnections();

// The parameters of the program's connection string (from the settings file), for a connection
// of its own. Throws DbError.
ConnectionParams ProgramConnectionParams();
// A connection that belongs to the calling thread alone, for long work off the user-interface
// thread: opened here, never pooled, closed when its last reference goes. Throws DbError.
ConnectionPtr OpenPrivateConnection(const ConnectionParams &params);

// The program user whose changes the connections make, as the catalog's history of changes records
// them: set at each login. Every connection of the program tells the catalog before its first
// statement after a change; connections of one's own (OpenDatabase) do not. Any thread may ask.
void SetProgramUser(const QString &user);
QString ProgramUser();

// The connection string from the settings file, asking for the server login the first time
// (ConnectionInteraction.h).
QString BuildConnectString();
// The file of the embedded catalog that the settings name, as BuildConnectString connects to it;
// empty when they name a server or an engine unknown. Never asks anything.
QString EmbeddedCatalogPath();
// True with an open connection; otherwise tells ConnectionInteraction that it failed and returns
// false.
bool ConnectDatabase(ConnectionPtr &connection);
// An open connection; a failure reaches the caller as DbError, and nothing is shown.
ConnectionPtr OpenConnection();
// The same text as BuildConnectString.
QString ConnectString();
