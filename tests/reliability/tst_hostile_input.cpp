// Hostile texts typed into every control of every window that takes typing, followed by the window's
// save or search command, on the engine under test: nothing crashes or hangs, the catalog is either
// unchanged or changed exactly as a valid entry would change it, and an entry that is refused is
// told in a message box. The login window has its own test: what it writes is the settings file.
#include "Amount.h"
#include "AttendanceWindow.h"
#include "BoundLineEdit.h"
#include "CatalogTables.h"
#include "ChangePassword.h"
#include "DatabaseOperations.h"
#include "DateText.h"
#include "DbError.h"
#include "DepartmentTree.h"
#include "EmployeeList.h"
#include "HangGuard.h"
#include "LoginState.h"
#include "LoginWindow.h"
#include "PasswordHash.h"
#include "PayRules.h"
#include "ProgramEnd.h"
#include "RewardWindow.h"
#include "SalarySearch.h"
#include "SalaryWindow.h"
#include "SessionWindows.h"
#include "Settings.h"
#include "TestUsers.h"
#include "TestWindows.h"
#include "TypeText.h"
#include "UserAdministration.h"
#include "WindowTest.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QtTest>
#include <functional>

namespace {

struct HostileText {
    const char *name;
    QString text;
};

// Only the empty text and blanks are a value of a number or date column (NULL); every other text is
// refused there. A date picker takes none of them.
const QList<HostileText> &HostileTexts()
{
    static const QList<HostileText> texts = {
        {"empty", u""_qs},
        {"blanks", u"   "_qs},
        {"10000 characters", u"工资a"_qs.repeated(3334).left(10000)},
        {"letters", u"abc"_qs},
        {"SQL", u"'; drop table 工资表; --"_qs},
        {"LIKE wildcards", u"%_["_qs},
        {"NUL and control characters", QStringView(u"a\0b\tc\r\nd\x1b", 9).toString()},
        {"outside the BMP", u"😀𠀀"_qs},
        {"outside code page 936", u"ā€☃한"_qs},
        {"20 nines", u"99999999999999999999"_qs},
        {"1e400", u"1e400"_qs},
        {"below the smallest amount", u"-922337203685477.5809"_qs},
        {"outside the BMP across a length limit", u"x"_qs + u"😀"_qs.repeated(9)},
    };
    return texts;
}

const QString NullCell = u"<NULL>"_qs;
const QString FixturePassword = u"pw"_qs;
const QStringList Tables = {u"tblUser"_qs, u"部门表"_qs,     u"员工基本信息表"_qs,
                            u"工资表"_qs,  u"员工考勤表"_qs, u"员工奖励表"_qs};

// One admin, one department, one employee with a salary record for 2024-01 whose totals are those
// of his attendance and reward records, so that the roll-ups the windows run write nothing new.
void RestoreFixture(const TestCatalog &catalog)
{
    for (const QString &table : Tables)
        catalog.exec(u"delete from "_qs + table);
    AddUser(catalog, u"admin"_qs, FixturePassword, 1);
    catalog.exec(u"insert into 部门表 (部门编号, 部门名称, 部门主管) values ('01', '财务部', '张经理')"_qs);
    catalog.exec(
        u"insert into 员工基本信息表 values ('10001', '张三', '男', ?, '上海', '310101199005010011', "
        u"'群众', '财务部', ?, '本科', '021-1234', '南京路1号')"_qs,
        {QDate(1990, 5, 1), QDate(2015, 7, 1)});
    catalog.exec(
        u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
        u"惩罚总额) values ('10001', '张三', '2024-01', 3000, 500, 200, 100, 50)"_qs);
    const std::tuple<QString, QString, QString, int> details[] = {
        {u"员工考勤表"_qs, u"考勤项目"_qs, u"惩罚金额"_qs, 50},
        {u"员工奖励表"_qs, u"奖励项目"_qs, u"奖励金额"_qs, 100}};
    for (const auto &[table, item, amount, value] : details)
        catalog.exec(u"insert into %1 (员工编号, 员工姓名, 所属工资月份, 日期, %2, %3, 备注) values "
                     u"('10001', '张三', '2024-01', ?, '事项', ?, '')"_qs.arg(table, item, amount),
                     {QDate(2024, 1, 5), value});
}

// --- the catalog as a test compares it ------------------------------------------------------------

struct TableDump {
    QStringList columns;
    QList<QStringList> rows; // sorted; the keys the database generates are left out

    bool operator==(const TableDump &) const = default;
};
using CatalogDump = QMap<QString, TableDump>;

QString CellText(const QVariant &value, ColumnKind kind)
{
    if (value.isNull())
        return NullCell;
    switch (kind) {
    case ColumnKind::Amount:
        if (const std::optional<Amount> amount = Amount::fromVariant(value))
            return amount->toString();
        return u"<no amount: "_qs + value.toString() + u'>';
    case ColumnKind::Date:
        return DateText(DateFromVariant(value).value_or(QDate()));
    case ColumnKind::Integer:
        return QString::number(value.toLongLong());
    case ColumnKind::Text:
        break;
    }
    return value.toString();
}

CatalogDump Dump(const TestCatalog &catalog)
{
    CatalogDump dump;
    for (const QString &name : Tables) {
        const CatalogTable *table = FindCatalogTable(name);
        QSqlQuery query(catalog.db());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query.exec(u"select * from "_qs + name))
            qFatal("cannot read %s", qPrintable(name));
        TableDump &t = dump[name];
        QList<int> shown;
        for (int i = 0; i < query.record().count(); ++i) {
            const QString column = CanonicalColumnName(query.record().fieldName(i));
            if (table->generatedKey && column.compare(table->key, Qt::CaseInsensitive) == 0)
                continue;
            shown << i;
            t.columns << column;
        }
        while (query.next()) {
            QStringList row;
            for (int i : shown)
                row << CellText(query.value(i),
                                table->kindOf(t.columns[row.size()]).value_or(ColumnKind::Text));
            t.rows << row;
        }
        std::sort(t.rows.begin(), t.rows.end());
    }
    return dump;
}

// The rows of `after` that `before` does not hold, and the other way round.
std::pair<QList<QStringList>, QList<QStringList>> Difference(const TableDump &before, const TableDump &after)
{
    QList<QStringList> gone = before.rows;
    QList<QStringList> added;
    for (const QStringList &row : after.rows)
        if (!gone.removeOne(row))
            added << row;
    return {added, gone};
}

// The rows added and gone, table by table, for a failure's message.
QByteArray Changes(const CatalogDump &before, const CatalogDump &after)
{
    QStringList lines;
    for (const QString &table : Tables) {
        const auto [added, gone] = Difference(before[table], after[table]);
        for (const QStringList &row : added)
            lines << u"added to "_qs + table + u": "_qs + row.join(u" | "_qs).left(300);
        for (const QStringList &row : gone)
            lines << u"gone from "_qs + table + u": "_qs + row.join(u" | "_qs).left(300);
    }
    return lines.join(u'\n').toUtf8();
}

// --- controls -------------------------------------------------------------------------------------

QLineEdit *TypingBoxOf(QWidget *control)
{
    if (auto *box = qobject_cast<QLineEdit *>(control))
        return box;
    return control->findChild<QLineEdit *>(); // of a combo box or a date picker
}

bool PartOfAnotherControl(const QWidget *box)
{
    return qobject_cast<QComboBox *>(box->parentWidget()) ||
           qobject_cast<QAbstractSpinBox *>(box->parentWidget());
}

// The controls an operator can type into: line edits, editable combo boxes and date pickers that are
// shown, enabled and not read-only.
QStringList TypableControls(const QWidget *window)
{
    QStringList names;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || !control->isEnabled())
            continue;
        const auto *box = qobject_cast<QLineEdit *>(control);
        const auto *combo = qobject_cast<QComboBox *>(control);
        const auto *picker = qobject_cast<QDateEdit *>(control);
        if ((box && !PartOfAnotherControl(box) && !box->isReadOnly()) || (combo && combo->isEditable()) ||
            (picker && !picker->isReadOnly()))
            names << (control->objectName().isEmpty() ? u"<unnamed>"_qs : control->objectName());
    }
    return names;
}

QString TextOf(const QWidget *window, const QString &control)
{
    QWidget *widget = ControlOf<QWidget>(window, control);
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->currentText();
    return TypingBoxOf(widget)->text();
}

// Replaces what the control shows by the text, as an operator does: select all, delete, type.
void Retype(const QWidget *window, const QString &control, const QString &text)
{
    QLineEdit *box = TypingBoxOf(ControlOf<QWidget>(window, control));
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!text.isEmpty())
        TypeText(box, text);
}

// What a box holds of the typed text: what fits its length limit, in whole characters.
QString Held(const QString &text, const QWidget *control)
{
    const auto *box = qobject_cast<const QLineEdit *>(control);
    QString held = box ? text.left(box->maxLength()) : text;
    if (!held.isEmpty() && held.back().isHighSurrogate())
        held.chop(1);
    return held;
}

// A click on the button, or on the toolbar's button for the action, of that name.
void GiveCommand(const QWidget *window, const QString &name)
{
    if (auto *button = window->findChild<QAbstractButton *>(name)) {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        auto *action = ControlOf<QAction>(window, name);
        for (QToolBar *bar : window->findChildren<QToolBar *>())
            if (QWidget *button = bar->widgetForAction(action))
                QTest::mouseClick(button, Qt::LeftButton);
    }
    // A check that runs when a box is left shows its refusal once the focus has settled.
    QCoreApplication::processEvents();
}

// --- the windows ------------------------------------------------------------------------------------

// A record editor adding a row for 张三, picked from the name list.
QWidget *AddingRecord(QWidget *editor)
{
    Shown(editor);
    QTest::mouseClick(ControlOf<QPushButton>(editor, u"cmdAdd"_qs), Qt::LeftButton);
    auto *names = ControlOf<QComboBox>(editor, u"Combo1"_qs);
    names->setCurrentIndex(names->findText(u"张三"_qs));
    emit names->activated(names->currentIndex());
    return editor;
}

// The employee editor opened from the list: adding (after its 添加) or modifying employee 10001.
QWidget *OpenEmployeeEditor(bool adding)
{
    QWidget *list = Shown(new EmployeeList);
    QTest::mouseClick(ControlOf<QPushButton>(list, adding ? u"CmdAdd"_qs : u"CmdModify"_qs), Qt::LeftButton);
    QWidget *editor = ShownWindow(u"ygxx_tj"_qs);
    if (!editor)
        qFatal("the employee list opened no editor");
    Shown(editor);
    if (adding)
        QTest::mouseClick(ControlOf<QPushButton>(editor, u"CmdAdd"_qs), Qt::LeftButton);
    return editor;
}

QWidget *AddingDepartment()
{
    QWidget *window = Shown(new DepartmentTree);
    ControlOf<QAction>(window, u"addnew"_qs)->trigger();
    return window;
}

// A window, what it is given before the hostile text, its command, and where that command writes.
struct WindowUnderTest {
    QString name = {};
    std::function<QWidget *()> open = {}; // shown and ready for typing
    QString command = {};
    QList<std::pair<QString, QString>> validTexts = {}; // typed first, in this order
    QHash<QString, QString> twins = {};   // a confirmation box, typed with the same text as its first box
    QString table = {};                   // empty for a search, which writes nothing
    QString keyColumn = {};               // a modifying command writes the row whose key holds keyValue;
    QString keyValue = {};                // without one, the command adds a row
    QHash<QString, QString> columns = {}; // the column each control writes; bound boxes name their own
    QSet<QString> trimmedColumns = {};    // written without their outer blanks
    std::function<QString(const QWidget *)> refusal = {}; // the window's own check of the entries
    QStringList savedMessages = {};                       // the boxes of a save that went through
};

QString UserAdministrationRefusal(const QWidget *w)
{
    if (TextOf(w, u"txtPws1(0)"_qs) != TextOf(w, u"txtPws1(1)"_qs))
        return u"输入的密码二次不一致,请确认!"_qs;
    if (!QStringList{u"超级管理员"_qs, u"管理员"_qs, u"普通用户"_qs}.contains(TextOf(w, u"ComUserLevel"_qs)))
        return u"请选择合法的职位!"_qs;
    if (TextOf(w, u"UsrUserName"_qs).compare(u"admin"_qs, Qt::CaseInsensitive) == 0)
        return u"库里已经有改用名,请输入新的用户名称!"_qs;
    return {};
}

QString ChangePasswordRefusal(const QWidget *w)
{
    if (TrimmedBlanks(TextOf(w, u"Text3"_qs)) != TrimmedBlanks(TextOf(w, u"Text2"_qs)))
        return u"密码输入不正确！"_qs;
    if (TextOf(w, u"Text1"_qs) != FixturePassword)
        return u"原密码错误!"_qs;
    if (TextOf(w, u"Text2"_qs).isEmpty())
        return u"密码不能为空！ 请输入密码！"_qs;
    return {};
}

// A search text with a NUL, which the engines would cut or refuse, is refused by name.
QString NulRefusal(const QWidget *w, const QString &box, const QString &name)
{
    return TextOf(w, box).contains(QChar(0)) ? name + u"不能含有空字符（NUL）。"_qs : QString();
}

// The seven entry checks in their order; lengths count characters.
QString EmployeeRefusal(const QWidget *w)
{
    const auto entry = [w](const char *control) { return TextOf(w, QString::fromLatin1(control)).trimmed(); };
    const auto length = [](const QString &text) { return text.toUcs4().size(); };
    const QList<std::pair<bool, QString>> checks = {
        {entry("txtYGID").isEmpty(), u"员工ID为空； "_qs},
        {length(entry("txtYGID")) != 5, u"员工ID不是5位； "_qs},
        {entry("txtName").isEmpty(), u"姓名为空； "_qs},
        {entry("CboSex").isEmpty(), u"性别为空； "_qs},
        {entry("txtID").isEmpty(), u"身份证号为空； "_qs},
        {length(entry("txtID")) != 18, u"身份证号不是18位； "_qs},
        {entry("CboBMID").isEmpty(), u"所属部门ID为空； "_qs},
    };
    for (const auto &[fails, message] : checks)
        if (fails)
            return message;
    return {};
}

const QHash<QString, QString> EmployeeColumns = {
    {u"CboBMID"_qs, u"所属部门ID"_qs},     {u"txtYGID"_qs, u"员工ID"_qs},
    {u"txtName"_qs, u"姓名"_qs},           {u"CboSex"_qs, u"性别"_qs},
    {u"DTPicker1"_qs, u"出生日期"_qs},     {u"txtJG"_qs, u"籍贯"_qs},
    {u"DTPicker2"_qs, u"进入部门日期"_qs}, {u"txtID"_qs, u"身份证号"_qs},
    {u"txtZhZMM"_qs, u"政治面貌"_qs},      {u"txtXL"_qs, u"学历"_qs},
    {u"txtPhone"_qs, u"电话"_qs},          {u"Text1"_qs, u"地址"_qs},
};

// The salary month of a new attendance or reward record: one without a salary record, so that the
// roll-up after a save has nothing to write.
const QList<std::pair<QString, QString>> DetailMonth = {{u"txtFields(4)"_qs, u"2099-01"_qs}};

const QList<WindowUnderTest> &Windows()
{
    static const QList<WindowUnderTest> windows = {
        {.name = u"frmUser"_qs,
         .open = [] { return Shown(new UserAdministration); },
         .command = u"IsBAddUser"_qs,
         .validTexts = {{u"UsrUserName"_qs, u"新用户"_qs},
                        {u"txtPws1(0)"_qs, u"pw1"_qs},
                        {u"txtPws1(1)"_qs, u"pw1"_qs},
                        {u"ComUserLevel"_qs, u"普通用户"_qs}},
         .twins = {{u"txtPws1(0)"_qs, u"txtPws1(1)"_qs}},
         .table = u"tblUser"_qs,
         .columns = {{u"UsrUserName"_qs, u"UserName"_qs},
                     {u"txtPws1(0)"_qs, u"Password"_qs},
                     {u"ComUserLevel"_qs, u"UserLevel"_qs}},
         .refusal = UserAdministrationRefusal},
        {.name = u"xgmm"_qs,
         .open = [] { return Shown(new ChangePassword); },
         .command = u"Command1"_qs,
         .validTexts = {{u"Text1"_qs, FixturePassword},
                        {u"Text2"_qs, u"新密码"_qs},
                        {u"Text3"_qs, u"新密码"_qs}},
         .twins = {{u"Text2"_qs, u"Text3"_qs}},
         .table = u"tblUser"_qs,
         .keyColumn = u"UserName"_qs,
         .keyValue = u"admin"_qs,
         .columns = {{u"Text2"_qs, u"Password"_qs}},
         .refusal = ChangePasswordRefusal,
         .savedMessages = {u"密码修改成功！"_qs}},
        {.name = u"zngl_bm"_qs,
         .open = AddingDepartment,
         .command = u"ok"_qs,
         .validTexts = {{u"Text1(0)"_qs, u"09"_qs},
                        {u"Text1(1)"_qs, u"新部门"_qs},
                        {u"Text1(2)"_qs, u"王五"_qs}},
         .table = u"部门表"_qs,
         .columns = {{u"Text1(0)"_qs, u"部门编号"_qs},
                     {u"Text1(1)"_qs, u"部门名称"_qs},
                     {u"Text1(2)"_qs, u"部门主管"_qs}}},
        {.name = u"ygxx"_qs,
         .open = [] { return Shown(new EmployeeList); },
         .command = u"CmdQuery"_qs,
         .refusal = [](const QWidget *w) { return NulRefusal(w, u"txtQuery"_qs, u"查询内容"_qs); }},
        {.name = u"ygxx_tj add"_qs,
         .open = [] { return OpenEmployeeEditor(true); },
         .command = u"CmdSave"_qs,
         .validTexts = {{u"txtYGID"_qs, u"10002"_qs},
                        {u"txtName"_qs, u"李四"_qs},
                        {u"txtID"_qs, u"110101199001011234"_qs}},
         .table = u"员工基本信息表"_qs,
         .columns = EmployeeColumns,
         .trimmedColumns = {u"员工ID"_qs, u"性别"_qs},
         .refusal = EmployeeRefusal,
         .savedMessages = {u"成功添加数据!"_qs}},
        {.name = u"ygxx_tj modify"_qs,
         .open = [] { return OpenEmployeeEditor(false); },
         .command = u"CmdSave"_qs,
         .table = u"员工基本信息表"_qs,
         .keyColumn = u"员工ID"_qs,
         .keyValue = u"10001"_qs,
         .columns = EmployeeColumns,
         .trimmedColumns = {u"员工ID"_qs, u"性别"_qs},
         .refusal = EmployeeRefusal,
         .savedMessages = {u"您确实要修改这条数据吗?"_qs, u"成功更新数据!"_qs}},
        {.name = u"gzxx"_qs,
         .open = [] { return AddingRecord(new SalaryWindow); },
         .command = u"cmdUpdate"_qs,
         .validTexts = {{u"txtFields(9)"_qs, u"2099-01"_qs}},
         .table = u"工资表"_qs},
        {.name = u"gzxx_cx"_qs,
         .open = [] { return Shown(new SalarySearch); },
         .command = u"Command1"_qs,
         .refusal = [](const QWidget *w) { return NulRefusal(w, u"Text1"_qs, u"查找内容"_qs); }},
        {.name = u"gzxx_cf"_qs,
         .open = [] { return AddingRecord(new AttendanceWindow); },
         .command = u"cmdUpdate"_qs,
         .validTexts = DetailMonth,
         .table = u"员工考勤表"_qs},
        {.name = u"gzxx_jl"_qs,
         .open = [] { return AddingRecord(new RewardWindow); },
         .command = u"cmdUpdate"_qs,
         .validTexts = DetailMonth,
         .table = u"员工奖励表"_qs},
    };
    return windows;
}

QString ColumnOf(const WindowUnderTest &w, const QWidget *window, const QString &control)
{
    if (const auto *bound = qobject_cast<const BoundLineEdit *>(ControlOf<QWidget>(window, control)))
        return bound->dataField();
    return w.columns.value(control);
}

// What the command is to do with the entries as they stand.
struct Expected {
    enum { Unchanged, Written } catalog = Unchanged;
    QString message = {};    // a box that must be shown, word for word
    QString namedField = {}; // a box that must name this column
    bool anyMessage = false; // some box, in the engine's own words
    QString column = {};     // of the written row, and the value it must hold there
    QString value = {};
};

} // namespace

class TstHostileInput : public WindowTest {
    Q_OBJECT

    QHash<QString, int> m_widths; // "table.column" in lower case: the engine's limit in characters
    QHash<QString, QStringList> m_validRows;
    QSet<QString> m_controls;
    QMap<QString, int> m_outcomes; // cases, by what became of the text

    // Whether the engine can store the value in that column at all.
    bool engineHolds(const QString &table, const QString &column, const QString &value) const
    {
        if (m_catalog->engine() != Engine::PostgreSql)
            return true;
        // PostgreSQL's text types take no NUL character, and a varchar no more characters than its width.
        const int width = m_widths.value((table + u'.' + column).toLower(), -1);
        return !value.contains(QChar(0)) && (width < 0 || value.toUcs4().size() <= width);
    }

    // `shown` is what the control showed before the text was typed.
    Expected expected(const WindowUnderTest &w, const QWidget *window, const QString &control,
                      const QString &shown) const
    {
        Expected e;
        if (w.table.isEmpty()) {
            // A search changes nothing and reports nothing but a refusal.
            e.message = w.refusal ? w.refusal(window) : QString();
            return e;
        }
        if (const QString refusal = w.refusal ? w.refusal(window) : QString(); !refusal.isEmpty()) {
            e.message = refusal;
            return e;
        }
        e.catalog = Expected::Written;
        const QWidget *widget = ControlOf<QWidget>(window, control);
        const QString text = TextOf(window, control);
        // A date picker keeps its date.
        e.column = qobject_cast<const QDateEdit *>(widget) ? QString() : ColumnOf(w, window, control);
        if (e.column.isEmpty())
            return e; // the row is the valid entries' row
        // A bound box that shows what it showed writes nothing: its column keeps what it held.
        if (qobject_cast<const BoundLineEdit *>(widget) && text == shown) {
            e.value = shown.isEmpty() ? NullCell : shown;
            return e;
        }
        const ColumnKind kind = FindCatalogTable(w.table)->kindOf(e.column).value_or(ColumnKind::Text);
        if (kind != ColumnKind::Text && !text.trimmed().isEmpty())
            return {.namedField = e.column};
        // A salary month is written yyyy-MM or not at all, so that it meets its penalties and rewards.
        if (e.column == u"所属工资月份" && !text.isEmpty() && !IsSalaryMonth(text))
            return {.namedField = e.column};
        e.value = kind != ColumnKind::Text              ? NullCell
                  : w.trimmedColumns.contains(e.column) ? text.trimmed()
                                                        : text;
        // A text longer than its column is refused on every engine, in words that name the column.
        const CatalogColumn *known = FindCatalogTable(w.table)->column(e.column);
        if (e.column != u"Password" && known && known->width > 0 && e.value.size() > known->width)
            return {.namedField = e.column};
        if (e.column != u"Password" && !engineHolds(w.table, e.column, e.value))
            return {.anyMessage = true};
        return e;
    }

    // Opens the window and types its valid entries, except into the control under test and its twin.
    static QWidget *openWithValidEntries(const WindowUnderTest &w, const QString &control = {})
    {
        LogInAs(u"admin"_qs);
        QWidget *window = w.open();
        for (const auto &[name, valid] : w.validTexts)
            if (name != control && name != w.twins.value(control))
                Retype(window, name, valid);
        return window;
    }

    // The row the command writes: the one it adds, or the one of the window's key; nullopt when the
    // table changed otherwise, which fails the test.
    static std::optional<QStringList> writtenRow(const WindowUnderTest &w, const TableDump &before,
                                                 const TableDump &after)
    {
        auto [added, gone] = Difference(before, after);
        if (!w.keyColumn.isEmpty()) {
            const int key = int(after.columns.indexOf(w.keyColumn));
            const auto keyed = [&](const QStringList &row) { return row.value(key) == w.keyValue; };
            if (added.size() > 1 || gone.size() > 1 || !std::all_of(added.cbegin(), added.cend(), keyed) ||
                !std::all_of(gone.cbegin(), gone.cend(), keyed))
                return std::nullopt;
            for (const QStringList &row : after.rows)
                if (keyed(row))
                    return row;
            return std::nullopt;
        }
        if (added.size() != 1 || !gone.isEmpty())
            return std::nullopt;
        return added.first();
    }

    // The row the command writes from the valid entries alone, once per window.
    QStringList validRow(int index)
    {
        const WindowUnderTest &w = Windows()[index];
        if (!m_validRows.contains(w.name)) {
            RestoreFixture(*m_catalog);
            QWidget *window = openWithValidEntries(w);
            const CatalogDump before = Dump(*m_catalog);
            GiveCommand(window, w.command);
            const std::optional<QStringList> row = writtenRow(w, before[w.table], Dump(*m_catalog)[w.table]);
            if (!row)
                qFatal("%s does not save its valid entries", qPrintable(w.name));
            m_validRows.insert(w.name, *row);
            DeleteAllWindows();
        }
        return m_validRows.value(w.name);
    }

    QByteArray settingsFile() const
    {
        QFile file(SettingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        KARVELIN_REQUIRE_ENGINE();
        SetProgramEnd([] { QFAIL("the program was ended"); });
        // One catalog for the whole program: each case puts its rows back first.
        newCatalog();
        if (m_catalog->engine() == Engine::PostgreSql) {
            QSqlQuery widths(m_catalog->db());
            widths.exec(
                u"select table_name, column_name, character_maximum_length from information_schema.columns "
                u"where table_schema = 'public' and character_maximum_length is not null"_qs);
            while (widths.next())
                m_widths.insert((widths.value(0).toString() + u'.' + widths.value(1).toString()).toLower(),
                                widths.value(2).toInt());
        }
    }
    void cleanup()
    {
        DeleteAllWindows();
        m_dialogs.clear();
    }
    void cleanupTestCase()
    {
        // The figures of the run: every control of every window met every text.
        QStringList outcomes;
        for (auto it = m_outcomes.cbegin(); it != m_outcomes.cend(); ++it)
            outcomes << u"%1 %2"_qs.arg(it.value()).arg(it.key());
        qInfo("hostile texts: %d texts into %d controls of %d window setups and the login window's 2: %s",
              int(HostileTexts().size()), int(m_controls.size()), int(Windows().size()),
              qPrintable(outcomes.join(u", "_qs)));
        SetProgramEnd({});
    }

    void typedThenSaved_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        for (int index = 0; index < Windows().size(); ++index) {
            const WindowUnderTest &w = Windows()[index];
            RestoreFixture(*m_catalog);
            LogInAs(u"admin"_qs);
            const QStringList controls = TypableControls(w.open());
            DeleteAllWindows();
            for (const QString &control : controls) {
                m_controls.insert(w.name + u'/' + control);
                for (const HostileText &hostile : HostileTexts())
                    QTest::addRow("%s/%s/%s", qPrintable(w.name), qPrintable(control), hostile.name)
                        << index << control << hostile.text;
            }
        }
    }
    void typedThenSaved()
    {
        QFETCH(int, window);
        QFETCH(QString, control);
        QFETCH(QString, text);
        HangGuard guard(QTest::currentDataTag());
        const WindowUnderTest &w = Windows()[window];
        const QStringList validRow = w.table.isEmpty() ? QStringList() : this->validRow(window);
        RestoreFixture(*m_catalog);

        const QWidget *opened = openWithValidEntries(w, control);
        QWidget *target = ControlOf<QWidget>(opened, control);
        const auto *picker = qobject_cast<QDateEdit *>(target);
        const QDate shownDate = picker ? picker->date() : QDate();
        const QString shownText = TextOf(opened, control);
        Retype(opened, control, text);
        if (const QString twin = w.twins.value(control); !twin.isEmpty())
            Retype(opened, twin, text);
        if (picker)
            QCOMPARE(picker->date(), shownDate); // none of the texts is a date
        else
            QCOMPARE(TextOf(opened, control), Held(text, target));
        const Expected e = expected(w, opened, control, shownText);
        ++m_outcomes[w.table.isEmpty()                ? u"searched"_qs
                     : e.catalog == Expected::Written ? u"saved"_qs
                                                      : u"refused with a message"_qs];
        m_dialogs.clear();
        const CatalogDump before = Dump(*m_catalog);

        GiveCommand(opened, w.command);

        const CatalogDump after = Dump(*m_catalog);
        const QStringList messages = m_dialogs.messageTexts();
        if (e.catalog == Expected::Unchanged) {
            QVERIFY2(after == before, Changes(before, after));
            if (!e.message.isEmpty())
                QVERIFY2(messages.contains(e.message), qPrintable(messages.join(u" | "_qs)));
            if (!e.namedField.isEmpty())
                QVERIFY2(!messages.filter(e.namedField).isEmpty(), qPrintable(messages.join(u" | "_qs)));
            if (e.anyMessage)
                QVERIFY(!messages.isEmpty());
            if (e.message.isEmpty() && e.namedField.isEmpty() && !e.anyMessage)
                QCOMPARE(messages, QStringList());
            return;
        }
        QCOMPARE(messages, w.savedMessages);
        for (const QString &table : Tables)
            if (table != w.table)
                QVERIFY2(after[table] == before[table], Changes(before, after));
        const std::optional<QStringList> row = writtenRow(w, before[w.table], after[w.table]);
        QVERIFY2(row, Changes(before, after));
        const QStringList &columns = after[w.table].columns;
        for (int i = 0; i < columns.size(); ++i) {
            const bool tested = columns[i] == e.column;
            if (columns[i] == u"Password") {
                QVERIFY(IsPasswordHash(row->at(i)));
                if (tested)
                    QVERIFY(VerifyPassword(e.value, row->at(i)));
            } else {
                QCOMPARE(row->at(i), tested ? e.value : validRow.at(i));
            }
        }
    }

    // A user with the hostile name, or admin with the hostile password, logs in; the name reaches the
    // settings file up to its first CR, LF or NUL, and nothing else in the file changes.
    void login_data()
    {
        QTest::addColumn<bool>("inName");
        QTest::addColumn<QString>("text");
        for (bool inName : {true, false})
            for (const HostileText &hostile : HostileTexts())
                QTest::addRow("%s/%s", inName ? "TxtUser" : "txtPws", hostile.name) << inName << hostile.text;
    }
    void login()
    {
        QFETCH(bool, inName);
        QFETCH(QString, text);
        HangGuard guard(QTest::currentDataTag());
        RestoreFixture(*m_catalog);
        const QString name = inName ? text : u"admin"_qs;
        const QString password = inName ? FixturePassword : text;
        bool stored = true;
        try {
            if (inName)
                AddUser(*m_catalog, name, password, 3);
            else
                m_catalog->exec(u"update tblUser set Password = ? where UserName = 'admin'"_qs,
                                {HashPassword(password, HashLimits::cheapForTests())});
        } catch (const DbError &) {
            stored = false; // a name the engine cannot hold: no user has it
        }
        QVERIFY(stored || m_catalog->engine() == Engine::PostgreSql);
        WriteIni(u"UserName"_qs, u"admin"_qs);
        const QByteArray settingsBefore = settingsFile();
        LoginState::LoggedIn = false;
        QWidget *window = Shown(ShowLoginWindow());
        Retype(window, u"TxtUser"_qs, name);
        Retype(window, u"txtPws"_qs, password);
        QCOMPARE(TextOf(window, u"TxtUser"_qs), name);
        QCOMPARE(TextOf(window, u"txtPws"_qs), password);
        m_dialogs.clear();
        const CatalogDump before = Dump(*m_catalog);

        GiveCommand(window, u"IsBOK"_qs);

        // The stored passwords are hashes already, so a login writes no row.
        const CatalogDump after = Dump(*m_catalog);
        QVERIFY2(after == before, Changes(before, after));
        ++m_outcomes[stored ? u"logged in"_qs : u"login lookups refused by the engine"_qs];
        if (!stored) {
            // The lookup fails, which the window tells with the database's error, and no attempt is
            // counted.
            QCOMPARE(m_dialogs.messages.size(), 1);
            QVERIFY(m_dialogs.messages.first().text.startsWith(u"查询错误: "_qs));
            QVERIFY(!LoginState::LoggedIn);
            QCOMPARE(settingsFile(), settingsBefore);
            return;
        }
        QCOMPARE(m_dialogs.messageTexts(), QStringList());
        QVERIFY(LoginState::LoggedIn);
        QCOMPARE(LoginState::CurrentUser, name);
        const qsizetype end =
            std::find_if(name.cbegin(), name.cend(),
                         [](QChar c) { return c == u'\r' || c == u'\n' || c == QChar(0); }) -
            name.cbegin();
        // A value is read without the blanks around it, as the profile functions read it.
        QCOMPARE(ReadIniWhole(u"UserName"_qs), name.left(end).trimmed());
        const auto otherLines = [](const QByteArray &file) {
            QList<QByteArray> lines = file.split('\n');
            lines.removeIf([](const QByteArray &line) { return line.startsWith("UserName="); });
            return lines;
        };
        QCOMPARE(otherLines(settingsFile()), otherLines(settingsBefore));
    }
};

QTEST_MAIN(TstHostileInput)
#include "tst_hostile_input.moc"
