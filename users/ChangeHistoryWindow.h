#pragma once

#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class Recordset;
class RecordsetGrid;

// The history of changes (form xgjl), for super administrators: keeps the changes of the salary, attendance,
// reward, employee, department and user rows that pass its filter (table, month, employee, user),
// newest first, in a grid that reads them a page at a time.
class ChangeHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit ChangeHistoryWindow(QWidget *parent = nullptr);
    ~ChangeHistoryWindow() override;
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void search();
    void clearFilter();
    void showResult(std::unique_ptr<Recordset> result);

    QComboBox *cboTable;
    QLineEdit *txtMonth;
    QLineEdit *txtEmployee;
    QLineEdit *txtUser;
    QPushButton *cmdSearch;
    QPushButton *cmdClear;
    QPushButton *cmdClose;
    RecordsetGrid *dgHistory;
    std::unique_ptr<Recordset> m_result; // what dgHistory shows; none after a failed query
};
