#pragma once

#include "MonthlySummary.h"
#include "OutputFile.h"

#include <QString>
#include <QStringList>
#include <optional>

class QPagedPaintDevice;
class QPainter;

// The monthly summary as the window shows it and hands it on: one row per department with its head
// count and the total of every amount column, and a grand total row.
struct SummaryTable {
    QString company;
    QStringList months;                     // in calendar order
    std::optional<QString> departmentLabel; // which departments it covers; nullopt for all of them
    QList<MonthlySummary::Totals> rows;     // one per department
    MonthlySummary::Totals total;

    // The rows' totals added up.
    static SummaryTable of(const QString &company, const QStringList &months,
                           const std::optional<QString> &departmentLabel,
                           const QList<MonthlySummary::Totals> &rows);
    // "星河科技 月度工资汇总 2026-01至2026-12 全部部门"
    QString title() const;
};

// The captions of the columns: 部门, 人数, then the amount columns.
QStringList SummaryCaptions();
// The department a row stands for; its records' employees are gone when it has none.
QString SummaryDepartmentName(const MonthlySummary::Totals &row);
inline const QString TotalRowCaption = QStringLiteral("合计");

// The summary as a workbook: the title, the captions, the department rows with two places and
// thousands separators, and a total row of SUM formulas that the spreadsheet recalculates.
OutputResult WriteSummaryWorkbook(const SummaryTable &table, const OutputTarget &target);

// The summary on paper, A4 across, the captions again at the top of each page.
void UseSummaryPage(QPagedPaintDevice &device);
void PaintSummary(QPainter &painter, QPagedPaintDevice &device, const SummaryTable &table);
OutputResult WriteSummaryPdf(const SummaryTable &table, const OutputTarget &target);
