#pragma once

#include "BankListFiles.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The bank's list of a month's salary transfers (form dfgz): keeps the month and the department chosen, shows
// the employees it pays with their count and total and, apart, those it cannot pay, and exports the
// list as a workbook or as CSV in the encoding the bank's portal takes.
class BankListWindow : public QWidget {
    Q_OBJECT
public:
    explicit BankListWindow(QWidget *parent = nullptr);

    // Reads the list of the chosen month and department again.
    void refresh();
    const BankListTable &shown() const { return m_table; }

    QLabel *lblMonth;
    QComboBox *cboMonth;
    QLabel *lblDepartment;
    QComboBox *cboDepartment;
    QLabel *lblEncoding;
    QComboBox *cboEncoding;
    QTableWidget *DataGrid1; // the employees the list pays
    QLabel *lblTotal;
    QLabel *lblUnpaid;
    QTableWidget *DataGrid2; // the employees it cannot pay
    QPushButton *cmdExport;
    QPushButton *cmdCsv;
    QPushButton *cmdClose;

private:
    void save(const QString &suffix, const QString &filter);

    BankListTable m_table;
};
