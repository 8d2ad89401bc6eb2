#include "DetailRecordEditor.h"

#include "DbError.h"
#include "DetailRecords.h"
#include "Dialogs.h"
#include "RollUp.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace {

RecordEditorDesign DetailDesign(const DetailWindowDesign &window, const RollUpTables &rollUp)
{
    RecordEditorDesign d;
    d.name = window.name;
    d.caption = window.caption;
    d.sizeTwips = window.sizeTwips;
    d.open = window.open;
    // One column of boxes; the name list stands beside the name box.
    d.columns = {{120, 1320, 1500, 2040}, {0, 0, 3660, 1800}};
    d.firstRowTop = 60;
    d.rowStep = 330;
    d.boxes = {
        {5, DetailColumn::EmployeeNumber, {0, 0}},
        {6, DetailColumn::EmployeeName, {0, 1}},
        {0, DetailColumn::Remark, {0, 2}},
        {1, rollUp.amountColumn, {0, 3}},
        {2, window.itemColumn, {0, 4}},
        {3, DetailColumn::Date, {0, 5}},
        {4, DetailColumn::Month, {0, 6}},
    };
    d.nameList = {1, 1};
    d.employeeNumberBox = 5;
    d.employeeNameBox = 6;
    d.employeeNumberTypable = true;
    d.gridTop = window.gridTopTwips;
    return d;
}

} // namespace

DetailRecordEditor::DetailRecordEditor(const DetailWindowDesign &design, const RollUpTables &rollUp,
                                       QWidget *parent)
    : PayMonthEditor(DetailDesign(design, rollUp), parent), m_rollUp(rollUp)
{
}

void DetailRecordEditor::upGL()
{
    // The window holds until the totals are written; over a large catalog or a distant server
    // that can be more than a moment.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    RunRollUp(m_rollUp);
}

void DetailRecordEditor::upGLShowingError()
{
    try {
        upGL();
    } catch (const DbError &error) {
        ShowMessage(error.description());
    }
}
