// The roll-up of detail amounts into the salary records' totals, on the engine under test.
#include "CatalogTest.h"
#include "DbError.h"
#include "Dialect.h"
#include "RollUp.h"
#include "Settings.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TstRollUp : public CatalogTest {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }
    void init() { newCatalog(); }
    void cleanup() { dropCatalog(); }

    void salary(const QString &month, const QString &employee, const QVariant &total = {})
    {
        m_catalog->exec(
            u"insert into 工资表 (所属工资月份, 员工编号, 奖励总额) values (?, ?, ?)"_qs,
            {month, employee, total.isValid() ? total : QVariant(QMetaType::fromType<QString>())});
    }
    void reward(const QString &month, const QString &employee, const QVariant &amount)
    {
        m_catalog->exec(u"insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) values (?, ?, ?)"_qs,
                        {month, employee, amount});
    }
    QString total(const QString &month, const QString &employee)
    {
        const QVariant v = m_catalog->scalar(
            u"select 奖励总额 from 工资表 where 所属工资月份 = ? and 员工编号 = ?"_qs, {month, employee});
        return v.isNull() ? u"NULL"_qs : QString::number(v.toDouble());
    }

    // The total is the exact sum, to the amount's four places: what was entered is what is paid.
    void sumsAreExact_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("10.5 + 20.0") << QStringList{u"10.5"_qs, u"20.0"_qs} << u"30.5"_qs;
        QTest::newRow("31.5") << QStringList{u"31.5"_qs} << u"31.5"_qs;
        QTest::newRow("15.5 + 20") << QStringList{u"15.5"_qs, u"20"_qs} << u"35.5"_qs;
        QTest::newRow("100.25") << QStringList{u"100.25"_qs} << u"100.25"_qs;
        QTest::newRow("four places") << QStringList{u"0.0001"_qs, u"99.9999"_qs} << u"100"_qs;
        QTest::newRow("beyond 16 bits") << QStringList{u"40000"_qs, u"30000.5"_qs} << u"70000.5"_qs;
        QTest::newRow("negative half") << QStringList{u"-2.5"_qs} << u"-2.5"_qs;
        QTest::newRow("a NULL among amounts") << QStringList{u"7"_qs, QString()} << u"7"_qs;
    }
    void sumsAreExact()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        salary(u"2026-01"_qs, u"10001"_qs);
        for (const QString &a : amounts)
            reward(u"2026-01"_qs, u"10001"_qs,
                   a.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(a));
        QCOMPARE(RunRollUp(RewardRollUp()), 1);
        QCOMPARE(this->total(u"2026-01"_qs, u"10001"_qs), total);
        QCOMPARE(RunRollUp(RewardRollUp()), 0); // nothing changed: nothing written
    }

    // A roll-up that changes a total recalculates the record's pay in the same transaction: the
    // search and its export never show net pay that disagrees with the totals.
    void payFollowsTheTotals()
    {
        m_catalog->exec(
            u"insert into 工资表 (所属工资月份, 员工编号, 基本工资, 职务津贴, 工龄工资, 奖励总额, 惩罚总额, "
            "应发工资, 实发工资) values ('2026-01', '10001', 3000, 500, 200, 0, 50, 3700, 3005)"_qs);
        salary(u"2026-02"_qs, u"10001"_qs); // no inputs: its pay stays empty
        reward(u"2026-01"_qs, u"10001"_qs, u"200"_qs);
        reward(u"2026-02"_qs, u"10001"_qs, u"1"_qs);
        m_catalog->exec(
            u"insert into 员工考勤表 (所属工资月份, 员工编号, 惩罚金额) values ('2026-01', '10001', 30)"_qs);
        QCOMPARE(RunRollUp(RewardRollUp()), 2);
        QCOMPARE(RunRollUp(PenaltyRollUp()), 1);
        const auto pay = [this](const QString &column) {
            return QString::number(
                m_catalog->scalar(u"select %1 from VIEW1 where 所属工资月份 = '2026-01'"_qs.arg(column))
                    .toDouble());
        };
        QCOMPARE(pay(u"应发工资"_qs), u"3900"_qs);
        QCOMPARE(pay(u"代缴税款"_qs), u"75"_qs);
        QCOMPARE(pay(u"医疗保险"_qs), u"60"_qs);
        QCOMPARE(pay(u"实发工资"_qs), u"3225"_qs);
        QVERIFY(m_catalog->scalar(u"select 实发工资 from 工资表 where 所属工资月份 = '2026-02'"_qs).isNull());
        QCOMPARE(RunRollUp(PenaltyRollUp()), 0); // in line: nothing more to write
    }

    // A roll-up that has to wait for another copy's write reads its sums after that copy committed,
    // not before: the total includes what the other one added meanwhile.
    void aWaitingRollUpReadsWhatWasCommitted()
    {
        m_catalog->writeSettings();
        salary(u"2026-01"_qs, u"10001"_qs, u"0"_qs);
        reward(u"2026-01"_qs, u"10001"_qs, u"100"_qs);
        QSqlDatabase db = m_catalog->db();
        QSqlError failure;
        QVERIFY2(Dialect::of(m_catalog->engine()).beginTableWrite(db, u"工资表"_qs, failure),
                 qPrintable(failure.text()));
        QSqlQuery add(db);
        QVERIFY(add.exec(
            u"insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) values ('2026-01', '10001', 50)"_qs));
        QProcess other;
        other.start(QStringLiteral(KARVELIN_ROLLUP_DRIVER), {m_catalog->folder()});
        QVERIFY(other.waitForStarted());
        // Long enough for the other copy to reach the lock; should it come later, it reads 150 at once.
        QTest::qWait(1500);
        QCOMPARE(other.state(), QProcess::Running);
        QVERIFY(db.commit());
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(total(u"2026-01"_qs, u"10001"_qs), u"150"_qs);
    }

    // Which salary records a roll-up reaches: every record of a pair the view delivers, and no other.
    void whichRecordsAreWritten()
    {
        salary(u"2026-01"_qs, u"10001"_qs);
        salary(u"2026-01"_qs, u"10001"_qs);            // two records of one pair: both get it
        salary(u" 2026-01"_qs, u"10002"_qs, u"99"_qs); // written differently: never meets
        salary(u"2026-02"_qs, u"10003"_qs, u"500"_qs); // typed total, overwritten
        salary(u"2026-03"_qs, u"10004"_qs, u"77"_qs);  // no details: untouched
        reward(u"2026-01"_qs, u"10001"_qs, u"100"_qs);
        reward(u"2026-01"_qs, u"10002"_qs, u"5"_qs);
        reward(u"2026-02"_qs, u"10003"_qs, u"8"_qs);
        reward(u"2026-04"_qs, u"10005"_qs, u"9"_qs); // no salary record yet: skipped
        QCOMPARE(RunRollUp(RewardRollUp()), 3);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 奖励总额 = 100"_qs).toInt(), 2);
        QCOMPARE(total(u" 2026-01"_qs, u"10002"_qs), u"99"_qs);
        QCOMPARE(total(u"2026-02"_qs, u"10003"_qs), u"8"_qs);
        QCOMPARE(total(u"2026-03"_qs, u"10004"_qs), u"77"_qs);

        salary(u"2026-04"_qs, u"10005"_qs); // the record arrives: the next roll-up fills it
        QCOMPARE(RunRollUp(RewardRollUp()), 1);
        QCOMPARE(total(u"2026-04"_qs, u"10005"_qs), u"9"_qs);

        // Penalties go to their own total and leave the rewards alone.
        m_catalog->exec(
            u"insert into 员工考勤表 (所属工资月份, 员工编号, 惩罚金额) values ('2026-01', '10001', 12.5)"_qs);
        QCOMPARE(RunRollUp(PenaltyRollUp()), 2);
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 惩罚总额 = 12.5 and 奖励总额 = 100"_qs)
                     .toInt(),
                 2);
    }

    // A pair whose amounts are all NULL ends the roll-up with an error; its records keep their
    // totals, and the other pairs, before it or after, get theirs.
    void anEmptySumIsAnError()
    {
        salary(u"2026-01"_qs, u"10001"_qs);
        salary(u"2026-01"_qs, u"10002"_qs);
        salary(u"2026-01"_qs, u"10003"_qs);
        reward(u"2026-01"_qs, u"10001"_qs, u"10"_qs);
        reward(u"2026-01"_qs, u"10002"_qs, QVariant(QMetaType::fromType<QString>()));
        reward(u"2026-01"_qs, u"10003"_qs, u"30"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError, RunRollUp(RewardRollUp()));
        QCOMPARE(total(u"2026-01"_qs, u"10001"_qs), u"10"_qs);
        QCOMPARE(total(u"2026-01"_qs, u"10002"_qs), u"NULL"_qs);
        QCOMPARE(total(u"2026-01"_qs, u"10003"_qs), u"30"_qs);
    }

    // A write the database refuses stops the roll-up with its error. Every salary record then holds
    // its old total or its new one, never anything else, and the next roll-up completes the rest.
    // The records are more than one statement writes on some engines.
    void aRefusedWriteLeavesOldOrNewTotals()
    {
        m_catalog->exec(u"insert into 工资表 (所属工资月份, 员工编号) with recursive n(i) as (select 1 "
                        "union all select i + 1 from n where i < 1200) "
                        "select '2026-01', cast(10000 + i as varchar(10)) from n"_qs);
        m_catalog->exec(u"insert into 员工奖励表 (所属工资月份, 员工编号, 奖励金额) "
                        "select 所属工资月份, 员工编号, 10 from 工资表"_qs);
        if (m_catalog->engine() == Engine::PostgreSql) {
            m_catalog->exec(u"create function refuse() returns trigger as $$ begin if new.员工编号 = '10700' "
                            "then raise exception 'refused'; end if; return new; end $$ language plpgsql"_qs);
            m_catalog->exec(
                u"create trigger refuse before update on 工资表 for each row execute function refuse()"_qs);
        } else {
            m_catalog->exec(u"create trigger refuse before update on 工资表 when new.员工编号 = '10700' "
                            "begin select raise(abort, 'refused'); end"_qs);
        }
        try {
            RunRollUp(RewardRollUp());
            QFAIL("the refused write was not reported");
        } catch (const DbError &error) {
            QVERIFY2(error.description().contains(u"refused"_qs), qPrintable(error.description()));
        }
        QCOMPARE(
            m_catalog->scalar(u"select count(*) from 工资表 where 奖励总额 is not null and 奖励总额 <> 10"_qs)
                .toInt(),
            0);
        QCOMPARE(total(u"2026-01"_qs, u"10700"_qs), u"NULL"_qs);

        m_catalog->exec(u"drop trigger refuse"_qs +
                        (m_catalog->engine() == Engine::PostgreSql ? u" on 工资表"_qs : QString()));
        RunRollUp(RewardRollUp());
        QCOMPARE(m_catalog->scalar(u"select count(*) from 工资表 where 奖励总额 = 10"_qs).toInt(), 1200);
    }

    void unreadableViewIsAnError()
    {
        m_catalog->exec(u"drop view vJl"_qs);
        salary(u"2026-01"_qs, u"10001"_qs);
        QVERIFY_THROWS_EXCEPTION(DbError, RunRollUp(RewardRollUp()));
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    void failedConnectionShowsItsMessageOnce()
    {
        m_catalog->exec(u"drop view vJl"_qs); // would throw if the roll-up got that far
        WriteIni(u"SqlServer"_qs, u"missing.sqlite"_qs);
        WriteIni(u"SqlEngine"_qs, u"sqlite"_qs);
        QCOMPARE(RunRollUp(RewardRollUp()), 0);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
    }
};

QTEST_GUILESS_MAIN(TstRollUp)
#include "tst_rollup.moc"
