#pragma once

#include "DetailRecordEditor.h"

// The attendance window: the attendance records, each an employee's penalty toward a salary month.
// Their sums reach the salary records when the window opens and when it closes.
class gzxx_cf : public DetailRecordEditor {
    Q_OBJECT
public:
    explicit gzxx_cf(QWidget *parent = nullptr);
};
