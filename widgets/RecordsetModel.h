#pragma once

#include "Recordset.h"

#include <QAbstractTableModel>
#include <QPointer>

// Every row and column of a recordset as a table, headed by the column names. Cells are fetched and
// formatted when a view asks for them, so a table of any length costs nothing per row that is not
// shown. Rows added, removed and changed in the recordset show at once, and so do rows whose keys
// come in later; a row deleted elsewhere before it was fetched is headed RowGoneText. A recordset
// that closes empties the model.
inline const QString RowGoneText = QStringLiteral("已删除");

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject *parent = nullptr);

    // Not owned; setting it again redisplays, nullptr empties the model.
    void setRecordset(Recordset *rs);
    Recordset *recordset() const { return m_rs; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes a cell of the recordset's current row as a bound box would, refusing what its column
    // cannot take with a message. A cell of another row is refused: writing it would need a move.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QPointer<Recordset> m_rs;
    QList<QMetaObject::Connection> m_connections;
};
