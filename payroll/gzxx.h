#pragma once

#include "RecordEditor.h"

#include <QHash>

class QPushButton;

// The salary window: the salary records, each with its pay worked out from its inputs.
class gzxx : public RecordEditor {
    Q_OBJECT
public:
    explicit gzxx(QWidget *parent = nullptr);

private:
    // Brings the current record's computed columns into line with its inputs.
    void calculate();

    QPushButton *Command1;
    bool m_calculating = false;
    QHash<QString, int> m_columns; // of the recordset, by name
};
