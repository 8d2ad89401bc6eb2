#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The attendance records of a large office as a file to import holds them: a heading row, then per
// row an employee number, salary month, date, item, penalty and remark (a remark on every third).
QByteArrayList AttendanceHeadings();
QByteArrayList AttendanceRecord(int row);

// The heading and that many records as a UTF-8 CSV file, one line each.
QByteArray AttendanceCsv(int rows);
