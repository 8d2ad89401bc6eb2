#pragma once

#include "ConnectionString.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

// An open connection to the catalog. It goes back to the pool for its connection string when its
// last reference is released (a recordset keeps one), unless a failure marked it broken.
class Connection {
public:
    Connection(QString connectionName, QString connectString, Engine engine);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const;
    Engine engine() const { return m_engine; }
    // After a failure that may have left the link unusable: close it instead of pooling it.
    void markBroken() { m_broken = true; }

private:
    QString m_name;
    QString m_connectString;
    Engine m_engine;
    bool m_broken = false;
};
using ConnectionPtr = std::shared_ptr<Connection>;

// Opens a connection that is not pooled and belongs to the caller (the setup tool, tests).
// Throws DbError with the driver's description.
QSqlDatabase OpenDatabase(const ConnectionParams &params, const QString &connectionName);

// A pooled connection for the connection string. Throws DbError.
ConnectionPtr OpenConnectionTo(const QString &connectString);

// The connection string from the settings file, asking for the server login the first time.
QString BuildConnectString();
// True with an open connection; otherwise shows "连接数据库失败！请重新连接！" and returns false.
bool ConnectDatabase(ConnectionPtr &connection);
// An open connection; a failure reaches the caller as DbError, and nothing is shown.
ConnectionPtr OpenConnection();
// The same text as BuildConnectString.
QString ConnectString();
