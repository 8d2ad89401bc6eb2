// The controls bound to a recordset: the line edit, the grid and its model, the employee-name fill,
// on the engine under test.
#include "Amount.h"
#include "BoundLineEdit.h"
#include "CatalogTest.h"
#include "DatabaseOperations.h"
#include "EmployeeNames.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"
#include "TypeText.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Compared as the whole message when a save finds that the row was changed in the table after the
// recordset read it.
const QString Conflict = u"该记录已被其他用户修改或删除，本次修改未能保存。"_qs;

// A shown, active window holding the controls under test and a plain box to move the focus to.
struct Window {
    // Has to stay declared above elsewhere, whose initialiser takes its address as parent.
    QWidget widget;
    QLineEdit *elsewhere = new QLineEdit(&widget);

    // The layout hands the controls to widget, which deletes them with itself. They must therefore
    // be made with new and not be deleted by the test.
    explicit Window(const QList<QWidget *> &controls)
    {
        auto *layout = new QVBoxLayout(&widget);
        for (QWidget *control : controls)
            layout->addWidget(control);
        layout->addWidget(elsewhere);
        widget.resize(800, 600);
        // show() returns before the window is active, so tests that depend on focus first wait
        // with qWaitForWindowActive.
        widget.show();
    }
};

} // namespace

// Each test opens its recordset into m_rs, binds controls to it and compares what they show with
// the recordset, with the table read through m_catalog, and with the messages collected in
// m_dialogs. Controls are locals or belong to a local Window, so they are gone before cleanup()
// releases the recordset.
class TstBound : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    // Qt Test runs this before each test function and again before each data row, so changes made
    // by one case do not reach the next.
    void init()
    {
        newCatalog();
        // The tests count on these rows and their order: a whole amount, one with a fraction, and
        // a null. The second and third share a name, so that a move between them leaves a bound
        // name unchanged.
        const QList<QVariantList> salaries = {{u"10001"_qs, u"张三"_qs, u"2026-01"_qs, 3000},
                                              {u"10002"_qs, u"李四"_qs, u"2026-01"_qs, 4500.5},
                                              {u"10003"_qs, u"李四"_qs, u"2026-02"_qs, QVariant()}};
        for (const QVariantList &row : salaries)
            m_catalog->exec(
                u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资) values (?, ?, ?, ?)"_qs,
                row);
        // The attendance table gets a single row. The date and integer cases edit it, one of them
        // even its ID.
        m_catalog->exec(u"insert into 员工考勤表 (员工编号, 员工姓名, 所属工资月份, 日期, 惩罚金额) values "
                        u"('10001', '张三', '2026-01', '2026-01-05', 50)"_qs);
    }
    void cleanup()
    {
        // The recordset goes before the catalog it reads from is dropped.
        m_rs.reset();
        dropCatalog();
    }

    void modelShowsEveryRowAndFollowsChanges()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        RecordsetModel model;
        // Attached before the recordset is set, so the tester also watches the binding itself.
        // Being declared after the model, it is destroyed first.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecordset(&rs);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), rs.fieldCount());
        const int salary = rs.fieldIndex(u"基本工资"_qs);
        QCOMPARE(model.headerData(salary, Qt::Horizontal).toString(), u"基本工资"_qs);
        // Amounts show without padding zeros, and a null, as in the third row, shows as empty
        // text.
        QCOMPARE(model.index(1, salary).data().toString(), u"4500.5"_qs);
        QCOMPARE(model.index(2, salary).data().toString(), QString());
        QCOMPARE(model.index(0, rs.fieldIndex(u"员工姓名"_qs)).data().toString(), u"张三"_qs);

        // Created after the binding, so filling the model is not counted. The single signal
        // expected below covers AddNew and setValue together: the new row has to arrive as an
        // insertion, not as changed data.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        rs.AddNew();
        QCOMPARE(model.rowCount(), 4);
        rs.setValue(u"员工姓名"_qs, u"王五"_qs);
        QCOMPARE(changed.count(), 1);
        rs.Update();
        QCOMPARE(model.index(3, rs.fieldIndex(u"员工姓名"_qs)).data().toString(), u"王五"_qs);
        QVERIFY(
            !model.index(3, rs.fieldIndex(u"ID"_qs)).data().toString().isEmpty()); // the key the table gave
        // Four rows less the first leave three, and the rest move up: 10002 is now at index 0.
        rs.MoveFirst();
        rs.Delete();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0, rs.fieldIndex(u"员工编号"_qs)).data().toString(), u"10002"_qs);
        rs.AddNew();
        rs.CancelUpdate(); // a row being added disappears
        QCOMPARE(model.rowCount(), 3);

        model.setRecordset(&rs); // bound again: shows the same rows
        QCOMPARE(model.rowCount(), 3);
        // Closing the recordset unbinds the model as well: it drops to no rows and no longer
        // points at the recordset.
        rs.Close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.recordset(), nullptr);
    }

    // Rows whose keys come in later join the model at its end; a row deleted elsewhere before it was
    // fetched is headed as gone.
    void modelTakesRowsAsTheyCome()
    {
        QSqlDatabase db = m_catalog->db();
        // The 300 inserts are committed together, before the recordset is opened and reads its
        // keys.
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(u"insert into 工资表 (员工编号, 所属工资月份) values (?, '2026-03')"_qs);
        for (int i = 0; i < 300; ++i) {
            // Gives 20000 to 20299. All numbers have five digits, so ordering them as text is the
            // same as ordering them as numbers, and the three rows of init() come first.
            insert.addBindValue(QString::number(20000 + i));
            insert.exec();
        }
        db.commit();
        // Small pages keep most rows unfetched, which the deleted row below depends on. The
        // setting is static and shared by all recordsets, so it is put back right after opening.
        Recordset::setPaging(5, 2);
        // Opened here and not through open(), because this test needs the keys read in the
        // background.
        m_rs = Recordset::open(OpenConnection(), u"select * from 工资表 order by 员工编号"_qs, {},
                               Recordset::Reading::InBackground);
        Recordset::setPaging(Recordset::DefaultPageRows, Recordset::DefaultKeptPages);
        RecordsetModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecordset(m_rs.get());
        // How many keys have arrived by now is not fixed, so the model is compared with the
        // recordset's own count and not with a number.
        QCOMPARE(model.rowCount(), m_rs->knownRows());
        // Asking for the count yields the full total, 3 + 300, and by the time it returns the
        // model must have taken in the late rows too.
        QCOMPARE(m_rs->RecordCount(), 303);
        QCOMPARE(model.rowCount(), 303);
        const int number = m_rs->fieldIndex(u"员工编号"_qs);
        // The last index is 3 + 299 = 302, the row numbered 20299.
        QCOMPARE(model.index(302, number).data().toString(), u"20299"_qs);

        // Deleted straight in the table, so the recordset still holds the row's key and finds out
        // only when it fetches the row.
        m_catalog->exec(u"delete from 工资表 where 员工编号 = '20100'"_qs);
        const int gone = 103; // after the three rows of init()
        // The order of these checks matters. The header still gives the plain number 104 because
        // the row has not been fetched; asking for its data fetches it, and only then does the
        // header say it is gone.
        QCOMPARE(model.headerData(gone, Qt::Vertical).toString(), QString::number(gone + 1));
        QCOMPARE(model.index(gone, number).data().toString(), QString());
        QCOMPARE(model.headerData(gone, Qt::Vertical).toString(), RowGoneText);
        // The lost row keeps its place, so the rows after it do not shift: index 104 still shows
        // 20101.
        QCOMPARE(model.index(gone + 1, number).data().toString(), u"20101"_qs);
    }

    void boxShowsTheCurrentRow()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        BoundLineEdit box;
        box.setDataField(u"基本工资"_qs);
        box.setDataSource(&rs);
        QCOMPARE(box.dataField(), u"基本工资"_qs);
        QCOMPARE(box.text(), u"3000"_qs);
        rs.MoveNext();
        QCOMPARE(box.text(), u"4500.5"_qs);
        // Not saved yet: the box follows the pending value, and CancelUpdate brings back the
        // stored 4500.5.
        rs.setValue(u"基本工资"_qs, Amount::parse(u"5200.75")->toVariant());
        QCOMPARE(box.text(), u"5200.75"_qs);
        rs.CancelUpdate();
        QCOMPARE(box.text(), u"4500.5"_qs);
        // A row being added has no pay, so the box empties. Cancelling returns to the row that was
        // current before, not to the first one.
        rs.AddNew();
        QCOMPARE(box.text(), QString());
        rs.CancelUpdate();
        QCOMPARE(box.text(), u"4500.5"_qs);
        // Delete does not step to a neighbouring row. The box stays empty until a move makes a row
        // current again.
        rs.Delete();
        QCOMPARE(box.text(), QString()); // the row went: there is no current row
        rs.MoveFirst();
        QCOMPARE(box.text(), u"3000"_qs);
        rs.Close();
        QCOMPARE(box.text(), QString());
        QCOMPARE(box.dataSource(), nullptr);
    }

    // Change answers only a text that really changed, so that code answering it by writing the
    // same values again comes to rest.
    void changeIsRaisedOnlyForANewText()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        BoundLineEdit name;
        name.setDataField(u"员工姓名"_qs);
        name.setDataSource(&rs);
        // Watches from after the binding, so the first fill of the box is not counted.
        QSignalSpy changes(&name, &BoundLineEdit::Change);
        rs.MoveNext(); // 张三 → 李四
        QCOMPARE(changes.count(), 1);
        rs.MoveNext(); // 李四 → 李四
        QCOMPARE(changes.count(), 1);
        // Neither writing the same value to the field nor setting the same text in the box may
        // raise Change.
        rs.setValue(u"员工姓名"_qs, u"李四"_qs);
        name.setText(u"李四"_qs);
        QCOMPARE(changes.count(), 1);
        rs.setValue(u"员工姓名"_qs, u"李思"_qs);
        QCOMPARE(changes.count(), 2);
        TypeText(&name, u"远"_qs);
        QCOMPARE(name.text(), u"李思远"_qs);
        QCOMPARE(changes.count(), 3);
        name.selectAll();
        TypeText(&name, u"李思远"_qs); // typed over with the same text
        QCOMPARE(changes.count(), 3);
        QVERIFY(name.commit());
        QCOMPARE(changes.count(), 3); // the field now holds what the box shows

        // A box showing "3000" does not change when the field gets the same amount in another form.
        BoundLineEdit salary;
        salary.setDataField(u"基本工资"_qs);
        salary.setDataSource(&rs);
        rs.MoveFirst();
        // Created after the move, which itself changes the box from empty on the third row to
        // 3000.
        QSignalSpy salaryChanges(&salary, &BoundLineEdit::Change);
        rs.setValue(u"基本工资"_qs, Amount::parse(u"3000.0000")->toVariant());
        QCOMPARE(salaryChanges.count(), 0);
    }

    // As the salary window does: every Change recomputes a field from another and writes it back.
    void calculationOnChangeComesToRest()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        BoundLineEdit salary;
        BoundLineEdit gross;
        salary.setDataField(u"基本工资"_qs);
        gross.setDataField(u"应发工资"_qs);
        int runs = 0;
        auto calculate = [&] {
            // Stops the recursion if the boxes keep answering each other. QVERIFY returns only
            // from the lambda, which is enough, as nothing is written after that.
            QVERIFY(++runs < 20);
            // A null basic pay gives no amount, and the gross pay is then written as null, not as
            // zero.
            const std::optional<Amount> base = Amount::fromVariant(rs.value(u"基本工资"_qs));
            rs.setValue(u"应发工资"_qs,
                        Amount::toVariant(base ? std::optional(*base + *base) : std::nullopt));
        };
        // Connected before the boxes are bound, so that the first fill already calculates. On the
        // first row, salary shows 3000 and 6000 is written; gross then shows 6000, raises Change
        // and writes 6000 again. Its text stays the same, so no further Change follows.
        connect(&salary, &BoundLineEdit::Change, &rs, calculate);
        connect(&gross, &BoundLineEdit::Change, &rs, calculate);
        salary.setDataSource(&rs);
        gross.setDataSource(&rs);
        QCOMPARE(gross.text(), u"6000"_qs);
        rs.MoveNext();
        QCOMPARE(gross.text(), u"9001"_qs);
        rs.MoveNext();
        QCOMPARE(gross.text(), QString()); // no basic pay: no gross pay
        QVERIFY(runs > 0);
    }

    // "how" picks the way the text leaves the box: moving the focus, pressing Enter, or calling
    // commit(). "stored" is the text expected in the field, the box and the table alike.
    void typedTextReachesTheField_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("stored");
        QTest::newRow("chinese name, focus out")
            << u"工资表"_qs << u"员工姓名"_qs << u"欧阳修远"_qs << u"focus"_qs << u"欧阳修远"_qs;
        QTest::newRow("latin month, enter")
            << u"工资表"_qs << u"所属工资月份"_qs << u"2026-03"_qs << u"enter"_qs << u"2026-03"_qs;
        // The surrounding spaces are dropped, while the three decimals are kept.
        QTest::newRow("amount, commit")
            << u"工资表"_qs << u"基本工资"_qs << u" 4200.125 "_qs << u"commit"_qs << u"4200.125"_qs;
        QTest::newRow("amount emptied")
            << u"工资表"_qs << u"基本工资"_qs << QString() << u"focus"_qs << QString();
        // A month without its leading zero is accepted and comes back in the full form.
        QTest::newRow("date") << u"员工考勤表"_qs << u"日期"_qs << u"2026-2-28"_qs << u"focus"_qs
                              << u"2026-02-28"_qs;
        QTest::newRow("date emptied")
            << u"员工考勤表"_qs << u"日期"_qs << QString() << u"commit"_qs << QString();
        QTest::newRow("integer") << u"员工考勤表"_qs << u"ID"_qs << u"20001"_qs << u"enter"_qs << u"20001"_qs;
    }
    void typedTextReachesTheField()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, stored);
        Recordset &rs = open(u"select * from "_qs + table + u" order by ID"_qs);
        auto *box = new BoundLineEdit;
        box->setDataField(column);
        box->setDataSource(&rs);
        Window window({box});
        // Without an active window the focus change below would not be delivered to the box.
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));

        box->clear();
        TypeText(box, typed);
        // Typing alone leaves the recordset untouched; the write comes with the focus change,
        // Enter or commit().
        QVERIFY(!rs.isChanged());
        if (how == u"focus")
            window.elsewhere->setFocus();
        else if (how == u"enter")
            QTest::keyClick(box, Qt::Key_Return);
        else
            QVERIFY(box->commit());
        QCOMPARE(FieldText(rs.value(column), rs.fieldKind(rs.fieldIndex(column))), stored);
        // The box takes over the stored form: after "2026-2-28" it shows "2026-02-28".
        QCOMPARE(box->text(), stored);
        rs.Update();
        // Reads the first row by ID from the table itself. This still finds the edited row when
        // its ID became 20001, because the attendance table has only that row.
        const QVariant saved =
            m_catalog->scalar(u"select "_qs + column + u" from "_qs + table + u" order by ID"_qs);
        QCOMPARE(FieldText(saved, rs.fieldKind(rs.fieldIndex(column))), stored);
        QCOMPARE(m_dialogs.messages.size(), 0);
    }

    void textTheColumnCannotTakeIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        const QString number = u"请输入数字。"_qs;
        // The bounds are those of a signed 64-bit integer counting ten-thousandths.
        const QString amountRange = u"金额超出范围（-922337203685477.5808 至 922337203685477.5807）。"_qs;
        QTest::newRow("letters in an amount") << u"工资表"_qs << u"基本工资"_qs << u"abc"_qs << number;
        QTest::newRow("two points") << u"工资表"_qs << u"基本工资"_qs << u"1.2.3"_qs << number;
        QTest::newRow("chinese in an amount") << u"工资表"_qs << u"实发工资"_qs << u"三千"_qs << number;
        // This does read as a number, so the refusal must name the range and not ask for a number.
        QTest::newRow("exponent beyond the type")
            << u"工资表"_qs << u"基本工资"_qs << u"1e30"_qs << amountRange;
        QTest::newRow("digits beyond the type")
            << u"工资表"_qs << u"基本工资"_qs << u"99999999999999999999"_qs << amountRange;
        // February 2026 has 28 days. A well-formed but impossible date gets the same reason as
        // text that is no date at all.
        QTest::newRow("impossible date") << u"员工考勤表"_qs << u"日期"_qs << u"2026-02-30"_qs
                                         << u"请输入存在的日期，格式为 yyyy-MM-dd。"_qs;
        QTest::newRow("not a date") << u"员工考勤表"_qs << u"日期"_qs << u"明天"_qs
                                    << u"请输入存在的日期，格式为 yyyy-MM-dd。"_qs;
        QTest::newRow("letters in an integer") << u"工资表"_qs << u"ID"_qs << u"abc"_qs << u"请输入整数。"_qs;
        // A fraction is refused, not rounded to 1 or 2.
        QTest::newRow("fraction in an integer")
            << u"工资表"_qs << u"ID"_qs << u"1.5"_qs << u"请输入整数。"_qs;
        QTest::newRow("integer beyond the type") << u"工资表"_qs << u"ID"_qs << u"3000000000"_qs
                                                 << u"整数超出范围（-2147483648 至 2147483647）。"_qs;
        // The message quotes the start of a long text, so that its box still fits on the screen.
        QTest::newRow("a page pasted into an amount")
            << u"工资表"_qs << u"基本工资"_qs << QString(10000, u'x') << number;
    }
    void textTheColumnCannotTakeIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        Recordset &rs = open(u"select * from "_qs + table + u" order by ID"_qs);
        // Taken before any typing, to show later that neither the field nor the table has changed.
        const QVariant before = rs.value(column);
        auto *box = new BoundLineEdit;
        box->setDataField(column);
        box->setDataSource(&rs);
        Window window({box});
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));

        box->clear();
        TypeText(box, typed);
        window.elsewhere->setFocus();
        // Up to 40 characters are quoted whole. The pasted 10000 become 40 and an ellipsis.
        const QString quoted = typed.size() > 40 ? typed.left(40) + u'…' : typed;
        // Comparing the whole list also proves that leaving the box gave exactly one message.
        QCOMPARE(m_dialogs.messageTexts(),
                 QStringList{u"“%1”不能取值“%2”：%3"_qs.arg(column, quoted, reason)});
        QCOMPARE(m_dialogs.messages.first().icon, Dialogs::Icon::Exclamation);
        QVERIFY(!box->commit());      // a save asking again is stopped again
        QCOMPARE(box->text(), typed); // kept for correcting
        QVERIFY(!rs.isChanged());
        QCOMPARE(rs.value(column), before);
        // A refused text must leave nothing pending, so this save has to keep the table's value as
        // it was.
        rs.UpdateBatch();
        QCOMPARE(
            FieldText(m_catalog->scalar(u"select "_qs + column + u" from "_qs + table + u" order by ID"_qs),
                      rs.fieldKind(rs.fieldIndex(column))),
            FieldText(before, rs.fieldKind(rs.fieldIndex(column))));
    }

    // The recordset's own refusal is shown as its description.
    void writeTheRecordsetRefusesIsShown_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("message");
        // Selecting a single column makes the recordset read-only.
        QTest::newRow("read-only") << u"select 员工姓名 from 工资表"_qs
                                   << u"此记录集只能读取，不能修改：它不是一张表的全部列。"_qs;
        // No row matches, so the box is bound with no current row. It still accepts typing, and
        // the refusal comes with commit().
        QTest::newRow("no current row")
            << u"select * from 工资表 where ID < 0"_qs
            << u"BOF 或 EOF 中有一个是“真”，或者当前记录已被删除，所需的操作要求一个当前的记录。"_qs;
    }
    void writeTheRecordsetRefusesIsShown()
    {
        QFETCH(QString, statement);
        QFETCH(QString, message);
        Recordset &rs = open(statement);
        BoundLineEdit box;
        box.setDataField(u"员工姓名"_qs);
        box.setDataSource(&rs);
        TypeText(&box, u"赵六"_qs);
        QVERIFY(!box.commit());
        // The recordset's text stands alone here, without the column and value that the box puts
        // around its own refusals.
        QCOMPARE(m_dialogs.messageTexts(), QStringList{message});
    }

    void gridRowIsTheRecordsetRow()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        auto *grid = new RecordsetGrid;
        QAbstractItemModelTester tester(grid->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->setDataSource(&rs);
        Window window({grid});
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));
        QCOMPARE(grid->dataSource(), &rs);
        QCOMPARE(grid->currentIndex().row(), 0);

        // The recordset leads here: the grid's current row and its selection follow each move,
        // including to the added row at index 3 and back to 2.
        rs.MoveLast();
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(grid->selectionModel()->isRowSelected(2, {}));
        rs.AddNew();
        QCOMPARE(grid->currentIndex().row(), 3);
        rs.CancelUpdate();
        QCOMPARE(grid->currentIndex().row(), 2);

        // A pick in the grid moves the recordset, which saves the row it leaves.
        rs.setValue(u"员工姓名"_qs, u"王五"_qs);
        // Row 2 still has its new name pending. The pick has to save it before moving on, which
        // the read from the table confirms.
        click(grid, 0);
        QCOMPARE(rs.currentRow(), 0);
        QCOMPARE(m_catalog->scalar(u"select 员工姓名 from 工资表 where 员工编号 = '10003'"_qs).toString(),
                 u"王五"_qs);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(rs.currentRow(), 1);
        const QHeaderView *rows = grid->verticalHeader();
        // A click on a row's header must move the recordset like a click on a cell. The point is
        // the middle of the third header section, in viewport coordinates.
        QTest::mouseClick(
            rows->viewport(), Qt::LeftButton, {},
            QPoint(rows->width() / 2, rows->sectionViewportPosition(2) + rows->sectionSize(2) / 2));
        QCOMPARE(rs.currentRow(), 2);

        // A save refused by the table: the message, and the grid back on the recordset's row.
        rs.setValue(u"员工姓名"_qs, u"赵六"_qs);
        // Changes the same row behind the recordset while its own edit is pending, so the save
        // that the next click causes must find the conflict.
        m_catalog->exec(u"update 工资表 set 员工姓名 = '别人改的' where 员工编号 = '10003'"_qs);
        click(grid, 0);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{Conflict});
        QCOMPARE(rs.currentRow(), 2);
        // The click had picked row 0 in the grid, so the grid has to be set back, or it would show
        // another row than the one being edited.
        QCOMPARE(grid->currentIndex().row(), 2);

        rs.Close();
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(grid->dataSource(), nullptr);
    }

    // Keys read in the background that stop short after the rows show: the grid showing them tells the
    // user, once each time; a grid showing other rows does not.
    void gridTellsRowsThatCouldNotAllBeRead()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        RecordsetGrid grid;
        grid.setDataSource(&rs);
        const QString told = u"读取记录时出错，只读到了 3 条记录：连接已断开"_qs;
        // The test raises the signal itself, so no connection has to break.
        emit rs.readingFailed(told);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{told});
        QCOMPARE(m_dialogs.messages.first().icon, Dialogs::Icon::None);
        // Unbinding must also end the grid's interest in the signal: the second emit adds no
        // message.
        grid.setDataSource(nullptr);
        emit rs.readingFailed(told);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{told});
    }

    void gridEditsGoThroughTheCheck()
    {
        Recordset &rs = open(u"select * from 工资表 order by ID"_qs);
        auto *grid = new RecordsetGrid;
        grid->setDataSource(&rs);
        const int name = rs.fieldIndex(u"员工姓名"_qs);
        const int salary = rs.fieldIndex(u"基本工资"_qs);
        QList<int> asked;
        // Returning false keeps the editor from opening. Every request is recorded, so the test
        // can see that the hook was asked and for which column.
        grid->beforeEdit = [&](int column) {
            asked << column;
            return column != name;
        };
        Window window({grid});
        QVERIFY(QTest::qWaitForWindowActive(&window.widget));

        // Qt prints this warning when edit() opens no editor. Announcing it keeps the output quiet
        // and fails the test if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        grid->edit(grid->model()->index(0, name));
        QCOMPARE(grid->indexWidget(grid->model()->index(0, name)), nullptr);
        QCOMPARE(asked, QList<int>{name});

        // The refused text comes first, then a good one in the same cell: the refusal must give
        // one message and not stop the next edit.
        for (const QString &typed : {u"abc"_qs, u"3100"_qs}) {
            grid->edit(grid->model()->index(0, salary));
            auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(0, salary)));
            QVERIFY(editor);
            editor->clear();
            TypeText(editor, typed);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents(); // the delegate commits and closes its editor queued
        }
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"“基本工资”不能取值“abc”：请输入数字。"_qs});
        QCOMPARE(FieldText(rs.value(salary), ColumnKind::Amount), u"3100"_qs);
        QCOMPARE(grid->model()->index(0, salary).data().toString(), u"3100"_qs);
        // Only the current row can be written: any other would need a move.
        QVERIFY(!grid->model()->setData(grid->model()->index(1, salary), u"1"_qs));
    }

    void employeeNamesFillTheCombo_data()
    {
        QTest::addColumn<QVariantList>("names");
        QTest::addColumn<QStringList>("listed");
        // Chinese and Latin names are mixed so that sorting them again in the program would show.
        QTest::newRow("in the server's order") << QVariantList{u"王芳"_qs, u"Anna"_qs, u"李四"_qs}
                                               << QStringList{u"王芳"_qs, u"Anna"_qs, u"李四"_qs};
        QTest::newRow("one without a name")
            << QVariantList{u"王芳"_qs, QVariant()} << QStringList{u"王芳"_qs};
        QTest::newRow("empty table") << QVariantList{} << QStringList{};
    }
    void employeeNamesFillTheCombo()
    {
        QFETCH(QVariantList, names);
        QFETCH(QStringList, listed);
        for (int i = 0; i < names.size(); ++i)
            m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, ?)"_qs,
                            {QString::number(10001 + i), names[i]});
        QComboBox combo;
        combo.setEditable(true);
        // An old item and an old edit text are put in first; filling has to remove both, even when
        // the table is empty.
        combo.addItem(u"旧的"_qs);
        combo.setEditText(u"Combo1"_qs);
        FillEmployeeNames(&combo);
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        QCOMPARE(items, listed);
        QCOMPARE(combo.currentIndex(), listed.isEmpty() ? -1 : 0);
        // value(0) gives an empty string for an empty list, so this line also covers the empty
        // table.
        QCOMPARE(combo.currentText(), listed.value(0));
    }

private:
    // The reference is valid only until the next call or cleanup(), as both replace or release
    // what m_rs owns.
    Recordset &open(const QString &statement)
    {
        QString message;
        m_rs = SelectRecordset(statement, {}, message);
        // A QVERIFY cannot be used in a function that returns a value, and there is no recordset
        // to return a reference to, so the run ends here with the reason.
        if (!m_rs)
            qFatal("%s", qPrintable(message));
        return *m_rs;
    }
    static void click(RecordsetGrid *grid, int row)
    {
        // visualRect() is in viewport coordinates, which is why the click goes to the viewport and
        // not to the grid. The cell has to be scrolled into view.
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // The sole owner of the recordset under test; the controls only point to it.
    std::unique_ptr<Recordset> m_rs;
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it.
QTEST_MAIN(TstBound)
#include "tst_bound.moc"
