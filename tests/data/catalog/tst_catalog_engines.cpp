// Every engine's catalog, made new or upgraded from version 1, is the one catalog below: its
// tables, columns with their types as the engines map them, keys, indexes, views and triggers. An
// engine whose scripts were left behind by a change fails here.
#include "CatalogSchema.h"
#include "DbError.h"
#include "TestCatalog.h"
#include "VersionOneCatalog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// One object or column a line: "column 表 #NN 列 type[ not null]", "key 表 (列, ...)",
// "index 名 on 表 (列, ...)" ("unique index" when it is), "view 名 (列, ...)", and "trigger kind on
// 表: EVENT, ..." for what the triggers of a kind on a table fire on. Compared in lower case.
const char *const ExpectedCatalog = R"(
column SchemaVersion #01 Version integer not null

column tblUser #01 UserName text
column tblUser #02 Password text
column tblUser #03 UserID integer
column tblUser #04 UserLevel integer
column tblUser #05 ID integer not null
key tblUser (ID)
trigger history on tblUser: DELETE, INSERT, UPDATE

column 专项附加扣除 #01 员工编号 text
column 专项附加扣除 #02 扣除项目 text
column 专项附加扣除 #03 月扣除额 decimal
column 专项附加扣除 #04 起始月份 text
column 专项附加扣除 #05 终止月份 text
column 专项附加扣除 #06 ID integer not null
key 专项附加扣除 (ID)
index ix_deduction_employee on 专项附加扣除 (员工编号)

column 修改记录 #01 ID integer not null
column 修改记录 #02 时间 text not null
column 修改记录 #03 用户 text
column 修改记录 #04 表名 text not null
column 修改记录 #05 操作 text not null
column 修改记录 #06 行键 text
column 修改记录 #07 所属工资月份 text
column 修改记录 #08 员工编号 text
column 修改记录 #09 旧值 text
column 修改记录 #10 新值 text
key 修改记录 (ID)
index ix_history_employee on 修改记录 (员工编号)
index ix_history_month on 修改记录 (所属工资月份)
trigger append_only on 修改记录: DELETE, UPDATE

column 员工基本信息表 #01 员工ID text not null
column 员工基本信息表 #02 姓名 text
column 员工基本信息表 #03 性别 text
column 员工基本信息表 #04 出生日期 date
column 员工基本信息表 #05 籍贯 text
column 员工基本信息表 #06 身份证号 text
column 员工基本信息表 #07 政治面貌 text
column 员工基本信息表 #08 所属部门ID text
column 员工基本信息表 #09 进入部门日期 date
column 员工基本信息表 #10 学历 text
column 员工基本信息表 #11 电话 text
column 员工基本信息表 #12 地址 text
key 员工基本信息表 (员工ID)
trigger history on 员工基本信息表: DELETE, INSERT, UPDATE

column 员工奖励表 #01 员工编号 text
column 员工奖励表 #02 员工姓名 text
column 员工奖励表 #03 所属工资月份 text
column 员工奖励表 #04 日期 date
column 员工奖励表 #05 奖励项目 text
column 员工奖励表 #06 奖励金额 decimal
column 员工奖励表 #07 备注 text
column 员工奖励表 #08 ID integer not null
key 员工奖励表 (ID)
index ix_reward_month_employee on 员工奖励表 (所属工资月份, 员工编号)
trigger closed_month on 员工奖励表: DELETE, INSERT, UPDATE
trigger history on 员工奖励表: DELETE, INSERT, UPDATE

column 员工缴费基数 #01 员工编号 text
column 员工缴费基数 #02 生效月份 text
column 员工缴费基数 #03 缴费基数 decimal
column 员工缴费基数 #04 ID integer not null
key 员工缴费基数 (ID)
index ix_base_employee on 员工缴费基数 (员工编号, 生效月份)

column 员工考勤表 #01 员工编号 text
column 员工考勤表 #02 员工姓名 text
column 员工考勤表 #03 所属工资月份 text
column 员工考勤表 #04 日期 date
column 员工考勤表 #05 考勤项目 text
column 员工考勤表 #06 惩罚金额 decimal
column 员工考勤表 #07 备注 text
column 员工考勤表 #08 ID integer not null
key 员工考勤表 (ID)
index ix_attendance_month_employee on 员工考勤表 (所属工资月份, 员工编号)
trigger closed_month on 员工考勤表: DELETE, INSERT, UPDATE
trigger history on 员工考勤表: DELETE, INSERT, UPDATE

column 员工银行账户表 #01 员工ID text not null
column 员工银行账户表 #02 开户银行 text
column 员工银行账户表 #03 银行账号 text
key 员工银行账户表 (员工ID)

column 工资表 #01 ID integer not null
column 工资表 #02 员工编号 text
column 工资表 #03 员工姓名 text
column 工资表 #04 所属工资月份 text
column 工资表 #05 基本工资 decimal
column 工资表 #06 职务津贴 decimal
column 工资表 #07 工龄工资 decimal
column 工资表 #08 奖励总额 decimal
column 工资表 #09 惩罚总额 decimal
column 工资表 #10 应发工资 decimal
column 工资表 #11 代缴税款 decimal
column 工资表 #12 医疗保险 decimal
column 工资表 #13 养老保险 decimal
column 工资表 #14 住房公积金 decimal
column 工资表 #15 失业保险 decimal
column 工资表 #16 应扣工资 decimal
column 工资表 #17 实发工资 decimal
key 工资表 (ID)
index ix_salary_employee_month on 工资表 (员工编号, 所属工资月份)
index ix_salary_month_employee on 工资表 (所属工资月份, 员工编号)
trigger closed_month on 工资表: DELETE, INSERT, UPDATE
trigger history on 工资表: DELETE, INSERT, UPDATE

column 工资规则 #01 ID integer not null
column 工资规则 #02 生效月份 text not null
column 工资规则 #03 计税方法 text not null
column 工资规则 #04 减除费用 decimal not null
column 工资规则 #05 医疗保险比例 decimal not null
column 工资规则 #06 养老保险比例 decimal not null
column 工资规则 #07 住房公积金比例 decimal not null
column 工资规则 #08 失业保险比例 decimal not null
column 工资规则 #09 缴费基数下限 decimal
column 工资规则 #10 缴费基数上限 decimal
column 工资规则 #11 缴费取整 text not null
column 工资规则 #12 个税取整 text not null
column 工资规则 #13 实发取整 text not null
key 工资规则 (ID)

column 月份结账 #01 ID integer not null
column 月份结账 #02 所属工资月份 text not null
column 月份结账 #03 结账时间 text not null
column 月份结账 #04 结账人 text
column 月份结账 #05 重开时间 text
column 月份结账 #06 重开人 text
column 月份结账 #07 重开原因 text
key 月份结账 (ID)
index ix_closing_month on 月份结账 (所属工资月份)
trigger closing on 月份结账: DELETE, INSERT, UPDATE
trigger history on 月份结账: DELETE, INSERT, UPDATE

column 税率表 #01 ID integer not null
column 税率表 #02 规则ID integer not null
column 税率表 #03 级数 integer not null
column 税率表 #04 上限 decimal
column 税率表 #05 税率 decimal not null
column 税率表 #06 速算扣除数 decimal not null
key 税率表 (ID)
index ix_tax_rows_rule on 税率表 (规则ID, 级数)

column 部门表 #01 部门编号 text
column 部门表 #02 部门名称 text
column 部门表 #03 部门主管 text
column 部门表 #04 ID integer not null
key 部门表 (ID)
trigger history on 部门表: DELETE, INSERT, UPDATE

view VIEW1 (员工编号, 员工姓名, 所属部门, ID, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, 惩罚总额, 应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 应扣工资, 实发工资)
view vCf (所属工资月份, 员工编号)
view vJl (所属工资月份, 员工编号)
)";

QStringList expectedLines()
{
    QStringList lines = QString::fromUtf8(ExpectedCatalog).toLower().split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The program's kinds of column, whatever name the engine gives them.
QString columnKind(const QString &engineType)
{
    const QString type = engineType.toLower();
    static const QStringList texts = {u"text"_qs, u"varchar"_qs, u"citext"_qs, u"character varying"_qs};
    for (const QString &text : texts)
        if (type.startsWith(text))
            return u"text"_qs;
    if (type == u"integer" || type == u"int4")
        return u"integer"_qs;
    if (type.startsWith(u"numeric"))
        return u"decimal"_qs;
    return type; // as the engine names it, so that a type of no kind shows
}

QList<QStringList> rowsOf(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(sql + u": "_qs + q.lastError().text());
    QList<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(q.value(i).toString());
        rows.append(cells);
    }
    return rows;
}

// The queries that list, in order, what the lines are made of.
struct ShapeQueries {
    QString columns;  // table, column, type, "1" when NOT NULL or a key; by table and position
    QString keys;     // table, column; by table and position in the primary key
    QString indexes;  // index, table, "1" when unique, column; by index and position
    QString views;    // view, column; by view and position
    QString triggers; // trigger, table, and its events: SQLite's statement or PostgreSQL's words
};

ShapeQueries queriesOf(Engine engine)
{
    if (engine == Engine::Sqlite)
        return {
            u"SELECT m.name, p.name, p.type, p.\"notnull\" OR p.pk > 0 FROM sqlite_master m "
            u"JOIN pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' "
            u"ORDER BY m.name, p.cid"_qs,
            u"SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            u"WHERE m.type = 'table' AND p.pk > 0 ORDER BY m.name, p.pk"_qs,
            u"SELECT m.name, m.tbl_name, l.\"unique\", p.name FROM sqlite_master m "
            u"JOIN pragma_index_list(m.tbl_name) l ON l.name = m.name JOIN pragma_index_info(m.name) p "
            u"WHERE m.type = 'index' AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.seqno"_qs,
            u"SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            u"WHERE m.type = 'view' ORDER BY m.name, p.cid"_qs,
            u"SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger'"_qs,
        };
    return {
        u"SELECT c.table_name, c.column_name, c.udt_name, c.is_nullable = 'NO' FROM "
        u"information_schema.columns c JOIN information_schema.tables t ON t.table_schema = "
        u"c.table_schema AND t.table_name = c.table_name WHERE c.table_schema = 'public' AND "
        u"t.table_type = 'BASE TABLE' ORDER BY c.table_name, c.ordinal_position"_qs,
        u"SELECT t.relname, a.attname FROM pg_constraint k JOIN pg_class t ON t.oid = k.conrelid "
        u"JOIN pg_namespace n ON n.oid = t.relnamespace CROSS JOIN LATERAL unnest(k.conkey) WITH "
        u"ORDINALITY AS u(attnum, position) JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = "
        u"u.attnum WHERE n.nspname = 'public' AND k.contype = 'p' ORDER BY t.relname, u.position"_qs,
        // The indexes that back a key are the key's, listed as such.
        u"SELECT i.relname, t.relname, x.indisunique, a.attname FROM pg_index x JOIN pg_class i ON "
        u"i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid JOIN pg_namespace n ON n.oid = "
        u"t.relnamespace CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS u(attnum, position) "
        u"LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = u.attnum WHERE n.nspname = "
        u"'public' AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = x.indexrelid) "
        u"ORDER BY i.relname, u.position"_qs,
        u"SELECT c.table_name, c.column_name FROM information_schema.columns c JOIN "
        u"information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = "
        u"c.table_name WHERE c.table_schema = 'public' AND t.table_type = 'VIEW' ORDER BY "
        u"c.table_name, c.ordinal_position"_qs,
        // A TRUNCATE empties a table as a DELETE does, which SQLite has only the one way.
        u"SELECT t.tgname, c.relname, concat_ws(' ', CASE WHEN t.tgtype & 4 <> 0 THEN 'INSERT' END, "
        u"CASE WHEN t.tgtype & 40 <> 0 THEN 'DELETE' END, CASE WHEN t.tgtype & 16 <> 0 THEN 'UPDATE' END) "
        u"FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = "
        u"c.relnamespace WHERE n.nspname = 'public' AND NOT t.tgisinternal"_qs,
    };
}

// What a trigger guards or records, by the first words of its name ("closed_month_salary_insert":
// closed_month); the engines split the same work into triggers differently.
QString triggerKind(const QString &name)
{
    static const QRegularExpression kind(u"^(history|closed_month|closing|append_only)_"_qs);
    const QRegularExpressionMatch m = kind.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

// The statements a trigger fires on, in capitals: the first of SQLite's statement, every word of
// PostgreSQL's. SQLite's REPLACE deletes the row an insert collides with without a delete trigger,
// so a guard against deletes has an insert trigger there that fires only on such a collision: it
// counts as the DELETE it guards.
QStringList triggerEvents(Engine engine, const QString &cell)
{
    if (engine != Engine::Sqlite)
        return cell.split(u' ', Qt::SkipEmptyParts);
    static const QRegularExpression replaceGuard(
        u"BEFORE INSERT ON (\\S+)\\s+WHEN EXISTS \\(SELECT 1 FROM \\1 WHERE ID = NEW\\.ID\\)\\s+BEGIN"_qs);
    if (replaceGuard.match(cell).hasMatch())
        return {u"DELETE"_qs};
    static const QRegularExpression event(u"\\b(?:BEFORE|AFTER|INSTEAD OF)\\s+(INSERT|UPDATE|DELETE)\\b"_qs,
                                          QRegularExpression::CaseInsensitiveOption);
    return {event.match(cell).captured(1).toUpper()};
}

bool isTrue(const QString &cell)
{
    return cell == u"1" || cell.compare(u"true"_qs, Qt::CaseInsensitive) == 0;
}

// "名 (a, b)" for each first cell, of the second cells in the order given.
QMap<QString, QStringList> grouped(const QList<QStringList> &rows, int nameCells)
{
    QMap<QString, QStringList> groups;
    for (const QStringList &row : rows)
        groups[row.mid(0, nameCells).join(u'\x1f')].append(row.last());
    return groups;
}

QStringList catalogLines(const QSqlDatabase &db, Engine engine)
{
    const ShapeQueries queries = queriesOf(engine);
    QStringList lines;
    QHash<QString, int> positions;
    for (const QStringList &c : rowsOf(db, queries.columns))
        lines.append(u"column %1 #%2 %3 %4%5"_qs.arg(c[0])
                         .arg(++positions[c[0]], 2, 10, QChar(u'0'))
                         .arg(c[1], columnKind(c[2]), isTrue(c[3]) ? u" not null"_qs : QString()));
    const auto listed = [](const QStringList &columns) { return columns.join(u", "_qs); };
    for (const auto &[table, columns] : grouped(rowsOf(db, queries.keys), 1).asKeyValueRange())
        lines.append(u"key %1 (%2)"_qs.arg(table, listed(columns)));
    for (const auto &[index, columns] : grouped(rowsOf(db, queries.indexes), 3).asKeyValueRange()) {
        const QStringList cells = index.split(u'\x1f');
        lines.append(u"%1index %2 on %3 (%4)"_qs.arg(isTrue(cells[2]) ? u"unique "_qs : QString(), cells[0],
                                                     cells[1], listed(columns)));
    }
    for (const auto &[view, columns] : grouped(rowsOf(db, queries.views), 1).asKeyValueRange())
        lines.append(u"view %1 (%2)"_qs.arg(view, listed(columns)));
    QMap<QString, QSet<QString>> triggers; // "kind on table": its events
    for (const QStringList &t : rowsOf(db, queries.triggers))
        for (const QString &event : triggerEvents(engine, t[2]))
            triggers[u"%1 on %2"_qs.arg(triggerKind(t[0]), t[1])].insert(event);
    for (const auto &[trigger, events] : triggers.asKeyValueRange()) {
        QStringList sorted(events.begin(), events.end());
        sorted.sort();
        lines.append(u"trigger %1: %2"_qs.arg(trigger, listed(sorted)));
    }
    // Names as the program writes them and as PostgreSQL keeps them (folded to lower case) are
    // the same names.
    for (QString &line : lines)
        line = line.toLower();
    lines.sort();
    return lines;
}

// What is listed and not found, and found and not listed, one line each.
QString differences(const QStringList &found, const QStringList &expected)
{
    QStringList lines;
    for (const QString &line : expected)
        if (!found.contains(line))
            lines.append(u"missing: "_qs + line);
    for (const QString &line : found)
        if (!expected.contains(line))
            lines.append(u"extra:   "_qs + line);
    return lines.join(u'\n');
}

} // namespace

class TstCatalogEngines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { KARVELIN_REQUIRE_ENGINE(); }

    void catalogIsTheOneListed_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("new") << false;
        QTest::newRow("upgraded from version 1") << true;
    }
    void catalogIsTheOneListed()
    {
        QFETCH(bool, upgraded);
        TestCatalog catalog;
        QSqlDatabase db = catalog.db();
        if (upgraded) {
            RebuildAsVersionOne(catalog);
            QCOMPARE(UpgradeCatalogSchema(db, catalog.engine()).from, 1);
        }

        const QStringList found = catalogLines(db, catalog.engine());

        const QStringList expected = expectedLines();
        QVERIFY2(found == expected, qPrintable(differences(found, expected)));
    }
};

QTEST_GUILESS_MAIN(TstCatalogEngines)
#include "tst_catalog_engines.moc"
