#pragma once

#include "Imports.h"

#include <QAbstractTableModel>

// The rows of an import as they would be written: the file's line, what the check found, and each
// column's text. Rows that cannot be written are shown in red, rows stored already in grey.
class ImportPreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setCheck(Imports::Check check);
    const Imports::Check &check() const { return m_check; }
    void clear();
    // Whether the rows stored already are imported too, as the window's box says.
    void setAlsoStored(bool also);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    Imports::Check m_check{Imports::Table::Employees, {}};
    QStringList m_columns;
    bool m_alsoStored = false;
};
