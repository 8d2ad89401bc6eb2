/*
 * Serves the checked rows of an import to a table view, two fixed columns first and the table's
 * own columns after them. setCheck and clear swap the whole result inside a model reset, while
 * setAlsoStored changes only how stored rows look and read. Column texts are made on demand
 * through textsOf, which keeps those of one row.
 */
#include "ImportPreviewModel.h"

#include <QBrush>

namespace {
constexpr int FixedColumns = 2; // 行号, 检查结果
}

void ImportPreviewModel::setCheck(Imports::Check check)
{
    beginResetModel();
    m_check = std::move(check);
    m_columns = Imports::columns(m_check.table);
    // A row number means another row under a new check, so the texts kept for the old one must go.
    m_textsRow = -1;
    endResetModel();
}

void ImportPreviewModel::clear()
{
    beginResetModel();
    m_check = {};
    m_columns.clear();
    m_textsRow = -1;
    endResetModel();
}

void ImportPreviewModel::setAlsoStored(bool also)
{
    m_alsoStored = also;
    if (!m_check.rows.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ImportPreviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_check.rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex &parent) const
{
    // With six table columns this gives 8, and section 2 is m_columns[0]. Without columns even the
    // fixed two vanish.
    return parent.isValid() || m_columns.isEmpty() ? 0 : FixedColumns + int(m_columns.size());
}

QVariant ImportPreviewModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Imports::CheckedRow row = m_check.rows.at(index.row());
    // A problem outranks stored: a row with both is red and shows its problem.
    if (role == Qt::ForegroundRole)
        return !row.problem.isEmpty()        ? QBrush(Qt::red)
               : row.stored && !m_alsoStored ? QBrush(Qt::gray)
                                             : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case 0:
        return row.line;
    case 1:
        if (!row.problem.isEmpty())
            return row.problem;
        if (row.stored)
            return m_alsoStored ? u"与已有的记录相同，也导入"_qs : u"与已有的记录相同，不导入"_qs;
        return u"可以导入"_qs;
    default:
        return textsOf(index.row()).value(index.column() - FixedColumns);
    }
}

const QStringList &ImportPreviewModel::textsOf(int row) const
{
    // The view asks for a row's cells one after another.
    if (row != m_textsRow) {
        // The reference returned is to this one buffer, so asking for another row overwrites it.
        m_texts = m_check.texts(row);
        m_textsRow = row;
    }
    return m_texts;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return {};
    if (section == 0)
        return u"行号"_qs;
    if (section == 1)
        return u"检查结果"_qs;
    return m_columns.at(section - FixedColumns);
}
