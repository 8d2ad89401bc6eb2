#pragma once

#include "TestCatalog.h"

#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <QVariant>

class EmployeeList;
class EmployeeEditor;

// An employee row as a test stores it; the dates go in as given (a QDate, or QVariant() for NULL).
struct EmployeeRow {
    QString id;
    QString name = u"张三"_qs;
    QString department = u"财务部"_qs;
    QVariant birth = QDate(1990, 5, 1);
    QVariant joined = QDate(2015, 7, 1);
    QString address = u"南京路1号"_qs;
};

void AddDepartment(const TestCatalog &catalog, const QString &code, const QString &name);
void AddEmployee(const TestCatalog &catalog, const EmployeeRow &row);
// Every column of the stored employee in table order, dates as yyyy-MM-dd and NULL as <null>;
// empty when there is no such employee.
QStringList StoredEmployee(const TestCatalog &catalog, const QString &id);
int EmployeeCount(const TestCatalog &catalog);

// The employee list in an MDI area, as the main window holds its child windows; the editor opens
// beside it.
class EmployeeDesk {
public:
    EmployeeDesk();

    EmployeeList *openList();
    EmployeeList *list() const { return m_list; }
    // The open editor, or nullptr.
    EmployeeEditor *editor() const;
    // Picks the employee's row in the list's grid with the mouse; false when it is not listed.
    bool pick(const QString &id) const;
    // The ids the list shows, in its order.
    QStringList listedIds() const;
    // Opens the editor with 新近员工, or with 修改信息 on the picked employee.
    EmployeeEditor *openEditor(const QString &modifyId = QString());

    QMdiArea area;

private:
    QPointer<EmployeeList> m_list;
};
