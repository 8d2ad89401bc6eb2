/*
 * Presents a recordset as a Qt table without keeping its own copy of the values: a cell is read
 * from the recordset and formatted when asked for. The recordset's paired signals before and after
 * a row change become Qt's begin and end calls, which keeps the views in step with the row count.
 * Edits go the other way through WriteFieldText. When the recordset closes or is destroyed, the
 * model detaches itself and resets to empty.
 */
#include "RecordsetModel.h"

#include "BoundText.h"
#include "DatabaseOperations.h"
#include "Recordset.h"

RecordsetModel::RecordsetModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(Recordset *rs)
{
    beginResetModel();
    // Dropped before the new recordset is connected: the old one would otherwise go on inserting
    // and removing rows here, and setting the same one twice would double each begin and end call.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_rs = rs;
    if (rs) {
        m_connections << connect(rs, &Recordset::rowsAboutToBeInserted, this,
                                 [this](int first, int last) { beginInsertRows({}, first, last); })
                      << connect(rs, &Recordset::rowsInserted, this, &RecordsetModel::endInsertRows)
                      << connect(rs, &Recordset::rowsAboutToBeRemoved, this,
                                 [this](int first, int last) { beginRemoveRows({}, first, last); })
                      << connect(rs, &Recordset::rowsRemoved, this, &RecordsetModel::endRemoveRows)
                      << connect(rs, &Recordset::rowsAboutToBeAppended, this,
                                 [this](int first, int last) { beginInsertRows({}, first, last); })
                      << connect(rs, &Recordset::rowsAppended, this, &RecordsetModel::endInsertRows)
                      << connect(rs, &Recordset::rowChanged, this,
                                 [this](int row) {
                                     // The last column is the count less one: a row of five fields
                                     // reports cells 0 to 4.
                                     emit dataChanged(index(row, 0), index(row, columnCount() - 1));
                                 })
                      << connect(rs, &Recordset::aboutToClose, this, [this] { setRecordset(nullptr); })
                      << connect(rs, &QObject::destroyed, this, [this] { setRecordset(nullptr); });
    }
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex &parent) const
{
    // The rows known so far: keys still coming add rows as they arrive.
    return m_rs && !parent.isValid() ? m_rs->knownRows() : 0;
}

int RecordsetModel::columnCount(const QModelIndex &parent) const
{
    return m_rs && !parent.isValid() ? m_rs->fieldCount() : 0;
}

QVariant RecordsetModel::data(const QModelIndex &index, int role) const
{
    if (!m_rs || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const std::optional<ColumnKind> kind = m_rs->fieldKind(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FieldText(m_rs->valueAt(index.row(), index.column()), kind);
    case Qt::TextAlignmentRole:
        // An empty kind equals neither of these, so such a column keeps the view's default
        // alignment.
        if (kind == ColumnKind::Amount || kind == ColumnKind::Integer)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (m_rs && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_rs->fieldName(section);
    // Other rows fall through to the base class, which numbers them from 1: section 0 shows 1.
    if (m_rs && orientation == Qt::Vertical && role == Qt::DisplayRole && m_rs->isRowGone(section))
        return RowGoneText;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Rows other than the current one are marked editable too, though setData refuses them: a row
    // has to become current before its cell is written.
    if (m_rs && index.isValid() && m_rs->isUpdatable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_rs || role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.row() != m_rs->currentRow())
        return false;
    // The recordset's rowChanged tells the views.
    return WriteFieldText(*m_rs, index.column(), value.toString());
}
