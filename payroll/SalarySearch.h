#pragma once

#include "SortOrder.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct PayslipJob;
class Recordset;
class RecordsetGrid;

// The salary search (form gzxx_cx): keeps the salary records found by a text in one chosen column, shown in a
// grid, and hands them to a spreadsheet.
class SalarySearch : public QWidget {
    Q_OBJECT
public:
    explicit SalarySearch(QWidget *parent = nullptr);
    ~SalarySearch() override;
    QSize sizeHint() const override;

    // Writes the records into a workbook where the user chooses and hands it to the desktop's
    // spreadsheet program.
    void PrintInExcel(Recordset *records);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct SearchOption {
        QRadioButton *button;
        QString column;
    };

    void showAll();
    void search();
    QString chosenColumn() const;
    SortOrder order() const;
    // The payslips of the rows shown.
    PayslipJob shownPayslips() const;
    void showResult(std::unique_ptr<Recordset> result);
    // Reads the rows shown last again, in the order of the column whose header was clicked.
    void showInOrder();

    QGroupBox *Frame1;
    QRadioButton *Option3;
    QRadioButton *Option4;
    QRadioButton *Option1;
    QPushButton *Command3;
    QPushButton *Command5; // the payslips of the rows shown
    QGroupBox *Frame2;
    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command4;
    RecordsetGrid *DataGrid1;
    QList<SearchOption> m_options;
    std::unique_ptr<Recordset> m_result; // what DataGrid1 shows; none after a failed search
    // The query of the rows shown, to read them again in another order.
    std::function<std::unique_ptr<Recordset>(QString &message)> m_query;
};
