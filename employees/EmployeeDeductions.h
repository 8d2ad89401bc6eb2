#pragma once

#include <QWidget>

class PayInputPanel;
class QLabel;
class QPushButton;
class RecordsetGrid;

// One employee's special additional deductions and his own contribution bases (form ygxx_kc), each table in a
// grid of his rows; super administrators and administrators change them, other users only see them. It tells
// whoever opened it when it closes (the employee list waits disabled until then).
class EmployeeDeductions : public QWidget {
    Q_OBJECT
public:
    EmployeeDeductions(const QString &employeeId, const QString &employeeName, QWidget *parent = nullptr);

    PayInputPanel *FrameDeductions;
    RecordsetGrid *dgDeductions;
    QPushButton *cmdAddDeduction;
    QPushButton *cmdDeleteDeduction;
    PayInputPanel *FrameBases;
    RecordsetGrid *dgBases;
    QPushButton *cmdAddBase;
    QPushButton *cmdDeleteBase;
    QLabel *lblReadOnly;
    QPushButton *cmdClose;

signals:
    // The window is closing: the list that waits for it takes input again.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openRows(const QString &employeeId);
    bool mayEdit();
};
