// Several copies of the program on one catalog: eight edit drivers at once edit salary, attendance
// and reward records through the real windows, with the roll-ups running at their moments. Then every
// save either landed or was refused with a message that says why, no landed change is missing, no
// row is half written, and one more roll-up makes the salary totals the sums of the detail records.
//
// Which landed change of a cell came last cannot be told from the copies' clocks. It need not be:
// a save writes a column only where the column still holds the value the window read, so the landed
// writes of one cell form one chain, each starting from the value the one before it left. Every value
// a copy types is its own, so the chain is unique; it must take up every landed write, and its end
// must be what the table holds.
#include "CatalogTest.h"
#include "DbError.h"
#include "EditLog.h"
#include "RollUp.h"
#include "SalaryCalculation.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

constexpr int Copies = 8;
constexpr int Rounds = 10;
constexpr int WaitSeconds = 120;

const QString Conflict = u"该记录已被其他用户修改或删除，本次修改未能保存。"_qs;

const QList<std::pair<QString, QString>> Employees{
    {u"10001"_qs, u"张三"_qs}, {u"10002"_qs, u"李四"_qs}, {u"10003"_qs, u"王五"_qs}};
const QStringList Months{u"2026-01"_qs, u"2026-02"_qs};
const QString SeedRemark = u"seed"_qs;
const QString SeedAmount = u"10.5"_qs;

// The columns the copies type, per table; the amounts among them compare as amounts.
const QHash<QString, QStringList> TypedColumns{
    {u"工资表"_qs, {u"基本工资"_qs, u"职务津贴"_qs}},
    {u"员工考勤表"_qs, {u"员工编号"_qs, u"所属工资月份"_qs, u"考勤项目"_qs, u"惩罚金额"_qs, u"备注"_qs}},
    {u"员工奖励表"_qs, {u"员工编号"_qs, u"所属工资月份"_qs, u"奖励项目"_qs, u"奖励金额"_qs, u"备注"_qs}},
};
const QStringList AmountColumns{u"基本工资"_qs, u"职务津贴"_qs, u"惩罚金额"_qs, u"奖励金额"_qs};
const QStringList DetailTables{u"员工考勤表"_qs, u"员工奖励表"_qs};

QString amountColumnOf(const QString &detailTable)
{
    return detailTable == u"员工考勤表" ? u"惩罚金额"_qs : u"奖励金额"_qs;
}

// A value as a box shows it or a table holds it, in one form: NULL and empty text alike, amounts in
// their shortest form.
QString normalized(const QString &column, const QVariant &value)
{
    if (value.isNull() || value.toString().isEmpty())
        return {};
    if (AmountColumns.contains(column))
        if (const std::optional<Amount> amount = Amount::fromVariant(value))
            return amount->toString();
    return value.toString();
}

bool isLockMessage(const QString &text)
{
    return text.contains(u"database is locked"_qs) || text.contains(u"database table is locked"_qs);
}

using Row = QHash<QString, QString>; // column → normalized value
using Table = QHash<QString, Row>;   // ID → row

} // namespace

class TstSeveralCopies : public CatalogTest {
    Q_OBJECT

    QHash<QString, Table> m_before;
    QList<SaveEntry> m_saves;
    QList<MessageEntry> m_messages;

    // Every row of a table, with the columns the copies type.
    Table rows(const QString &table) const
    {
        const QStringList columns = TypedColumns.value(table);
        QSqlQuery q(m_catalog->db());
        if (!q.exec(u"select ID, %1 from %2"_qs.arg(columns.join(u", "_qs), table)))
            qFatal("cannot read %s", qPrintable(table));
        Table result;
        while (q.next()) {
            Row row;
            for (int i = 0; i < columns.size(); ++i)
                row.insert(columns[i], normalized(columns[i], q.value(i + 1)));
            result.insert(q.value(0).toString(), row);
        }
        return result;
    }

    void seed() const
    {
        for (const auto &[id, name] : Employees) {
            m_catalog->exec(u"insert into 员工基本信息表 (员工ID, 姓名) values (?, ?)"_qs, {id, name});
            for (const QString &month : Months) {
                m_catalog->exec(
                    u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, "
                    "奖励总额, 惩罚总额) values (?, ?, ?, 2800, 300, 100, 0, 0)"_qs,
                    {id, name, month});
                for (const QString &table : DetailTables)
                    m_catalog->exec(
                        u"insert into %1 (员工编号, 员工姓名, 所属工资月份, %2, 备注) values (?, ?, ?, ?, ?)"_qs
                            .arg(table, amountColumnOf(table)),
                        {id, name, month, SeedAmount, SeedRemark});
            }
        }
    }

    // Starts the copies together and waits for all of them; a copy that crashes, fails or hangs fails
    // the test with what it printed.
    void runCopies(const QString &logFolder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int process = 1; process <= Copies; ++process) {
            auto &copy = copies.emplace_back(std::make_unique<QProcess>());
            copy->setProcessEnvironment(environment);
            copy->setProcessChannelMode(QProcess::MergedChannels);
            copy->start(QStringLiteral(KARVELIN_EDIT_DRIVER),
                        {m_catalog->folder(), QString::number(process), QString::number(Rounds),
                         logFolder + u"/copy%1.log"_qs.arg(process)});
        }
        const QDeadlineTimer deadline(WaitSeconds * 1000);
        for (size_t i = 0; i < copies.size(); ++i) {
            QProcess &copy = *copies[i];
            const bool finished = copy.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)));
            if (!finished)
                for (auto &other : copies)
                    other->kill();
            const QString output = QString::fromUtf8(copy.readAll());
            QVERIFY2(finished,
                     qPrintable(
                         u"copy %1 still running after %2 s: %3"_qs.arg(i + 1).arg(WaitSeconds).arg(output)));
            QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0,
                     qPrintable(u"copy %1 ended with %2: %3"_qs.arg(i + 1).arg(copy.exitCode()).arg(output)));
        }
    }

    QList<SaveEntry> landed(const QString &table, const QString &operation) const
    {
        QList<SaveEntry> result;
        for (const SaveEntry &s : m_saves)
            if (s.landed && s.table == table && s.operation == operation)
                result << s;
        return result;
    }

    // Walks the chain of landed writes of every typed cell of a table from its first value; each chain
    // must take up every landed write and end at what the table holds. Returns the faults found.
    QStringList checkChains(const QString &table, const Table &after) const
    {
        Table first = m_before.value(table); // the rows' values before any landed update
        for (const SaveEntry &s : landed(table, u"insert"_qs)) {
            Row &row = first[s.key];
            for (const CellChange &c : s.changes)
                row.insert(c.column, normalized(c.column, c.to));
        }
        QHash<QString, QHash<QString, QList<CellChange>>> writes; // ID → column → landed updates
        for (const SaveEntry &s : landed(table, u"update"_qs))
            for (const CellChange &c : s.changes)
                writes[s.key][c.column].append(
                    {c.column, normalized(c.column, c.from), normalized(c.column, c.to)});

        QStringList faults;
        for (auto row = first.cbegin(); row != first.cend(); ++row) {
            QHash<QString, QList<CellChange>> rowWrites = writes.take(row.key());
            for (const QString &column : TypedColumns.value(table)) {
                const QString cell = u"%1#%2.%3"_qs.arg(table, row.key(), column);
                QString value = row->value(column);
                QList<CellChange> pending = rowWrites.take(column);
                for (;;) {
                    const auto next = std::find_if(pending.begin(), pending.end(),
                                                   [&](const CellChange &c) { return c.from == value; });
                    if (next == pending.end())
                        break;
                    value = next->to;
                    pending.erase(next);
                }
                for (const CellChange &lost : pending)
                    faults << u"%1: landed %2 → %3 is not in the chain from %4"_qs.arg(
                        cell, lost.from, lost.to, row->value(column));
                // A deleted row took its last values along.
                if (after.contains(row.key()) && after[row.key()].value(column) != value)
                    faults << u"%1 holds %2, the last landed write left %3"_qs.arg(
                        cell, after[row.key()].value(column), value);
            }
            for (auto rest = rowWrites.cbegin(); rest != rowWrites.cend(); ++rest)
                faults << u"%1#%2: landed writes to the untyped column %3"_qs.arg(table, row.key(),
                                                                                  rest.key());
        }
        for (auto rest = writes.cbegin(); rest != writes.cend(); ++rest)
            faults << u"%1#%2: landed writes to a row that never existed"_qs.arg(table, rest.key());
        return faults;
    }

    // The rows of a table are those it had, with the landed inserts and without the landed deletes.
    QStringList checkRowSet(const QString &table, const Table &after) const
    {
        QStringList faults;
        QSet<QString> expected(m_before.value(table).keyBegin(), m_before.value(table).keyEnd());
        for (const SaveEntry &s : landed(table, u"insert"_qs)) {
            if (s.key.isEmpty() || expected.contains(s.key))
                faults << u"%1: insert by copy %2 round %3 landed under key '%4'"_qs.arg(table)
                              .arg(s.process)
                              .arg(s.round)
                              .arg(s.key);
            expected.insert(s.key);
        }
        QSet<QString> deleted;
        for (const SaveEntry &s : landed(table, u"delete"_qs)) {
            if (deleted.contains(s.key))
                faults << u"%1#%2 deleted twice"_qs.arg(table, s.key);
            deleted.insert(s.key);
            expected.remove(s.key);
        }
        const QSet<QString> present(after.keyBegin(), after.keyEnd());
        for (const QString &key : expected - present)
            faults << u"%1#%2 is missing"_qs.arg(table, key);
        for (const QString &key : present - expected)
            faults << u"%1#%2 is there, yet no landed save made it"_qs.arg(table, key);
        return faults;
    }

    // Whether a landed save of another copy or round explains a refusal as a conflict: a delete takes
    // the row, a write changes a value the refused save was checked against.
    static bool isCauseOf(const SaveEntry &other, const SaveEntry &refused)
    {
        // The roll-up that follows a penalty's or a reward's save recalculates the pay of salary
        // records, whose computed columns a salary window then saves from what it read before.
        if (&other != &refused && other.landed && other.process != refused.process &&
            refused.table == u"工资表" && DetailTables.contains(other.table))
            return true;
        if (&other == &refused || !other.landed || other.table != refused.table || other.key != refused.key)
            return false;
        if (other.operation == u"delete")
            return true;
        if (refused.operation == u"delete") // found by its key alone
            return false;
        // The salary calculation's own columns, saved by a move, are checked as well.
        if (other.operation == u"move" || refused.operation == u"move")
            return true;
        for (const CellChange &theirs : other.changes)
            for (const CellChange &mine : refused.changes)
                if (theirs.column == mine.column &&
                    normalized(theirs.column, theirs.from) == normalized(mine.column, mine.from))
                    return true;
        return false;
    }

    int count(const std::function<bool(const SaveEntry &)> &which) const
    {
        return int(std::count_if(m_saves.cbegin(), m_saves.cend(), which));
    }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        newCatalog();
        seed();
        for (const QString &table : TypedColumns.keys())
            m_before.insert(table, rows(table));

        QTemporaryDir logFolder;
        runCopies(logFolder.path());
        for (int process = 1; process <= Copies; ++process) {
            const EditLog log = ReadEditLog(logFolder.filePath(u"copy%1.log"_qs.arg(process)));
            QVERIFY2(log.complete, qPrintable(u"the log of copy %1 is incomplete"_qs.arg(process)));
            m_saves += log.saves;
            m_messages += log.messages;
        }
    }

    void cleanupTestCase()
    {
        const auto refusedWith = [](const std::function<bool(const QString &)> &kind) {
            return [kind](const SaveEntry &s) { return !s.landed && kind(s.refusal); };
        };
        qInfo().noquote()
            << u"%1 copies x %2 rounds: %3 saves, %4 landed, %5 refused (%6 as conflicts, %7 as "
               "\"database is locked\"); %8 message boxes"_qs.arg(Copies)
                   .arg(Rounds)
                   .arg(m_saves.size())
                   .arg(count([](const SaveEntry &s) { return s.landed; }))
                   .arg(count([](const SaveEntry &s) { return !s.landed; }))
                   .arg(count(refusedWith([](const QString &t) { return t == Conflict; })))
                   .arg(count(refusedWith(isLockMessage)))
                   .arg(m_messages.size());
        m_catalog.reset();
    }

    // A refusal says why: the conflict with another copy's change or, on one shared SQLite file, a
    // lock held past the busy timeout. Every other box, roll-ups' included, says the same.
    void everySaveLandedOrWasRefused()
    {
        QVERIFY(count([](const SaveEntry &s) { return s.landed && s.operation == u"update"; }) > 0);
        const auto explained = [this](const QString &text) {
            return text == Conflict || (m_catalog->engine() == Engine::Sqlite && isLockMessage(text));
        };
        for (const SaveEntry &s : std::as_const(m_saves))
            if (!s.landed)
                for (const QString &text : s.refusal.split(u" / "_qs))
                    QVERIFY2(explained(text),
                             qPrintable(u"copy %1 round %2, %3 of %4#%5 refused with '%6'"_qs.arg(s.process)
                                            .arg(s.round)
                                            .arg(s.operation, s.table, s.key, s.refusal)));
        for (const MessageEntry &m : std::as_const(m_messages))
            QVERIFY2(explained(m.text),
                     qPrintable(
                         u"copy %1 round %2, %3: '%4'"_qs.arg(m.process).arg(m.round).arg(m.moment, m.text)));
    }

    // No save is refused as a conflict without one: the row was deleted, or changed since the window
    // read it.
    void everyConflictHasACause()
    {
        QStringList faults;
        for (const SaveEntry &refused : std::as_const(m_saves))
            if (!refused.landed && refused.refusal == Conflict &&
                std::none_of(m_saves.cbegin(), m_saves.cend(),
                             [&](const SaveEntry &other) { return isCauseOf(other, refused); }))
                faults
                    << u"copy %1 round %2: %3 of %4#%5 refused as a conflict, yet nothing changed the row"_qs
                           .arg(refused.process)
                           .arg(refused.round)
                           .arg(refused.operation, refused.table, refused.key);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    }

    void noLandedChangeIsLost()
    {
        QStringList faults;
        for (const QString &table : TypedColumns.keys()) {
            const Table after = rows(table);
            faults << checkRowSet(table, after) << checkChains(table, after);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    }

    // The columns one save writes carry one copy's stamp: the salary window's two inputs and the
    // contributions and tax it works out from the basic pay, a detail record's amount and remark.
    void noRowIsHalfWritten()
    {
        QStringList faults;
        QSqlQuery q(m_catalog->db());
        QVERIFY(q.exec(
            u"select ID, 基本工资, 职务津贴, 医疗保险, 养老保险, 住房公积金, 失业保险, 代缴税款 from 工资表"_qs));
        while (q.next()) {
            const QString key = q.value(0).toString();
            const std::optional<Amount> basic = Amount::fromVariant(q.value(1));
            const std::optional<Amount> allowance = Amount::fromVariant(q.value(2));
            const auto basicStamp = basic ? Stamp::ofBasicPay(*basic) : std::nullopt;
            const auto allowanceStamp = allowance ? Stamp::ofPostAllowance(*allowance) : std::nullopt;
            if (basicStamp != allowanceStamp)
                faults << u"工资表#%1: 基本工资 %2 and 职务津贴 %3 come from different saves"_qs.arg(
                    key, q.value(1).toString(), q.value(2).toString());
            if (!basicStamp)
                continue;
            const QList<std::pair<int, QString>> rates{
                {3, u"0.02"_qs}, {4, u"0.08"_qs}, {5, u"0.08"_qs}, {6, u"0.01"_qs}};
            for (const auto &[column, rate] : rates)
                if (Amount::fromVariant(q.value(column)) != *basic * *Amount::parse(rate))
                    faults << u"工资表#%1: %2 is %3 beside 基本工资 %4"_qs.arg(
                        key, q.record().fieldName(column), q.value(column).toString(), basic->toString());
            if (Amount::fromVariant(q.value(7)) != OldTableTax(*basic))
                faults << u"工资表#%1: 代缴税款 %2 beside 基本工资 %3"_qs.arg(key, q.value(7).toString(),
                                                                              basic->toString());
        }
        for (const QString &table : DetailTables) {
            const Table after = rows(table);
            for (auto row = after.cbegin(); row != after.cend(); ++row) {
                const QString remark = row->value(u"备注"_qs);
                const QString amount = remark == SeedRemark ? SeedAmount : Stamp::detailAmount(remark);
                if (amount.isEmpty() ||
                    row->value(amountColumnOf(table)) != normalized(amountColumnOf(table), amount))
                    faults << u"%1#%2: amount %3 beside remark '%4'"_qs.arg(
                        table, row.key(), row->value(amountColumnOf(table)), remark);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    }

    // One more roll-up of each kind, and each salary record's totals are its pair's detail sums,
    // rounded to whole numbers, a half to the even neighbour.
    void totalsEqualTheDetailsAfterARollUp()
    {
        try {
            RunRollUp(PenaltyRollUp());
            RunRollUp(RewardRollUp());
        } catch (const DbError &error) {
            QFAIL(qPrintable(error.description()));
        }
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        int pairs = 0;
        for (const QString &table : DetailTables) {
            const QString total = table == u"员工考勤表" ? u"惩罚总额"_qs : u"奖励总额"_qs;
            QSqlQuery q(m_catalog->db());
            QVERIFY(q.exec(
                u"select g.ID, g.%1, (select sum(d.%2) from %3 d where d.所属工资月份 = g.所属工资月份 "
                "and d.员工编号 = g.员工编号) from 工资表 g"_qs.arg(total, amountColumnOf(table), table)));
            while (q.next()) {
                const std::optional<Amount> sum = Amount::fromVariant(q.value(2));
                if (!sum)
                    continue; // no detail records left: the roll-up leaves the total alone
                ++pairs;
                QVERIFY2(Amount::fromVariant(q.value(1)) == *sum,
                         qPrintable(u"工资表#%1: %2 %3, details sum to %4"_qs.arg(
                             q.value(0).toString(), total, q.value(1).toString(), sum->toString())));
            }
        }
        QVERIFY(pairs > 0);
    }
};

QTEST_GUILESS_MAIN(TstSeveralCopies)
#include "tst_several_copies.moc"
