/*
 * Seeds a catalog with a small payroll and runs one window operation at a time, reducing the
 * dialogs it raised and the fate of its window to an outcome.
 */
#include "WindowSteps.h"

#include "HangGuard.h"
#include "MainWindow.h"
#include "RecordsetGrid.h"
#include "ScriptedDialogs.h"
#include "TestCatalog.h"
#include "TestUsers.h"
#include "TestWindows.h"

#include <QPointer>

void AddSmallPayroll(const TestCatalog &catalog)
{
    AddUser(catalog, u"admin"_qs, u"Secret-1"_qs, 1);
    for (const auto &[id, name] : {std::pair{u"10001"_qs, u"张三"_qs}, {u"10002"_qs, u"李四"_qs}}) {
        catalog.exec(u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values (?, ?, '01')"_qs,
                     {id, name});
        catalog.exec(
            u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
            u"惩罚总额, 应扣工资) values (?, ?, '2026-01', 3000, 500, 200, 0, 0, 0)"_qs,
            {id, name});
    }
}

int ShownRows(const QWidget *window, const QString &grid)
{
    return ControlOf<RecordsetGrid>(window, grid)->model()->rowCount();
}

Outcome RunOperation(MainWindow *main, ScriptedDialogs &dialogs, const WindowOperation &operation)
{
    // Boxes left from an earlier operation would otherwise count among this one's reports.
    dialogs.clear();
    // Becomes null when the window is destroyed, so a window merely hidden still counts as open.
    QPointer<QWidget> window;
    {
        const HangGuard guard(operation.name);
        window = main->openWindow(operation.menuEntry);
        operation.run(window);
    }
    Outcome outcome{{}, !window.isNull()};
    // The equality is exact: a box offering OK and Cancel is left out.
    for (const ScriptedDialogs::Message &box : std::as_const(dialogs.messages))
        if (box.buttons == Dialogs::Ok)
            outcome.reports << box.text;
    return outcome;
}
