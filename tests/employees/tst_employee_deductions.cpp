// An employee's deductions and contribution bases on the engine under test, opened from the employee
// list as the operator opens them: his rows only, added, changed and deleted in the grids, every
// refusal of a row, and who may change them.
#include "Amount.h"
#include "EmployeeDeductions.h"
#include "EmployeeDesk.h"
#include "EmployeeList.h"
#include "PayInputPanel.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "TestUsers.h"
#include "TypeText.h"
#include "UserLevels.h"
#include "WindowTest.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

const QString Items =
    u"“扣除项目”必须是以下之一：子女教育、3岁以下婴幼儿照护、继续教育、住房贷款利息、住房租金、赡养老人。"_qs;
const QString GiveUp = u"\n\n放弃这一行的修改并关闭窗口吗？"_qs;

// The amount has to be text that Amount can parse, since the result is used unchecked. Leaving out
// the last month stores NULL, which Stored shows as nothing after the final bar, as in
// "10001|子女教育|2000|2026-01|".
void AddDeduction(const TestCatalog &catalog, const QString &employee, const QString &item,
                  const char *amount, const QString &first, const QVariant &last = QVariant())
{
    catalog.exec(
        u"insert into 专项附加扣除 (员工编号, 扣除项目, 月扣除额, 起始月份, 终止月份) values (?, ?, ?, ?, ?)"_qs,
        {employee, item, Amount::parse(QString::fromLatin1(amount))->toVariant(), first, last});
}

void AddBase(const TestCatalog &catalog, const QString &employee, const QString &month, const char *base)
{
    catalog.exec(u"insert into 员工缴费基数 (员工编号, 生效月份, 缴费基数) values (?, ?, ?)"_qs,
                 {employee, month, Amount::parse(QString::fromLatin1(base))->toVariant()});
}

// Every stored row of the table as "员工编号|…" with amounts in their shortest form and NULL empty, in
// the order of the statement.
QStringList Stored(const TestCatalog &catalog, const QString &select, int amountColumn)
{
    QSqlQuery q(catalog.db());
    if (!q.exec(select))
        qFatal("%s", qPrintable(select));
    QStringList rows;
    while (q.next()) {
        QStringList values;
        // The amount column goes through Amount, so the expected texts don't depend on how the
        // driver prints a decimal. A row must hold an amount there, because the conversion is used
        // without a check.
        for (int i = 0; i < q.record().count(); ++i)
            values << (i == amountColumn ? Amount::fromVariant(q.value(i))->toString()
                                         : q.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

QStringList StoredDeductions(const TestCatalog &catalog)
{
    // Sorting by employee and first month fixes the order for comparisons as long as one
    // employee's rows start in different months. The 2 is the position of 月扣除额 in this select and
    // has to move with it.
    return Stored(
        catalog,
        u"select 员工编号, 扣除项目, 月扣除额, 起始月份, 终止月份 from 专项附加扣除 order by 员工编号, 起始月份"_qs,
        2);
}

QStringList StoredBases(const TestCatalog &catalog)
{
    return Stored(catalog,
                  u"select 员工编号, 生效月份, 缴费基数 from 员工缴费基数 order by 员工编号, 生效月份"_qs, 2);
}

QModelIndex Cell(RecordsetGrid *grid, int row, const QString &field)
{
    // The recordset's field index is used as the model's column, so the helpers can name fields
    // instead of counting columns, including a field whose column is hidden.
    return grid->model()->index(row, grid->dataSource()->fieldIndex(field));
}

QStringList ShownHeaders(RecordsetGrid *grid)
{
    QStringList headers;
    // Hidden columns are skipped because the grids carry 员工编号 as a column that the operator
    // doesn't see.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column))
            headers << grid->model()->headerData(column, Qt::Horizontal).toString();
    return headers;
}

// The row's shown texts of these fields.
QStringList ShownRow(RecordsetGrid *grid, int row, const QStringList &fields)
{
    QStringList texts;
    for (const QString &field : fields)
        texts << Cell(grid, row, field).data().toString();
    return texts;
}

void ClickCell(RecordsetGrid *grid, int row, const QString &field)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(Cell(grid, row, field)).center());
}

// As the operator does: a click on the cell, its editor opened, the text typed over what it shows (an
// item picked from the list) and Enter.
void TypeCell(RecordsetGrid *grid, int row, const QString &field, const QString &text)
{
    // The click comes before the edit because it makes this row the current one. When another row
    // was being edited, leaving it is what writes it, so typing into a second row also saves the
    // first.
    ClickCell(grid, row, field);
    const QModelIndex cell = Cell(grid, row, field);
    grid->edit(cell);
    // For a cell being edited, indexWidget returns the open editor, so null here means that the
    // grid refused to edit the cell.
    QWidget *editor = grid->indexWidget(cell);
    if (!editor)
        qFatal("no editor opened on %s", qPrintable(field));
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        // The text must match an item of the list: findText gives -1 for anything else, which
        // would leave the box without a choice.
        list->setCurrentIndex(list->findText(text));
    } else {
        auto *box = qobject_cast<QLineEdit *>(editor);
        box->clear();
        // An empty text leaves the box cleared, which is how a cell is emptied: "终止月份=" removes
        // the last month.
        if (!text.isEmpty())
            TypeText(box, text);
    }
    // The delegate hands the text on and closes its editor once the key has been handled.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Later steps read the cell from the model, so an editor that is still open stops the run here
    // instead of surfacing as a wrong text further on.
    if (grid->indexWidget(cell))
        qFatal("the editor of %s stayed open", qPrintable(field));
}

// "field=text" pairs typed into a row in their order.
void TypeRow(RecordsetGrid *grid, int row, const QStringList &cells)
{
    for (const QString &cell : cells) {
        // Only the first = separates field and text: "月扣除额=2000" gives 月扣除额 and 2000, and "终止月份="
        // gives an empty text.
        const qsizetype split = cell.indexOf(u'=');
        TypeCell(grid, row, cell.left(split), cell.mid(split + 1));
    }
}

// These lists serve both as the expected visible headers and as the fields ShownRow reads, so
// their order has to be the grid's column order.
const QStringList DeductionFields = {u"扣除项目"_qs, u"月扣除额"_qs, u"起始月份"_qs, u"终止月份"_qs};
const QStringList BaseFields = {u"生效月份"_qs, u"缴费基数"_qs};

} // namespace

// Each test gets a fresh catalog with employees 10001 and 10002 and a new desk. A test seeds its
// deductions and bases first, then calls openFor, which logs a user in, picks the employee and
// presses 专项扣除. From there the test works on the window's grids and buttons and compares them with
// the stored rows and the recorded dialogs.
class TstEmployeeDeductions : public WindowTest {
    Q_OBJECT

    std::unique_ptr<EmployeeDesk> m_desk;

    // The window of the employee, opened with 专项扣除 on his row of the list, by a user of that level.
    EmployeeDeductions *openFor(const QString &id, int level = UserLevel::Administrator)
    {
        // The user is inserted and logged in before the list opens, so that the windows come up
        // under the level being tested. The insert happens at each call, so a test calls this once
        // on its catalog.
        AddUser(*m_catalog, u"operator"_qs, u"pw"_qs, level);
        LogInAs(u"operator"_qs);
        m_desk->openList();
        if (!m_desk->pick(id))
            qFatal("employee %s is not listed", qPrintable(id));
        m_desk->list()->CmdDeductions->click();
        return window();
    }
    EmployeeDeductions *window() const
    {
        // A closed window can still be found here until its deferred delete has been delivered,
        // which is why the tests send those events before expecting nullptr.
        for (QMdiSubWindow *frame : m_desk->area.subWindowList())
            if (auto *w = qobject_cast<EmployeeDeductions *>(frame->widget()))
                return w;
        return nullptr;
    }

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        m_desk = std::make_unique<EmployeeDesk>();
        AddDepartment(*m_catalog, u"01"_qs, u"财务部"_qs);
        AddEmployee(*m_catalog, {.id = u"10001"_qs, .name = u"张三"_qs});
        AddEmployee(*m_catalog, {.id = u"10002"_qs, .name = u"李四"_qs});
    }
    void cleanup()
    {
        // The desk goes first, so that the windows and their recordsets are gone before the
        // catalog they read from is dropped.
        m_desk.reset();
        LogInAs(QString());
        dropCatalog();
    }

    void openedFromTheList()
    {
        // The rows of 10002 are stored with 2025-11 before 2025-01, so finding 2025-01 in row 0
        // shows that the grid sorts by first month rather than by insertion. The rows of 10001 are
        // there to be filtered out.
        AddDeduction(*m_catalog, u"10001"_qs, u"子女教育"_qs, "2000", u"2026-01"_qs);
        AddDeduction(*m_catalog, u"10002"_qs, u"住房租金"_qs, "1500", u"2025-11"_qs, u"2026-06"_qs);
        AddDeduction(*m_catalog, u"10002"_qs, u"赡养老人"_qs, "3000", u"2025-01"_qs);
        AddBase(*m_catalog, u"10002"_qs, u"2026-01"_qs, "8000");
        AddBase(*m_catalog, u"10001"_qs, u"2026-01"_qs, "6000");

        EmployeeDeductions *w = openFor(u"10002"_qs);
        EmployeeList *list = m_desk->list();
        QCOMPARE(list->CmdDeductions->text(), u"专项扣除"_qs);
        QVERIFY(w);
        QCOMPARE(w->objectName(), u"ygxx_kc"_qs);
        QCOMPARE(w->windowTitle(), u"专项附加扣除与缴费基数 - 10002 李四"_qs);
        // The list's parent is its MDI frame. It is disabled while this window is open, so the
        // list can't be used underneath, and closing has to enable it again.
        QVERIFY(!list->parentWidget()->isEnabled());
        // The testers watch the models during the rest of the test and turn an inconsistent row
        // count or signal into a test failure.
        QAbstractItemModelTester deductionsModel(w->dgDeductions->model(),
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester basesModel(w->dgBases->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);

        QCOMPARE(ShownHeaders(w->dgDeductions), DeductionFields);
        QCOMPARE(ShownHeaders(w->dgBases), BaseFields);
        QCOMPARE(w->dgDeductions->model()->rowCount(), 2);
        QCOMPARE(ShownRow(w->dgDeductions, 0, DeductionFields),
                 (QStringList{u"赡养老人"_qs, u"3000"_qs, u"2025-01"_qs, QString()}));
        QCOMPARE(ShownRow(w->dgDeductions, 1, DeductionFields),
                 (QStringList{u"住房租金"_qs, u"1500"_qs, u"2025-11"_qs, u"2026-06"_qs}));
        QCOMPARE(w->dgBases->model()->rowCount(), 1);
        QCOMPARE(ShownRow(w->dgBases, 0, BaseFields), (QStringList{u"2026-01"_qs, u"8000"_qs}));
        QCOMPARE(w->FrameDeductions->title(), u"专项附加扣除"_qs);
        QCOMPARE(w->FrameBases->title(), u"缴费基数"_qs);
        QCOMPARE(w->cmdClose->text(), u"关闭"_qs);
        // isVisibleTo asks whether the label would show when its window does, so the answer
        // doesn't depend on the window being on screen.
        QVERIFY(!w->lblReadOnly->isVisibleTo(w));

        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        // Closing leaves the window to a deferred delete, which needs an event loop to run;
        // sending those events here removes it before window() searches again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window());
        QVERIFY(list->parentWidget()->isEnabled());
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void buttonFollowsTheList()
    {
        m_desk->openList();
        EmployeeList *list = m_desk->list();
        QVERIFY(list->CmdDeductions->isEnabled());
        // Neither 张三 nor 李四 contains 王, so the query comes back empty and there is no employee
        // left to open the window for.
        list->CboQuery->setEditText(u"姓名"_qs);
        TypeText(list->txtQuery, u"王"_qs);
        list->CmdQuery->click();
        QVERIFY(!list->CmdDeductions->isEnabled());
    }

    void addsChangesAndDeletesRows()
    {
        AddDeduction(*m_catalog, u"10001"_qs, u"子女教育"_qs, "2000", u"2026-01"_qs);
        AddDeduction(*m_catalog, u"10002"_qs, u"住房租金"_qs, "1500", u"2025-11"_qs);
        AddBase(*m_catalog, u"10001"_qs, u"2026-01"_qs, "8000");
        EmployeeDeductions *w = openFor(u"10001"_qs);
        RecordsetGrid *deductions = w->dgDeductions;
        RecordsetGrid *bases = w->dgBases;
        QAbstractItemModelTester deductionsModel(deductions->model(),
                                                 QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester basesModel(bases->model(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);

        // A new row, written when another row is picked; a change of that row, written by the next 添加,
        // whose new row, left untouched, goes without a question.
        QTest::mouseClick(w->cmdAddDeduction, Qt::LeftButton);
        // One stored row of 10001 plus the new one; the deduction of 10002 is not in this grid.
        QCOMPARE(deductions->model()->rowCount(), 2);
        TypeRow(
            deductions, 1,
            {u"扣除项目=赡养老人"_qs, u"月扣除额=3000"_qs, u"起始月份=2026-03"_qs, u"终止月份=2026-12"_qs});
        // The two rows seeded above, one for each employee: the new row is filled in but not yet
        // written.
        QCOMPARE(StoredDeductions(*m_catalog).size(), 2);
        // Clicking row 0 leaves row 1 and so writes it. The 1000 typed here is itself still
        // pending, which is why the comparison below finds 2000 for 子女教育.
        TypeCell(deductions, 0, u"月扣除额"_qs, u"1000"_qs);
        QCOMPARE(StoredDeductions(*m_catalog),
                 (QStringList{u"10001|子女教育|2000|2026-01|"_qs, u"10001|赡养老人|3000|2026-03|2026-12"_qs,
                              u"10002|住房租金|1500|2025-11|"_qs}));
        // 添加 leaves row 0 and writes its 1000, then appends an empty row, which makes three.
        QTest::mouseClick(w->cmdAddDeduction, Qt::LeftButton);
        QCOMPARE(deductions->model()->rowCount(), 3);
        QTest::mouseClick(w->cmdDeleteDeduction, Qt::LeftButton);
        QCOMPARE(deductions->model()->rowCount(), 2);
        QVERIFY(m_dialogs.messages.isEmpty());
        QCOMPARE(StoredDeductions(*m_catalog),
                 (QStringList{u"10001|子女教育|1000|2026-01|"_qs, u"10001|赡养老人|3000|2026-03|2026-12"_qs,
                              u"10002|住房租金|1500|2025-11|"_qs}));

        // A stored row is deleted only when the question is answered Yes.
        ClickCell(deductions, 1, u"扣除项目"_qs);
        m_dialogs.answers.enqueue(Dialogs::No);
        QTest::mouseClick(w->cmdDeleteDeduction, Qt::LeftButton);
        // Answered No, the three stored rows remain: two of 10001 and one of 10002.
        QCOMPARE(StoredDeductions(*m_catalog).size(), 3);
        m_dialogs.answers.enqueue(Dialogs::Yes);
        QTest::mouseClick(w->cmdDeleteDeduction, Qt::LeftButton);
        QCOMPARE(m_dialogs.messageTexts(), (QStringList{u"删除这一行吗？"_qs, u"删除这一行吗？"_qs}));
        QCOMPARE(m_dialogs.messages.first().buttons, Dialogs::Yes | Dialogs::No);
        QCOMPARE(StoredDeductions(*m_catalog),
                 (QStringList{u"10001|子女教育|1000|2026-01|"_qs, u"10002|住房租金|1500|2025-11|"_qs}));
        // The deleted row was the last one, so the cursor falls back to the row before it and 删除
        // still has a row to act on.
        QCOMPARE(deductions->dataSource()->currentRow(), 0);
        QVERIFY(w->cmdDeleteDeduction->isEnabled());

        // The bases: a new row and a change of the stored one, which 关闭 writes.
        QTest::mouseClick(w->cmdAddBase, Qt::LeftButton);
        // Row 1 is written when the next line clicks row 0, and the 8500 typed there is written by
        // closing. Both ways of saving are thus covered, the second without a question.
        TypeRow(bases, 1, {u"生效月份=2026-07"_qs, u"缴费基数=9000.5"_qs});
        TypeCell(bases, 0, u"缴费基数"_qs, u"8500"_qs);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window());
        QCOMPARE(StoredBases(*m_catalog),
                 (QStringList{u"10001|2026-01|8500"_qs, u"10001|2026-07|9000.5"_qs}));
        // Just the two delete questions from above: neither the base rows nor the closing raised a
        // dialog.
        QCOMPARE(m_dialogs.messages.size(), 2);
    }

    // Each refusal names its field; the row keeps what was typed, unwritten, until it is put right.
    void refusals_data()
    {
        // deduction chooses the grid, typed fills a new row in order, and refusal is the full
        // message expected. correction is one "field=text" cell that has to make the row
        // acceptable without touching the others.
        QTest::addColumn<bool>("deduction");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("correction");
        const QString first = u"“起始月份”必须写作 yyyy-MM（例如 2026-12）。"_qs;
        const QString amount = u"“月扣除额”必须是不小于 0 的金额。"_qs;
        const QString base = u"“缴费基数”必须是大于 0 的金额。"_qs;
        QTest::newRow("no item") << true << QStringList{u"月扣除额=2000"_qs, u"起始月份=2026-01"_qs} << Items
                                 << u"扣除项目=子女教育"_qs;
        // The correction to 0 marks the limit: a deduction may be zero, while the "zero base" row
        // below has 0 refused as a contribution base.
        QTest::newRow("negative amount")
            << true << QStringList{u"扣除项目=继续教育"_qs, u"月扣除额=-400"_qs, u"起始月份=2026-01"_qs}
            << amount << u"月扣除额=0"_qs;
        QTest::newRow("no amount") << true << QStringList{u"扣除项目=继续教育"_qs, u"起始月份=2026-01"_qs}
                                   << amount << u"月扣除额=400"_qs;
        QTest::newRow("first month unpadded")
            << true << QStringList{u"扣除项目=住房租金"_qs, u"月扣除额=1500"_qs, u"起始月份=2026-1"_qs}
            << first << u"起始月份=2026-01"_qs;
        QTest::newRow("no first month") << true << QStringList{u"扣除项目=住房租金"_qs, u"月扣除额=1500"_qs}
                                        << first << u"起始月份=2026-01"_qs;
        // The last month is optional, so emptying the cell is enough to put the row right.
        QTest::newRow("last month slashed")
            << true
            << QStringList{u"扣除项目=住房贷款利息"_qs, u"月扣除额=1000"_qs, u"起始月份=2026-01"_qs,
                           u"终止月份=2026/12"_qs}
            << u"“终止月份”必须写作 yyyy-MM（例如 2026-12）或留空。"_qs << u"终止月份="_qs;
        // Correcting 2026-04 to 2026-05, the same as the first month, shows that a deduction may
        // run for a single month.
        QTest::newRow("last before first")
            << true
            << QStringList{u"扣除项目=3岁以下婴幼儿照护"_qs, u"月扣除额=2000"_qs, u"起始月份=2026-05"_qs,
                           u"终止月份=2026-04"_qs}
            << u"“终止月份”不能早于“起始月份”。"_qs << u"终止月份=2026-05"_qs;
        QTest::newRow("month as a date")
            << false << QStringList{u"生效月份=2026-01-01"_qs, u"缴费基数=8000"_qs}
            << u"“生效月份”必须写作 yyyy-MM（例如 2026-12）。"_qs << u"生效月份=2026-01"_qs;
        QTest::newRow("zero base") << false << QStringList{u"生效月份=2026-01"_qs, u"缴费基数=0"_qs} << base
                                   << u"缴费基数=9000"_qs;
        QTest::newRow("no base") << false << QStringList{u"生效月份=2026-01"_qs} << base
                                 << u"缴费基数=9000"_qs;
    }
    void refusals()
    {
        QFETCH(bool, deduction);
        QFETCH(QStringList, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, correction);
        EmployeeDeductions *w = openFor(u"10001"_qs);
        RecordsetGrid *grid = deduction ? w->dgDeductions : w->dgBases;
        QPushButton *add = deduction ? w->cmdAddDeduction : w->cmdAddBase;
        // The count is read from the database at each call, so the same lambda serves before and
        // after the correction.
        auto stored = [&] {
            return (deduction ? StoredDeductions(*m_catalog) : StoredBases(*m_catalog)).size();
        };

        // Nothing is seeded for this employee, so the new row is row 0 in either grid.
        QTest::mouseClick(add, Qt::LeftButton);
        TypeRow(grid, 0, typed);
        // The second 添加 first has to write the pending row. When that is refused no further row is
        // added, so the grid stays at one row and the recordset stays in its adding state.
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{refusal});
        QCOMPARE(stored(), 0);
        QCOMPARE(grid->model()->rowCount(), 1);
        QVERIFY(grid->dataSource()->isAdding());
        for (const QString &cell : typed) {
            const qsizetype split = cell.indexOf(u'=');
            QCOMPARE(Cell(grid, 0, cell.left(split)).data().toString(), cell.mid(split + 1));
        }

        // The correction is typed into the same row, so no row is left and nothing is written
        // before the next 添加.
        TypeRow(grid, 0, {correction});
        QTest::mouseClick(add, Qt::LeftButton);
        // Still the one message from the refusal. Two rows now: the corrected one, which is
        // stored, and the empty one that 添加 could go on to append.
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(stored(), 1);
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    // Closing with a refused row asks: No stays with the row, Yes gives it up.
    void closingWithARefusedRow()
    {
        EmployeeDeductions *w = openFor(u"10001"_qs);
        QTest::mouseClick(w->cmdAddDeduction, Qt::LeftButton);
        // With only the month typed, both item and amount are missing; the item is checked first,
        // so its message is the one that opens the question.
        TypeRow(w->dgDeductions, 0, {u"起始月份=2026-01"_qs});
        m_dialogs.answers.enqueue(Dialogs::No);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        // A window that had closed despite the No would be deleted here, so the next check would
        // catch it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(window(), w);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Items + GiveUp});
        QCOMPARE(m_dialogs.messages.first().buttons, Dialogs::Yes | Dialogs::No);
        QCOMPARE(Cell(w->dgDeductions, 0, u"起始月份"_qs).data().toString(), u"2026-01"_qs);

        m_dialogs.answers.enqueue(Dialogs::Yes);
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window());
        QCOMPARE(StoredDeductions(*m_catalog), QStringList());
        QVERIFY(m_desk->list()->isEnabled());
    }

    // A table that cannot be read leaves its grid empty and says why; a write the database refuses is
    // shown, and the row keeps what was typed.
    void databaseFailures()
    {
        // Renaming the table makes its select fail while the bases can still be read, so exactly
        // one message is expected and the other grid stays usable.
        m_catalog->exec(u"alter table 专项附加扣除 rename to 扣除_away"_qs);
        EmployeeDeductions *w = openFor(u"10001"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY(m_dialogs.messages.first().text.startsWith(u"查询错误"_qs));
        QCOMPARE(w->dgDeductions->model()->rowCount(), 0);
        QVERIFY(!w->cmdAddDeduction->isEnabled());
        m_catalog->exec(u"alter table 扣除_away rename to 专项附加扣除"_qs);

        QTest::mouseClick(w->cmdAddBase, Qt::LeftButton);
        TypeRow(w->dgBases, 0, {u"生效月份=2026-01"_qs, u"缴费基数=8000"_qs});
        // The table disappears after the row has been typed, so the entries themselves are valid
        // and the failure comes from the database.
        m_catalog->exec(u"alter table 员工缴费基数 rename to 基数_away"_qs);
        QTest::mouseClick(w->cmdAddBase, Qt::LeftButton);
        QCOMPARE(m_dialogs.messages.size(), 2);
        QVERIFY(!m_dialogs.messages.last().text.isEmpty());
        QVERIFY(w->dgBases->dataSource()->isAdding());
        QCOMPARE(ShownRow(w->dgBases, 0, BaseFields), (QStringList{u"2026-01"_qs, u"8000"_qs}));
        m_catalog->exec(u"alter table 基数_away rename to 员工缴费基数"_qs);
        // With the table back, the same press writes the kept row without retyping; the message
        // count stays at 2.
        QTest::mouseClick(w->cmdAddBase, Qt::LeftButton);
        QCOMPARE(StoredBases(*m_catalog), QStringList{u"10001|2026-01|8000"_qs});
        QCOMPARE(m_dialogs.messages.size(), 2);
    }

    void onlyAdministratorsEdit_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("editable");
        QTest::newRow("super administrator") << UserLevel::SuperAdministrator << true;
        QTest::newRow("administrator") << UserLevel::Administrator << true;
        QTest::newRow("ordinary user") << UserLevel::OrdinaryUser << false;
        // 7 is none of the three levels above. A level the program doesn't know must get the
        // read-only window rather than the editable one.
        QTest::newRow("no known level") << 7 << false;
    }
    void onlyAdministratorsEdit()
    {
        QFETCH(int, level);
        QFETCH(bool, editable);
        // Both tables get a row, so the delete buttons have something to act on and their state
        // depends on the level alone.
        AddDeduction(*m_catalog, u"10001"_qs, u"子女教育"_qs, "2000", u"2026-01"_qs);
        AddBase(*m_catalog, u"10001"_qs, u"2026-01"_qs, "8000");
        EmployeeDeductions *w = openFor(u"10001"_qs, level);
        for (QPushButton *button :
             {w->cmdAddDeduction, w->cmdDeleteDeduction, w->cmdAddBase, w->cmdDeleteBase})
            QCOMPARE(button->isEnabled(), editable);
        QVERIFY(w->cmdClose->isEnabled());
        QCOMPARE(w->lblReadOnly->isVisibleTo(w), !editable);
        QCOMPARE(w->lblReadOnly->text(), u"只有超级管理员和管理员才能修改专项附加扣除与缴费基数。"_qs);
        for (const auto &[grid, field] :
             {std::pair{w->dgDeductions, u"月扣除额"_qs}, {w->dgBases, u"缴费基数"_qs}}) {
            // The employee's id is his, whatever the level.
            const QModelIndex employee = Cell(grid, 0, u"员工编号"_qs);
            QVERIFY(grid->isColumnHidden(employee.column()));
            // Qt prints this warning when edit can't open an editor. It has to be announced before
            // the call, and the test also fails if an announced warning doesn't come.
            QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
            grid->edit(employee);
            QVERIFY(!grid->indexWidget(employee));
            const QModelIndex cell = Cell(grid, 0, field);
            // For a level that may edit, the editor opens and no warning is printed, so none may
            // be announced.
            if (!editable)
                QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
            grid->edit(cell);
            QCOMPARE(grid->indexWidget(cell) != nullptr, editable);
        }
        QVERIFY(m_dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TstEmployeeDeductions)
#include "tst_employee_deductions.moc"
