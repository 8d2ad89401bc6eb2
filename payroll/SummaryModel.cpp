/*
 * Serves one summary table to Qt views as a read-only grid, working out each cell on request from
 * the stored copy. setTable swaps the data inside a model reset; rowCount then counts the
 * departments plus one, and data and totalsOf both rely on that extra last row standing for the
 * grand total.
 */
#include "SummaryModel.h"

#include <QFont>

void SummaryModel::setTable(const SummaryTable &table)
{
    // Views drop their old indexes here, so the number of rows may change freely until
    // endResetModel.
    beginResetModel();
    m_table = table;
    m_filled = true;
    endResetModel();
}

int SummaryModel::rowCount(const QModelIndex &parent) const
{
    // With 3 departments this gives 4 rows; a filled table without departments still has its total
    // row.
    return parent.isValid() || !m_filled ? 0 : int(m_table.rows.size()) + 1;
}

int SummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(SummaryCaptions().size());
}

const MonthlySummary::Totals &SummaryModel::totalsOf(int row) const
{
    return row < m_table.rows.size() ? m_table.rows[row] : m_table.total;
}

QVariant SummaryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const bool total = index.row() == m_table.rows.size();
    const MonthlySummary::Totals &totals = totalsOf(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return total ? TotalRowCaption : SummaryDepartmentName(totals);
        if (index.column() == 1)
            return QString::number(totals.headCount);
        // Columns 0 and 1 hold the name and the head count, so column 2 shows entry 0 of the sums.
        return MoneyText(totals.sums.value(index.column() - 2));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::FontRole:
        if (total) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return SummaryCaptions().value(section);
}
