/*
 * Holds one fixed description of the catalog's tables and views and answers lookups by name
 * against it. The list is built on the first lookup and then stays in memory unchanged, so the
 * pointers handed out keep pointing into it. FindCatalogTable picks an entry, whose column() and
 * kindOf() then search its columns, while CanonicalColumnName searches across the entries when no
 * table is given. The searches are linear, match the whole name without regard to case and stop at
 * the first hit.
 */
#include "CatalogTables.h"

namespace {

using K = ColumnKind;

const QList<CatalogTable> &catalogTables()
{
    // A text column has a width only where the windows keep to one anyway, or where an index needs
    // one: the pair by which the roll-ups find a month's records. The schema scripts give every
    // engine the same widths.
    constexpr int EmployeeIdWidth = 10;
    constexpr int MonthWidth = 50;
    // An employee's own bases and deductions: months, numbers and items from a list.
    constexpr int PayInputWidth = 50;
    // Shared by 工资表 and, less two columns, by VIEW1 below, so a column added here appears in both
    // descriptions.
    static const QList<CatalogColumn> salaryColumns = {
        {u"ID"_qs, K::Integer},      {u"员工编号"_qs, K::Text, EmployeeIdWidth},
        {u"员工姓名"_qs, K::Text},   {u"所属工资月份"_qs, K::Text, MonthWidth},
        {u"基本工资"_qs, K::Amount}, {u"职务津贴"_qs, K::Amount},
        {u"工龄工资"_qs, K::Amount}, {u"奖励总额"_qs, K::Amount},
        {u"惩罚总额"_qs, K::Amount}, {u"应发工资"_qs, K::Amount},
        {u"代缴税款"_qs, K::Amount}, {u"医疗保险"_qs, K::Amount},
        {u"养老保险"_qs, K::Amount}, {u"住房公积金"_qs, K::Amount},
        {u"失业保险"_qs, K::Amount}, {u"应扣工资"_qs, K::Amount},
        {u"实发工资"_qs, K::Amount},
    };
    // The attendance and reward tables differ only in the names of their fifth and sixth columns,
    // which the caller passes in.
    auto detailColumns = [](const QString &item, const QString &amount) {
        return QList<CatalogColumn>{{u"员工编号"_qs, K::Text, EmployeeIdWidth},
                                    {u"员工姓名"_qs, K::Text},
                                    {u"所属工资月份"_qs, K::Text, MonthWidth},
                                    {u"日期"_qs, K::Date},
                                    {item, K::Text},
                                    {amount, K::Amount},
                                    {u"备注"_qs, K::Text},
                                    {u"ID"_qs, K::Integer}};
    };
    // The employee's number and name already stand at the front, beside the department, so the
    // loop leaves them out of the salary columns; otherwise they would be listed twice. That makes
    // 3 + 17 - 2 = 18 columns, among them the ID that VIEW1 names as its rowKey.
    QList<CatalogColumn> view1Columns = {
        {u"员工编号"_qs, K::Text}, {u"员工姓名"_qs, K::Text}, {u"所属部门"_qs, K::Text}};
    for (const CatalogColumn &c : salaryColumns)
        if (c.name != u"员工编号" && c.name != u"员工姓名")
            view1Columns.append(c);
    const QList<CatalogColumn> pairColumns = {{u"所属工资月份"_qs, K::Text}, {u"员工编号"_qs, K::Text}};

    // Each entry gives name, key, generatedKey, columns and, for VIEW1 alone, rowKey. An empty key
    // is what makes isView() true, so a table entered without one would be taken for a view. Where
    // generatedKey is false on a table, the key is the text column 员工ID, which the database does
    // not fill in.
    static const QList<CatalogTable> tables = {
        {u"tblUser"_qs,
         u"ID"_qs,
         true,
         {{u"UserName"_qs, K::Text},
          {u"Password"_qs, K::Text, 255},
          {u"UserID"_qs, K::Integer},
          {u"UserLevel"_qs, K::Integer},
          {u"ID"_qs, K::Integer}}},
        {u"部门表"_qs,
         u"ID"_qs,
         true,
         {{u"部门编号"_qs, K::Text},
          {u"部门名称"_qs, K::Text},
          {u"部门主管"_qs, K::Text},
          {u"ID"_qs, K::Integer}}},
        {u"员工基本信息表"_qs,
         u"员工ID"_qs,
         false,
         {{u"员工ID"_qs, K::Text, EmployeeIdWidth},
          {u"姓名"_qs, K::Text, 50},
          {u"性别"_qs, K::Text},
          {u"出生日期"_qs, K::Date},
          {u"籍贯"_qs, K::Text, 50},
          {u"身份证号"_qs, K::Text, 20},
          {u"政治面貌"_qs, K::Text, 50},
          {u"所属部门ID"_qs, K::Text},
          {u"进入部门日期"_qs, K::Date},
          {u"学历"_qs, K::Text, 50},
          {u"电话"_qs, K::Text},
          {u"地址"_qs, K::Text, 100}}},
        {u"工资表"_qs, u"ID"_qs, true, salaryColumns},
        {u"员工银行账户表"_qs,
         u"员工ID"_qs,
         false,
         {{u"员工ID"_qs, K::Text}, {u"开户银行"_qs, K::Text}, {u"银行账号"_qs, K::Text}}},
        {u"员工考勤表"_qs, u"ID"_qs, true, detailColumns(u"考勤项目"_qs, u"惩罚金额"_qs)},
        {u"员工奖励表"_qs, u"ID"_qs, true, detailColumns(u"奖励项目"_qs, u"奖励金额"_qs)},
        {u"vCf"_qs, QString(), false, pairColumns},
        {u"vJl"_qs, QString(), false, pairColumns},
        // One row per salary record: the record's ID.
        {u"VIEW1"_qs, QString(), false, view1Columns, u"ID"_qs},
        {u"员工缴费基数"_qs,
         u"ID"_qs,
         true,
         {{u"员工编号"_qs, K::Text, PayInputWidth},
          {u"生效月份"_qs, K::Text, PayInputWidth},
          {u"缴费基数"_qs, K::Amount},
          {u"ID"_qs, K::Integer}}},
        {u"专项附加扣除"_qs,
         u"ID"_qs,
         true,
         {{u"员工编号"_qs, K::Text, PayInputWidth},
          {u"扣除项目"_qs, K::Text, PayInputWidth},
          {u"月扣除额"_qs, K::Amount},
          {u"起始月份"_qs, K::Text, PayInputWidth},
          {u"终止月份"_qs, K::Text, PayInputWidth},
          {u"ID"_qs, K::Integer}}},
        // Written by the catalog's triggers; the history window only reads it.
        {u"修改记录"_qs,
         u"ID"_qs,
         true,
         {{u"ID"_qs, K::Integer},
          {u"时间"_qs, K::Text},
          {u"用户"_qs, K::Text},
          {u"表名"_qs, K::Text},
          {u"操作"_qs, K::Text},
          {u"行键"_qs, K::Text},
          {u"所属工资月份"_qs, K::Text},
          {u"员工编号"_qs, K::Text},
          {u"旧值"_qs, K::Text},
          {u"新值"_qs, K::Text}}},
        {u"月份结账"_qs,
         u"ID"_qs,
         true,
         {{u"ID"_qs, K::Integer},
          {u"所属工资月份"_qs, K::Text, MonthWidth},
          {u"结账时间"_qs, K::Text},
          {u"结账人"_qs, K::Text},
          {u"重开时间"_qs, K::Text},
          {u"重开人"_qs, K::Text},
          {u"重开原因"_qs, K::Text}}},
    };
    return tables;
}

} // namespace

// The pointer leads into this table's own column list, so it lasts only as long as the table does.
// "id" finds "ID" but not "员工ID", since whole names are compared.
const CatalogColumn *CatalogTable::column(const QString &name) const
{
    for (const CatalogColumn &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// An unknown column gives nullopt rather than Text, so the caller can tell it from a real text
// column.
std::optional<ColumnKind> CatalogTable::kindOf(const QString &name) const
{
    if (const CatalogColumn *c = column(name))
        return c->kind;
    return std::nullopt;
}

const CatalogTable *FindCatalogTable(const QString &name)
{
    for (const CatalogTable &t : catalogTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// With no table to go by, the first spelling in list order wins: "userid" becomes "UserID" from
// tblUser. A name found nowhere, such as a query's own alias, comes back unchanged.
QString CanonicalColumnName(const QString &name)
{
    for (const CatalogTable &t : catalogTables())
        for (const CatalogColumn &c : t.columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                return c.name;
    return name;
}
