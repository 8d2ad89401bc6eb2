#pragma once

#include "SummaryReport.h"

#include <QAbstractTableModel>

// The rows of the monthly summary for a grid: one per department and the grand total last, the
// amounts with two places, right-aligned, a NULL total empty.
class SummaryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(const SummaryTable &table);
    const SummaryTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const MonthlySummary::Totals &totalsOf(int row) const;

    SummaryTable m_table;
    bool m_filled = false; // no total row before the first table
};
