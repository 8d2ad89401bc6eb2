// The recordset every window works through, on the engine under test, with a second connection
// standing for another copy of the program.
#include "Amount.h"
#include "CatalogTest.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "Recordset.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QString Conflict = u"该记录已被其他用户修改或删除，本次修改未能保存。"_qs;

QStringList departmentNames(const TestCatalog &catalog)
{
    QSqlQuery q(catalog.db());
    q.exec(u"select 部门名称 from 部门表 order by 部门编号"_qs);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

class TstRecordset : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init()
    {
        newCatalog();
        for (const auto &[code, name] :
             {std::pair{u"01"_qs, u"办公室"_qs}, {u"02"_qs, u"财务部"_qs}, {u"03"_qs, u"人事部"_qs}})
            m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称, 部门主管) values (?, ?, ?)"_qs,
                            {code, name, u"王芳"_qs});
    }
    void cleanup() { dropCatalog(); }

    std::unique_ptr<Recordset> departments()
    {
        return Recordset::open(OpenConnection(), u"select * from 部门表 order by 部门编号"_qs, {});
    }

    void countsPositionsAndEnds()
    {
        auto rs = departments();
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(rs->fieldCount(), 4);
        QCOMPARE(rs->fieldName(1), u"部门名称"_qs);
        QCOMPARE(rs->fieldName(3), u"ID"_qs); // PostgreSQL's folded "id" shows as the catalog spells it
        QCOMPARE(rs->fieldIndex(u"id"_qs), 3);
        QCOMPARE(rs->AbsolutePosition(), 1);
        QVERIFY(!rs->isBOF() && !rs->isEOF());
        rs->MoveLast();
        QCOMPARE(rs->value(1).toString(), u"人事部"_qs);
        rs->MoveNext();
        QVERIFY(rs->isEOF());
        QCOMPARE(rs->AbsolutePosition(), Recordset::PositionEOF);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->value(0));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->MoveNext());
        rs->MoveFirst();
        rs->MovePrevious();
        QVERIFY(rs->isBOF() && !rs->isEOF());
        QCOMPARE(rs->AbsolutePosition(), Recordset::PositionBOF);
        rs->MoveNext(); // from before the first row onto it
        QCOMPARE(rs->AbsolutePosition(), 1);

        auto empty = Recordset::open(OpenConnection(), u"select * from 工资表"_qs, {});
        QCOMPARE(empty->RecordCount(), 0);
        QVERIFY(empty->isBOF() && empty->isEOF());
        QVERIFY_THROWS_EXCEPTION(DbError, empty->MoveFirst());
        QVERIFY_THROWS_EXCEPTION(DbError, empty->MoveLast());
    }

    void bookmarksSurviveOtherRowsGoing()
    {
        auto rs = departments();
        rs->MoveLast();
        const Recordset::Bookmark last = rs->bookmark();
        rs->MoveFirst();
        rs->Delete();
        rs->MoveNext();
        QCOMPARE(rs->value(1).toString(), u"财务部"_qs);
        rs->setBookmark(last);
        QCOMPARE(rs->value(1).toString(), u"人事部"_qs);
        QCOMPARE(rs->AbsolutePosition(), 2);
    }

    // Writing a field starts an edit; moving off, Update and UpdateBatch each write it at once.
    void changesAreWrittenAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("move off") << u"move"_qs;
        QTest::newRow("update") << u"update"_qs;
        QTest::newRow("update batch") << u"batch"_qs;
        QTest::newRow("bookmark") << u"bookmark"_qs;
    }
    void changesAreWrittenAtOnce()
    {
        QFETCH(QString, how);
        auto rs = departments();
        rs->MoveLast();
        const Recordset::Bookmark last = rs->bookmark();
        rs->MoveFirst();
        rs->setValue(u"部门名称"_qs, u"总经理办公室"_qs);
        QVERIFY(rs->isChanged());
        QCOMPARE(departmentNames(*m_catalog).first(), u"办公室"_qs);
        if (how == u"move")
            rs->MoveNext();
        else if (how == u"update")
            rs->Update();
        else if (how == u"batch")
            rs->UpdateBatch();
        else
            rs->setBookmark(last);
        QCOMPARE(departmentNames(*m_catalog).first(), u"总经理办公室"_qs);
        QVERIFY(!rs->isChanged());
        rs->UpdateBatch(); // nothing pending: nothing happens
    }

    void insertCarriesTheGeneratedKey()
    {
        auto rs = departments();
        rs->AddNew();
        QVERIFY(rs->isAdding());
        QCOMPARE(rs->RecordCount(), 4);
        rs->setValue(0, u"04"_qs);
        rs->setValue(1, u"技术部"_qs);
        rs->Update();
        const QVariant key = rs->value(u"ID"_qs);
        QVERIFY(!key.isNull());
        QCOMPARE(m_catalog->scalar(u"select 部门名称 from 部门表 where ID = ?"_qs, {key}).toString(),
                 u"技术部"_qs);
        QVERIFY(rs->value(2).isNull()); // untouched: the database's default

        rs->setValue(2, u"李强"_qs); // the same row changes and goes again at once
        rs->Update();
        QCOMPARE(m_catalog->scalar(u"select 部门主管 from 部门表 where ID = ?"_qs, {key}).toString(),
                 u"李强"_qs);
        rs->Delete();
        QCOMPARE(m_catalog->scalar(u"select count(*) from 部门表"_qs).toInt(), 3);
    }

    // A salary record's ID can be typed, into a new record or over a stored one's: the IDs the
    // database generates afterwards go on past it.
    void typedKeysAreNeverGeneratedAgain()
    {
        auto rs = Recordset::open(OpenConnection(), u"select * from 工资表"_qs, {});
        const auto add = [&](const QVariant &id) {
            rs->AddNew();
            if (id.isValid())
                rs->setValue(u"ID"_qs, id);
            rs->setValue(u"所属工资月份"_qs, u"2026-01"_qs);
            rs->Update();
            return rs->value(u"ID"_qs).toLongLong();
        };
        const qlonglong first = add({});
        QCOMPARE(add(first + 1), first + 1); // the very ID the database would have given next
        const qlonglong second = add({});
        QVERIFY(second > first + 1);
        rs->setValue(u"ID"_qs, second + 1);
        rs->Update();
        QVERIFY(add({}) > second + 1);
        QCOMPARE(m_catalog->scalar(u"select count(distinct ID) from 工资表"_qs).toInt(), 4);
    }

    void cancelDropsTheChange()
    {
        auto rs = departments();
        rs->MoveNext();
        rs->setValue(1, u"改名"_qs);
        rs->CancelUpdate();
        QCOMPARE(rs->value(1).toString(), u"财务部"_qs);
        rs->AddNew();
        rs->setValue(1, u"新部门"_qs);
        rs->CancelUpdate();
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(rs->value(1).toString(), u"财务部"_qs); // back on the row current before the add
        QCOMPARE(departmentNames(*m_catalog), (QStringList{u"办公室"_qs, u"财务部"_qs, u"人事部"_qs}));

        // A new row nobody typed into is dropped when left, not stored empty.
        rs->AddNew();
        rs->MoveFirst();
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 部门表"_qs).toInt(), 3);
    }

    void deleteLeavesTheRowCurrentUntilAMove()
    {
        auto rs = departments();
        rs->MoveNext();
        rs->Delete();
        QCOMPARE(rs->RecordCount(), 2);
        QVERIFY(!rs->isBOF() && !rs->isEOF());
        QVERIFY(!rs->hasCurrentRow());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->value(0));
        rs->MoveNext();
        QCOMPARE(rs->value(1).toString(), u"人事部"_qs);
        QCOMPARE(departmentNames(*m_catalog), (QStringList{u"办公室"_qs, u"人事部"_qs}));

        // The only row: deleted, then MoveNext reaches the end of an empty recordset.
        auto one =
            Recordset::open(OpenConnection(), u"select * from 部门表 where 部门编号 = ?"_qs, {u"01"_qs});
        one->Delete();
        one->MoveNext();
        QVERIFY(one->isEOF() && one->isBOF());
        QVERIFY_THROWS_EXCEPTION(DbError, one->MoveLast());
    }

    // Two copies of the program hold the same row; the second save must not overwrite the first.
    void conflictsKeepWhatWasTyped_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("changed elsewhere")
            << u"update 部门表 set 部门名称 = '别人改的' where 部门编号 = '01'"_qs;
        QTest::newRow("deleted elsewhere") << u"delete from 部门表 where 部门编号 = '01'"_qs;
    }
    void conflictsKeepWhatWasTyped()
    {
        QFETCH(QString, elsewhere);
        auto mine = departments();
        m_catalog->exec(elsewhere);
        mine->setValue(1, u"我改的"_qs);
        try {
            mine->Update();
            QFAIL("the conflict went unnoticed");
        } catch (const DbError &error) {
            QCOMPARE(error.description(), Conflict);
        }
        QVERIFY(mine->isChanged());
        QCOMPARE(mine->value(1).toString(), u"我改的"_qs);
        QVERIFY(!departmentNames(*m_catalog).contains(u"我改的"_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, mine->MoveNext()); // leaving the row tries to save it again
        QCOMPARE(mine->AbsolutePosition(), 1);
    }

    // The owner's rule refuses a row as the database would: nothing written, the change kept, and
    // every way of writing the row asks it.
    void rowCheckRefusesTheWrite()
    {
        auto mine = departments();
        QList<int> asked;
        mine->setRowCheck([&asked](const Recordset &rows, int row) {
            asked << row;
            return rows.valueAt(row, 1).toString().isEmpty() ? u"“部门名称”不能为空。"_qs : QString();
        });
        mine->setValue(1, QString());
        QVERIFY_THROWS_EXCEPTION(DbError, mine->Update());
        QVERIFY_THROWS_EXCEPTION(DbError, mine->MoveNext());
        QVERIFY_THROWS_EXCEPTION(DbError, mine->AddNew());
        try {
            mine->UpdateBatch();
            QFAIL("the rule was not asked");
        } catch (const DbError &error) {
            QCOMPARE(error.description(), u"“部门名称”不能为空。"_qs);
        }
        QCOMPARE(asked, (QList<int>{0, 0, 0, 0}));
        QVERIFY(mine->isChanged());
        QCOMPARE(mine->AbsolutePosition(), 1);
        QCOMPARE(departmentNames(*m_catalog).first(), u"办公室"_qs);

        mine->setValue(1, u"总经办"_qs);
        mine->MoveNext();
        QCOMPARE(departmentNames(*m_catalog).first(), u"总经办"_qs);
        mine->MoveNext(); // an unchanged row is not asked
        QCOMPARE(asked.size(), 5);
    }

    void changesToOtherColumnsDoNotConflict()
    {
        auto mine = departments();
        m_catalog->exec(u"update 部门表 set 部门主管 = '赵六' where 部门编号 = '01'"_qs);
        mine->setValue(1, u"我改的"_qs);
        mine->Update();
        QCOMPARE(mine->value(2).toString(), u"赵六"_qs); // the row now shows what the table holds
        QCOMPARE(departmentNames(*m_catalog).first(), u"我改的"_qs);
    }

    // Writing a field starts the row's edit even with the value it holds, for what acts on
    // WillChangeRecord; the save leaves that field out, so a change made elsewhere stays.
    void writingTheSameValueStartsAnEdit()
    {
        auto rs = departments();
        QStringList reasons;
        connect(rs.get(), &Recordset::WillChangeRecord, this,
                [&](Recordset::ChangeReason reason) { reasons << QVariant::fromValue(reason).toString(); });
        m_catalog->exec(u"update 部门表 set 部门名称 = '别人改的' where 部门编号 = '01'"_qs);
        rs->setValue(1, u"办公室"_qs);
        QVERIFY(rs->isChanged());
        QCOMPARE(reasons, QStringList{u"FirstChange"_qs});
        rs->MoveNext();
        QCOMPARE(reasons, (QStringList{u"FirstChange"_qs, u"Update"_qs}));
        QCOMPARE(departmentNames(*m_catalog).first(), u"别人改的"_qs);
        QCOMPARE(rs->AbsolutePosition(), 2);
    }

    // A row being edited that the program itself wrote meanwhile (its pay, recalculated as it was
    // saved) is read anew: what the table already holds as the edit would write it is no conflict;
    // an edited column the table holds otherwise still is.
    void refreshOfARowBeingEdited_data()
    {
        QTest::addColumn<QString>("written");  // into the table between the edit and the refresh
        QTest::addColumn<QString>("refusal");  // of the save that follows; empty: saved
        QTest::addColumn<QString>("taxAfter"); // stored after the save
        QTest::addColumn<QString>("basicShown");
        QTest::newRow("the edit's own value") << u"代缴税款 = 93"_qs << QString() << u"93"_qs << u"10000"_qs;
        QTest::newRow("another column") << u"基本工资 = 12000"_qs << QString() << u"93"_qs << u"12000"_qs;
        QTest::newRow("the edited column otherwise")
            << u"代缴税款 = 94"_qs << Conflict << u"94"_qs << u"10000"_qs;
    }
    void refreshOfARowBeingEdited()
    {
        QFETCH(QString, written);
        QFETCH(QString, refusal);
        QFETCH(QString, taxAfter);
        QFETCH(QString, basicShown);
        m_catalog->exec(
            u"insert into 工资表 (员工编号, 所属工资月份, 基本工资, 代缴税款) values ('10001', '2026-03', 10000, 1225)"_qs);
        auto rs = Recordset::open(OpenConnection(), u"select * from 工资表"_qs, {});
        rs->setValue(u"代缴税款"_qs, u"93.0000"_qs); // as the salary window writes an amount
        m_catalog->exec(u"update 工资表 set "_qs + written);
        rs->refreshRows({rs->value(u"ID"_qs)});
        QCOMPARE(Amount::fromVariant(rs->value(u"基本工资"_qs))->toString(), basicShown);
        QString got;
        try {
            rs->Update();
        } catch (const DbError &error) {
            got = error.description();
        }
        QCOMPARE(got, refusal);
        QCOMPARE(Amount::fromVariant(m_catalog->scalar(u"select 代缴税款 from 工资表"_qs))->toString(),
                 taxAfter);
    }

    // A row read anew after another copy deleted it keeps what it showed.
    void refreshOfARowGoneElsewhere()
    {
        auto rs = departments();
        const QVariant key = rs->value(u"ID"_qs);
        m_catalog->exec(u"delete from 部门表 where 部门编号 = '01'"_qs);
        rs->refreshRows({key});
        QCOMPARE(rs->RecordCount(), 3);
        QCOMPARE(rs->value(1).toString(), u"办公室"_qs);
    }

    void deleteOfARowGoneElsewhereIsRefused()
    {
        auto mine = departments();
        m_catalog->exec(u"delete from 部门表 where 部门编号 = '01'"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError, mine->Delete());
        QCOMPARE(mine->RecordCount(), 3);
    }

    // Columns take what the windows let the operator type; a text beyond a width that remains is
    // refused in words that name the column, on every engine, and nothing is stored.
    void textWidths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("refusal"); // empty: stored
        QTest::newRow("a department name") << u"部门表"_qs << u"部门名称"_qs << 60 << QString();
        QTest::newRow("a salary record's employee name")
            << u"工资表"_qs << u"员工姓名"_qs << 5000 << QString();
        QTest::newRow("an attendance item") << u"员工考勤表"_qs << u"考勤项目"_qs << 200 << QString();
        QTest::newRow("a month at its width") << u"工资表"_qs << u"所属工资月份"_qs << 50 << QString();
        QTest::newRow("a month beyond its width")
            << u"工资表"_qs << u"所属工资月份"_qs << 51
            << u"“所属工资月份”最多只能存 50 个字符，现在有 51 个字符，没有保存。"_qs;
        QTest::newRow("an employee number beyond its width")
            << u"员工奖励表"_qs << u"员工编号"_qs << 11
            << u"“员工编号”最多只能存 10 个字符，现在有 11 个字符，没有保存。"_qs;
    }
    void textWidths()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, length);
        QFETCH(QString, refusal);
        const QString text = QString(length, u'月');
        const QString count = u"select count(*) from %1"_qs.arg(table);
        const int before = m_catalog->scalar(count).toInt();
        auto rs = Recordset::open(OpenConnection(), u"select * from %1"_qs.arg(table), {});
        rs->AddNew();
        rs->setValue(column, text);
        try {
            rs->Update();
            QVERIFY2(refusal.isEmpty(), "a text beyond its column's width was stored");
            QCOMPARE(
                m_catalog->scalar(u"select %1 from %2 where %1 = ?"_qs.arg(column, table), {text}).toString(),
                text);
        } catch (const DbError &error) {
            QCOMPARE(error.description(), refusal);
            QVERIFY(rs->isAdding());
            QCOMPARE(rs->value(column).toString(), text);
            QCOMPARE(m_catalog->scalar(count).toInt(), before);
        }
    }

    void amountsAndDatesComeBackExact()
    {
        auto rs = Recordset::open(OpenConnection(), u"select * from 员工考勤表 "_qs, {});
        rs->AddNew();
        rs->setValue(u"惩罚金额"_qs, u"1234.5678"_qs);
        rs->setValue(u"日期"_qs, QDate(2026, 2, 28));
        rs->setValue(u"所属工资月份"_qs, u"2026-02"_qs);
        rs->Update();
        rs->setValue(u"备注"_qs, u"迟到"_qs); // the originals of an amount and a date match the table
        rs->Update();
        QCOMPARE(FieldText(rs->value(u"惩罚金额"_qs), ColumnKind::Amount), u"1234.5678"_qs);
        QCOMPARE(FieldText(rs->value(u"日期"_qs), ColumnKind::Date), u"2026-02-28"_qs);
        QCOMPARE(rs->fieldKind(rs->fieldIndex(u"日期"_qs)), std::optional(ColumnKind::Date));
    }

    void viewsAndJoinsAreReadOnly_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("view") << u"select * from VIEW1 "_qs;
        QTest::newRow("join")
            << u"select * from 工资表 g left join 员工基本信息表 e on g.员工编号 = e.员工ID"_qs;
        QTest::newRow("column list") << u"select 部门名称 from 部门表"_qs;
    }
    void viewsAndJoinsAreReadOnly()
    {
        QFETCH(QString, statement);
        m_catalog->exec(u"insert into 工资表 (员工编号, 所属工资月份) values ('10001', '2026-01')"_qs);
        auto rs = Recordset::open(OpenConnection(), statement, {});
        QVERIFY(!rs->isUpdatable());
        QVERIFY(rs->RecordCount() > 0);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->setValue(0, u"x"_qs));
        QVERIFY_THROWS_EXCEPTION(DbError, rs->AddNew());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Delete());
    }

    // Rows come a page at a time: two rows a page and two pages kept, over seven departments.
    void paged_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("table in key order") << u"select * from 部门表 "_qs;
        QTest::newRow("table in its own order") << u"select * from 部门表 order by 部门编号 desc"_qs;
    }
    void paged()
    {
        QFETCH(QString, statement);
        for (const QString &code : {u"04"_qs, u"05"_qs, u"06"_qs, u"07"_qs})
            m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values (?, ?)"_qs,
                            {code, u"部"_qs + code});
        QStringList expected = departmentNames(*m_catalog);
        if (statement.contains(u"desc"_qs))
            std::reverse(expected.begin(), expected.end());
        Recordset::setPaging(2, 2);
        auto rs = Recordset::open(OpenConnection(), statement, {});
        Recordset::setPaging(Recordset::DefaultPageRows, Recordset::DefaultKeptPages);
        QCOMPARE(rs->RecordCount(), 7);
        const Recordset::Bookmark first = rs->bookmark();

        // Across every page boundary, both ways.
        QStringList forth, back;
        for (rs->MoveLast(); !rs->isBOF(); rs->MovePrevious())
            back.prepend(rs->value(1).toString());
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            forth << rs->value(1).toString();
        QCOMPARE(forth, expected);
        QCOMPARE(back, expected);

        // The first page was dropped long ago: the bookmark fetches it again, as the table holds it now.
        m_catalog->exec(u"update 部门表 set 部门名称 = '改过' where 部门名称 = ?"_qs, {expected[0]});
        rs->setBookmark(first);
        QCOMPARE(rs->AbsolutePosition(), 1);
        QCOMPARE(rs->value(1).toString(), u"改过"_qs);

        // Deleted elsewhere before its page came: in its place, gone, and refused as a conflict.
        m_catalog->exec(u"delete from 部门表 where 部门名称 = ?"_qs, {expected[4]});
        QVERIFY(!rs->isRowGone(4)); // nothing fetched yet to tell
        rs->moveToRow(4);
        QVERIFY(rs->isRowGone(4));
        QCOMPARE(rs->RecordCount(), 7);
        QVERIFY(rs->value(1).isNull());
        QCOMPARE(rs->valueAt(5, 1).toString(), expected[5]);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Delete());
        rs->setValue(1, u"又改"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Update());
        rs->CancelUpdate();
        rs->MoveNext();
        QCOMPARE(rs->value(1).toString(), expected[5]);
    }

    // The current row keeps what it showed while other pages come and go, so that a change saved
    // long after is still checked against it.
    void saveOfARowReadLongAgoConflicts()
    {
        for (int i = 4; i <= 9; ++i)
            m_catalog->exec(u"insert into 部门表 (部门编号, 部门名称) values (?, ?)"_qs,
                            {u"0%1"_qs.arg(i), u"部%1"_qs.arg(i)});
        Recordset::setPaging(2, 2);
        auto rs = departments();
        Recordset::setPaging(Recordset::DefaultPageRows, Recordset::DefaultKeptPages);
        for (int row = 0; row < rs->RecordCount(); ++row)
            QVERIFY(!rs->valueAt(row, 1).toString().isEmpty());
        m_catalog->exec(u"update 部门表 set 部门名称 = '别人改的' where 部门编号 = '01'"_qs);
        QCOMPARE(rs->value(1).toString(), u"办公室"_qs);
        rs->setValue(1, u"我改的"_qs);
        try {
            rs->Update();
            QFAIL("the conflict went unnoticed");
        } catch (const DbError &error) {
            QCOMPARE(error.description(), Conflict);
        }
        QVERIFY(rs->isChanged());
        QCOMPARE(departmentNames(*m_catalog).first(), u"别人改的"_qs);
    }

    // Keys read by a thread of their own: the same rows in the same order, the count exact once asked.
    void keysReadInTheBackground()
    {
        QSqlDatabase db = m_catalog->db();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(u"insert into 部门表 (部门编号, 部门名称) values (?, ?)"_qs);
        for (int i = 0; i < 500; ++i) {
            insert.addBindValue(u"1%1"_qs.arg(i, 3, 10, QLatin1Char('0')));
            insert.addBindValue(u"部%1"_qs.arg(i));
            insert.exec();
        }
        db.commit();
        Recordset::setPaging(10, 2);
        auto rs = Recordset::open(OpenConnection(), u"select * from 部门表 order by 部门编号"_qs, {},
                                  Recordset::Reading::InBackground);
        Recordset::setPaging(Recordset::DefaultPageRows, Recordset::DefaultKeptPages);
        QSignalSpy appended(rs.get(), &Recordset::rowsAboutToBeAppended);
        QVERIFY(rs->knownRows() >= 1);
        QCOMPARE(rs->value(1).toString(), u"办公室"_qs);
        const int knownAtOpen = rs->knownRows();
        QCOMPARE(rs->RecordCount(), 503);
        QVERIFY(rs->keysComplete());
        int arrived = 0;
        for (const QList<QVariant> &batch : std::as_const(appended))
            arrived += batch[1].toInt() - batch[0].toInt() + 1;
        QCOMPARE(knownAtOpen + arrived, 503);
        QStringList names;
        for (int row = 0; row < rs->RecordCount(); ++row)
            names << rs->valueAt(row, 1).toString();
        QCOMPARE(names, departmentNames(*m_catalog));
        rs->MoveLast();
        QCOMPARE(rs->value(1).toString(), u"部499"_qs);

        // A statement the database refuses fails the open, as it does when read at once.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Recordset::open(OpenConnection(), u"select * from 部门表 where 没有 = 1"_qs,
                                                 {}, Recordset::Reading::InBackground));
    }

    void cloneStartsAtTheFirstRow()
    {
        auto rs = departments();
        rs->MoveLast();
        auto clone = rs->Clone();
        QCOMPARE(clone->RecordCount(), 3);
        QCOMPARE(clone->AbsolutePosition(), 1);
        clone->MoveLast();
        QCOMPARE(clone->bookmark(), rs->bookmark());
    }

    // The events, in the order the windows rely on: WillChangeRecord inside the operation, before
    // the table changes; MoveComplete after each completed move.
    void eventsAndTheirOrder()
    {
        auto rs = departments();
        QStringList log;
        connect(rs.get(), &Recordset::MoveComplete, this,
                [&] { log << u"move %1"_qs.arg(rs->AbsolutePosition()); });
        connect(rs.get(), &Recordset::WillChangeRecord, this, [&](Recordset::ChangeReason reason) {
            log << u"will %1 stored=%2"_qs.arg(QVariant::fromValue(reason).toString(),
                                               departmentNames(*m_catalog).first());
        });
        rs->setValue(1, u"一"_qs);
        rs->setValue(2, u"二"_qs);
        rs->MoveNext();
        rs->AddNew();
        rs->CancelUpdate();
        rs->Delete();
        QCOMPARE(log,
                 (QStringList{u"will FirstChange stored=办公室"_qs, u"will Update stored=办公室"_qs,
                              u"move 2"_qs, u"will AddNew stored=一"_qs, u"move 4"_qs,
                              u"will UndoUpdate stored=一"_qs, u"move 2"_qs, u"will Delete stored=一"_qs}));
    }

    // The SQL Server path goes through QODBC, whose drivers may garble the Chinese names of a result;
    // the SQLite ODBC driver does, and stands in for a server here.
    void odbcNamesComeFromTheTable()
    {
        if (TestEngine() != Engine::Sqlite)
            QSKIP("SQLite only");
        auto rs = Recordset::open(sqlServerStandIn(u"odbc-recordset"_qs), u"select * from 部门表 "_qs, {});
        QCOMPARE(rs->fieldName(1), u"部门名称"_qs);
        QVERIFY(rs->isUpdatable());
        rs->setValue(u"部门主管"_qs, u"陈静"_qs);
        rs->Update();
        QCOMPARE(m_catalog->scalar(u"select 部门主管 from 部门表 where 部门编号 = '01'"_qs).toString(),
                 u"陈静"_qs);
        m_catalog->exec(u"update 部门表 set 部门主管 = '别人' where 部门编号 = '01'"_qs);
        rs->setValue(u"部门主管"_qs, u"又改"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError, rs->Update());
    }

    // SQL Server's identity column takes no UPDATE: a changed ID of a stored record is refused by
    // name before anything is sent (the SQLite ODBC driver stands in for the server), and the typed
    // ID stays in the row.
    void sqlServerRefusesAChangedGeneratedKey()
    {
        if (TestEngine() != Engine::Sqlite)
            QSKIP("SQLite only");
        m_catalog->exec(u"insert into 工资表 (所属工资月份) values ('2026-01')"_qs);
        const QVariant id = m_catalog->scalar(u"select ID from 工资表"_qs);
        auto rs = Recordset::open(sqlServerStandIn(u"odbc-identity"_qs), u"select * from 工资表 "_qs, {});
        rs->setValue(u"ID"_qs, id.toLongLong() + 5);
        try {
            rs->Update();
            QFAIL("the identity was updated");
        } catch (const DbError &error) {
            QCOMPARE(error.description(), u"“ID”是数据库生成的编号，已保存的记录不能修改它。"_qs);
        }
        QVERIFY(rs->isChanged());
        QCOMPARE(rs->value(u"ID"_qs).toLongLong(), id.toLongLong() + 5);
        QCOMPARE(m_catalog->scalar(u"select ID from 工资表"_qs), id);
    }

    void closedRecordsetRefusesWork()
    {
        auto rs = departments();
        rs->Close();
        QVERIFY(!rs->isOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, rs->MoveFirst());
        rs->Close();
    }

private:
    // A connection with SQL Server's dialect, through QODBC and the SQLite ODBC driver to the
    // catalog under test; closed, not pooled, when the test lets it go.
    ConnectionPtr sqlServerStandIn(const QString &name) const
    {
        ConnectionParams params;
        params.engine = Engine::SqlServer;
        params.driver = u"QODBC"_qs;
        params.databaseName = u"DRIVER={SQLite3};DATABASE="_qs + m_catalog->folder() + u"db_rlgl.sqlite;"_qs;
        OpenDatabase(params, name);
        auto connection = std::make_shared<Connection>(name, u"odbc test"_qs, Engine::SqlServer);
        connection->markBroken();
        return connection;
    }
};

QTEST_GUILESS_MAIN(TstRecordset)
#include "tst_recordset.moc"
