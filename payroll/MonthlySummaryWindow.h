#pragma once

#include "MonthlySummary.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class SummaryModel;
struct SummaryTable;

// The monthly summary (form gzxx_hz): keeps the range of months and the departments chosen, with their totals
// by department in a grid, and as charts the gross and net pay of the last twelve months and the last month's
// pay by department; prints, exports the grid to a workbook and saves the charts as PNG.
class MonthlySummaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit MonthlySummaryWindow(QWidget *parent = nullptr);
    ~MonthlySummaryWindow() override;

    // Reads the totals of the chosen months again.
    void refresh();
    // The summary as the grid shows it.
    const SummaryTable &shown() const;

    QLabel *lblFrom;
    QComboBox *cboFrom;
    QLabel *lblTo;
    QComboBox *cboTo;
    QLabel *lblDepartments;
    QListWidget *lstDepartments;
    QPushButton *cmdRefresh;
    QPushButton *cmdPrint;
    QPushButton *cmdExport;
    QPushButton *cmdSaveChart;
    QPushButton *cmdClose;
    QTabWidget *tabResult;
    QTableView *DataGrid1;
    QWidget *chartPanel;
    QWidget *chartMonths;      // gross and net of the last twelve months (PaydayLibrary.h)
    QWidget *chartDepartments; // the last month by department

private:
    const SummaryTable *shownWithRows() const;
    // Shows the totals of the checked departments, in the grid and in the charts.
    void showChosen();
    void fillDepartments();
    bool chosen(const std::optional<QString> &department) const;
    std::optional<QString> departmentLabel() const;
    void drawMonthChart();
    void drawDepartmentChart();
    void print();
    void exportWorkbook();
    void saveChart();

    QStringList m_allMonths;
    QStringList m_months; // the range chosen
    QStringList m_twelve; // the twelve months up to its last
    QList<MonthlySummary::Totals> m_byDepartment;
    QList<MonthlySummary::Totals> m_byMonth; // of the twelve months, by department
    SummaryModel *m_model;
    bool m_filling = false;
};
