/*
 * Seeds department and employee rows, reads a stored employee back as text, and drives the
 * employee list and its editor in an MDI area by clicks. openList has to run before pick,
 * listedIds and openEditor, because they work on the list it puts in m_list. openEditor picks a
 * row first when it is given an id, presses the matching button, and then finds the editor among
 * the area's sub-windows.
 */
#include "EmployeeDesk.h"

#include "DateText.h"
#include "EmployeeEditor.h"
#include "EmployeeList.h"
#include "RecordsetGrid.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

void AddDepartment(const TestCatalog &catalog, const QString &code, const QString &name)
{
    catalog.exec(u"insert into 部门表 (部门编号, 部门名称, 部门主管) values (?, ?, '')"_qs, {code, name});
}

void AddEmployee(const TestCatalog &catalog, const EmployeeRow &row)
{
    catalog.exec(
        u"insert into 员工基本信息表 (员工ID, 姓名, 性别, 出生日期, 籍贯, 身份证号, 政治面貌, 所属部门ID, "
        u"进入部门日期, 学历, 电话, 地址) values (?, ?, '男', ?, '上海', '310101199005010011', '群众', ?, "
        u"?, '本科', '021-1234', ?)"_qs,
        {row.id, row.name, row.birth, row.department.isNull() ? QVariant() : row.department, row.joined,
         row.address});
}

QStringList StoredEmployee(const TestCatalog &catalog, const QString &id)
{
    QSqlQuery q(catalog.db());
    q.prepare(u"select * from 员工基本信息表 where 员工ID = ?"_qs);
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return {};
    QStringList values;
    // Columns are read by position, so the table's order matters: 3 is 出生日期 and 8 is 进入部门日期, and a
    // column inserted before them would shift both.
    for (int i = 0; i < 12; ++i) {
        const bool isDate = i == 3 || i == 8;
        // NULL is tested before any conversion, so it stays distinct from a stored empty text.
        if (q.isNull(i))
            values << u"<null>"_qs;
        else
            values << (isDate ? DateText(DateFromVariant(q.value(i)).value_or(QDate()))
                              : q.value(i).toString());
    }
    return values;
}

int EmployeeCount(const TestCatalog &catalog)
{
    return catalog.scalar(u"select count(*) from 员工基本信息表"_qs).toInt();
}

EmployeeDesk::EmployeeDesk()
{
    area.resize(1400, 900);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        qFatal("the MDI area did not show");
}

EmployeeList *EmployeeDesk::openList()
{
    m_list = new EmployeeList;
    area.addSubWindow(m_list)->show();
    return m_list;
}

EmployeeEditor *EmployeeDesk::editor() const
{
    for (QMdiSubWindow *frame : area.subWindowList())
        if (auto *editor = qobject_cast<EmployeeEditor *>(frame->widget()))
            return editor;
    return nullptr;
}

bool EmployeeDesk::pick(const QString &id) const
{
    // listedIds walks the rows from 0, so a position in it is also the row in the grid; an
    // unlisted id gives -1.
    const int row = int(listedIds().indexOf(id));
    if (row < 0)
        return false;
    RecordsetGrid *grid = m_list->DataGrid1;
    // visualRect is in viewport coordinates, hence the click on the viewport.
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    return true;
}

QStringList EmployeeDesk::listedIds() const
{
    const QAbstractItemModel *model = m_list->DataGrid1->model();
    QStringList ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->index(row, 0).data().toString();
    return ids;
}

EmployeeEditor *EmployeeDesk::openEditor(const QString &modifyId)
{
    if (modifyId.isEmpty()) {
        m_list->CmdAdd->click();
    } else {
        if (!pick(modifyId))
            qFatal("employee %s is not listed", qPrintable(modifyId));
        m_list->CmdModify->click();
    }
    return editor();
}
