#pragma once

#include "Imports.h"

#include <QAbstractTableModel>

// The rows of an import as they would be written: the file's line, what the check found, and each
// column's text, made only for the rows the view shows. Rows that cannot be written are shown in red, rows
// stored already in grey.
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
    const QStringList &textsOf(int row) const;

    Imports::Check m_check;
    QStringList m_columns;
    bool m_alsoStored = false;
    mutable int m_textsRow = -1; // the row whose texts are at hand
    mutable QStringList m_texts;
};
