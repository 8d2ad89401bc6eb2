#pragma once

#include "DetailRecordEditor.h"

// The attendance window (form gzxx_cf): the attendance records, each an employee's penalty toward a salary
// month. Their sums reach the salary records when the window opens and when it closes.
class AttendanceWindow : public DetailRecordEditor {
    Q_OBJECT
public:
    explicit AttendanceWindow(QWidget *parent = nullptr);
};
