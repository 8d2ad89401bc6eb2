/*
 * Every field is computed from the row number alone, so the same count gives the same bytes on
 * each run. Fields are joined unquoted, which holds because none contains a comma, quote or line
 * break.
 */
#include "AttendanceFile.h"

namespace {

const QByteArrayList Items = {"迟到", "早退", "旷工", "事假", "病假"};

} // namespace

QByteArrayList AttendanceHeadings()
{
    return {"员工编号", "所属工资月份", "日期", "考勤项目", "惩罚金额", "备注"};
}

QByteArrayList AttendanceRecord(int row)
{
    // Row 13 gives month 2 and the date 2026-02-14; days stop at 28, so each date exists.
    const int month = 1 + row % 12;
    const QByteArray monthText = "2026-" + QByteArray::number(month).rightJustified(2, '0');
    return {QByteArray::number(10000 + row % 900),
            monthText,
            monthText + '-' + QByteArray::number(1 + row % 28).rightJustified(2, '0'),
            Items.at(row % Items.size()),
            QByteArray::number(20 + row % 181) + ".50",
            row % 3 == 0 ? "早上 8:" + QByteArray::number(31 + row % 29) + " 到" : QByteArray()};
}

QByteArray AttendanceCsv(int rows)
{
    QByteArray csv = AttendanceHeadings().join(',') + "\r\n";
    csv.reserve(qsizetype(rows) * 52);
    for (int row = 0; row < rows; ++row)
        csv += AttendanceRecord(row).join(',') + "\r\n";
    return csv;
}
