// The demo data set of the setup tool: a small enterprise of five departments and twenty employees,
// with the salary records, attendance penalties and rewards of two months.

#include "CatalogSetup.h"

#include <QDate>
#include <QMap>
#include <QPair>
#include <iterator>

namespace {

struct Department {
    const char *code;
    const char *name;
    // The head's name, not an ID; it must be spelled as in the employees table below.
    const char *head;
};

const Department departments[] = {
    {"01", "办公室", "王建国"}, {"02", "财务部", "李秀英"}, {"03", "人事部", "张伟"},
    {"04", "技术部", "刘洋"},   {"05", "销售部", "陈静"},
};

// Where an employee comes from: the region code that opens the identity card number, the native
// place, and the district the address lies in.
struct Region {
    const char *code;
    const char *nativePlace;
    const char *district;
};

// Employees refer to these rows by position, so a new region goes at the end; inserting one
// earlier would move the employees after it to another place.
const Region regions[] = {
    {"110101", "北京", "北京市东城区"},     {"310104", "上海", "上海市徐汇区"},
    {"440106", "广东广州", "广州市天河区"}, {"320102", "江苏南京", "南京市玄武区"},
    {"330106", "浙江杭州", "杭州市西湖区"}, {"510104", "四川成都", "成都市锦江区"},
    {"420102", "湖北武汉", "武汉市江岸区"}, {"370102", "山东济南", "济南市历下区"},
};

const char *const streets[] = {"和平路", "人民路", "解放大道", "建设街", "文化路", "中山路", "青年路"};

struct Employee {
    const char *id;
    const char *name;
    const char *sex;
    QDate born;
    // Index into regions, from 0.
    int region;
    const char *politics;
    // Index into departments, from 0: 3 is the department with code "04".
    int department;
    QDate joined;
    const char *education;
    int basicPay; // whole yuan
    int allowance;
};

// The position in this array, not the ID, is what the events, the salary rows and the identity
// card sequence use. Reordering the rows would hand penalties and rewards to other people.
const Employee employees[] = {
    {"10001", "王建国", "男", {1972, 3, 14}, 0, "中共党员", 0, {1998, 7, 1}, "本科", 8500, 1500},
    {"10002", "赵丽娟", "女", {1985, 11, 2}, 7, "群众", 0, {2010, 3, 15}, "大专", 4200, 300},
    {"10003", "孙浩", "男", {1990, 6, 21}, 3, "共青团员", 0, {2015, 7, 6}, "本科", 4800, 300},
    {"10004", "周雅婷", "女", {1995, 1, 9}, 4, "共青团员", 0, {2019, 7, 1}, "本科", 3600, 200},
    {"10005", "李秀英", "女", {1975, 8, 30}, 1, "中共党员", 1, {2000, 4, 10}, "硕士", 9000, 1500},
    {"10006", "吴敏", "女", {1988, 12, 12}, 6, "群众", 1, {2012, 9, 1}, "本科", 5200, 500},
    {"10007", "郑磊", "男", {1992, 4, 18}, 5, "中共党员", 1, {2016, 8, 15}, "本科", 4600, 300},
    {"10008", "冯晓燕", "女", {1997, 10, 5}, 2, "共青团员", 1, {2021, 7, 12}, "大专", 3200, 200},
    {"10009", "张伟", "男", {1978, 2, 27}, 0, "中共党员", 2, {2003, 5, 20}, "本科", 8200, 1200},
    {"10010", "陈慧", "女", {1986, 7, 16}, 4, "群众", 2, {2011, 2, 28}, "本科", 5000, 500},
    {"10011", "杨帆", "男", {1993, 9, 23}, 6, "共青团员", 2, {2017, 7, 3}, "本科", 4300, 300},
    {"10012", "何婷", "女", {1998, 5, 11}, 5, "共青团员", 2, {2022, 7, 1}, "本科", 3000, 200},
    {"10013", "刘洋", "男", {1980, 10, 8}, 3, "中共党员", 3, {2005, 7, 1}, "硕士", 12000, 2000},
    {"10014", "黄志强", "男", {1987, 3, 29}, 2, "群众", 3, {2011, 7, 11}, "本科", 9500, 800},
    {"10015", "林静", "女", {1991, 12, 1}, 1, "中共党员", 3, {2014, 7, 7}, "硕士", 8800, 800},
    {"10016", "徐涛", "男", {1996, 8, 14}, 7, "共青团员", 3, {2020, 7, 6}, "本科", 6500, 500},
    {"10017", "陈静", "女", {1982, 4, 4}, 5, "中共党员", 4, {2006, 9, 18}, "本科", 7500, 1200},
    {"10018", "马超", "男", {1989, 1, 25}, 7, "群众", 4, {2013, 3, 11}, "大专", 4500, 300},
    {"10019", "朱丽", "女", {1994, 6, 30}, 6, "群众", 4, {2018, 10, 8}, "大专", 3800, 300},
    {"10020", "胡斌", "男", {1999, 11, 17}, 3, "共青团员", 4, {2023, 7, 3}, "高中", 2800, 200},
};

// Event::month is an index into this list. The year is also written into salaryRow, which counts
// seniority up to 2026, so the two change together.
const char *const months[] = {"2026-11", "2026-12"};

// One attendance penalty or one reward, in whole yuan.
struct Event {
    // Index into employees, not an ID: 1 means the employee with ID 10002.
    int employee;
    int month;
    // Has to lie in the month that `month` points to, since the roll-up goes by the index and does
    // not look at the date.
    QDate date;
    const char *item;
    int amount;
    const char *remark;
};

const Event penalties[] = {
    {1, 0, {2026, 11, 5}, "迟到", 50, "早高峰堵车"},  {2, 0, {2026, 11, 12}, "迟到", 50, ""},
    {2, 0, {2026, 11, 20}, "早退", 50, ""},           {10, 0, {2026, 11, 18}, "旷工", 200, "未请假"},
    {17, 0, {2026, 11, 25}, "事假", 100, "家中有事"}, {3, 1, {2026, 12, 3}, "迟到", 50, ""},
    {15, 1, {2026, 12, 10}, "病假", 50, "感冒"},      {18, 1, {2026, 12, 15}, "迟到", 50, ""},
    {19, 1, {2026, 12, 22}, "旷工", 200, "未请假"},
};

const Event rewards[] = {
    {12, 0, {2026, 11, 28}, "项目奖金", 1000, "完成核心系统上线"},
    {16, 0, {2026, 11, 30}, "销售提成", 800, ""},
    {5, 0, {2026, 11, 30}, "全勤奖", 200, ""},
    {13, 1, {2026, 12, 28}, "优秀员工", 500, "年度评选"},
    {14, 1, {2026, 12, 28}, "项目奖金", 1000, ""},
    {16, 1, {2026, 12, 31}, "销售提成", 1200, ""},
    {0, 1, {2026, 12, 31}, "年终考核优秀", 600, ""},
};

// Seniority pay per full year in the enterprise, in whole yuan.
constexpr int SeniorityPayPerYear = 50;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// An amount in fen written with two decimals, so that every engine stores it exactly.
QString amount(qint64 fen)
{
    // The sign is taken off first because / and % both work towards zero: -1250 would give
    // "-12.-50", and -5 would lose its sign in the whole part. As written they give "-12.50" and
    // "-0.05".
    const QString sign = fen < 0 ? u"-"_qs : QString();
    fen = qAbs(fen);
    return sign + QString::number(fen / 100) + u'.' + QStringLiteral("%1").arg(fen % 100, 2, 10, QChar(u'0'));
}

QString yuan(qint64 wholeYuan)
{
    return amount(wholeYuan * 100);
}

// The 18-character identity card number: region, birth date, a sequence number whose last digit
// is odd for men and even for women, and the ISO 7064 MOD 11-2 check character.
QString identityCardNumber(const Employee &e, int sequence)
{
    // Doubling the sequence keeps the parity free for the sex: sequence 0 gives 001 for a man,
    // sequence 1 gives 004 for a woman. The % 1000 below keeps the parity, as 1000 is even, and
    // the field at three digits.
    const int order = sequence * 2 + (text(e.sex) == u"男" ? 1 : 2);
    const QString body = text(regions[e.region].code) + e.born.toString(u"yyyyMMdd") +
                         QStringLiteral("%1").arg(order % 1000, 3, 10, QChar(u'0'));
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // For the first employee the body is 11010119720314001, whose weighted sum is 143; 143 % 11 is
    // 0, which picks the character '1'. A remainder of 2 picks 'X'.
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += body.at(i).digitValue() * weights[i];
    return body + QChar(u"10X98765432"[sum % 11]);
}

// The tax withheld on the basic pay, in fen: the progressive table of the salary window.
qint64 taxInFen(int basicPay)
{
    struct Step {
        qint64 upTo;
        int ratePercent;
        int quickDeduction;
    };
    // The steps must stay in rising order, since the first limit that is not exceeded wins. Each
    // quick deduction, in yuan, makes up for taxing the whole amount at the top rate, so the tax
    // does not jump at a limit: 5000 gives 625 yuan by the 15% and by the 20% step.
    static const Step steps[] = {{500, 5, 0},       {2000, 10, 25},     {5000, 15, 125},
                                 {20000, 20, 375},  {40000, 25, 1375},  {60000, 30, 3375},
                                 {80000, 35, 6375}, {100000, 40, 10375}};
    // The first 2000 yuan are free of tax. A basic pay of 8500 leaves 6500, which falls in the 20%
    // step.
    const qint64 taxable = basicPay - 2000;
    if (taxable <= 0)
        return 0;
    for (const Step &step : steps)
        if (taxable <= step.upTo)
            return step.ratePercent * taxable - step.quickDeduction * 100;
    // Above the last step, 100000 yuan, the rate is 45%.
    return 45 * taxable - 15375 * 100;
}

using Pair = QPair<int, int>; // (month, employee)

// Adds up amounts by month and employee, in whole yuan. Two penalties of 50 for employee 2 in
// month 0 become one entry of 100; a pair without events gets no entry.
QMap<Pair, int> totals(const Event *events, size_t count)
{
    QMap<Pair, int> sums;
    for (size_t i = 0; i < count; ++i)
        sums[{events[i].month, events[i].employee}] += events[i].amount;
    return sums;
}

// Serves penalties and rewards alike, as both tables take the same seven values in the same order:
// ID, name, month, date, item, amount, remark.
QList<QVariantList> eventRows(const Event *events, size_t count)
{
    QList<QVariantList> rows;
    for (size_t i = 0; i < count; ++i) {
        const Event &e = events[i];
        rows.append({text(employees[e.employee].id), text(employees[e.employee].name), text(months[e.month]),
                     e.date, text(e.item), yuan(e.amount), text(e.remark)});
    }
    return rows;
}

// A salary record as the salary window computes it; the deductions column, which only the user
// fills in, stays empty.
QVariantList salaryRow(int month, int index, int reward, int penalty)
{
    const Employee &e = employees[index];
    // Subtracting the years gives full years because every joining date above falls before
    // November, the first month paid. An employee who joined in December would count one year too
    // many in the November record.
    const int years = 2026 - e.joined.year();
    const qint64 seniority = qint64(years) * SeniorityPayPerYear;
    const qint64 basic = e.basicPay;
    const qint64 gross = (basic + e.allowance + reward + seniority) * 100;
    const qint64 tax = taxInFen(e.basicPay);
    // Percentages of the basic pay alone, 2, 8, 8 and 1: yuan times percent is fen, so 8500 gives
    // 17000, 68000, 68000 and 8500.
    const qint64 medical = basic * 2, pension = basic * 8, housing = basic * 8, unemployment = basic * 1;
    // The first employee in December: 8500 + 1500 + 600 reward + 1400 for 28 years is 12000.00
    // gross; less 925.00 tax and 1615.00 contributions, with no penalty, 9460.00 is left.
    const qint64 net = gross - tax - qint64(penalty) * 100 - medical - unemployment - pension - housing;
    // Fifteen values in the order of the column list LoadDemoData passes for the salary table; the
    // two lists must change together.
    return {text(e.id),      text(e.name),    text(months[month]), yuan(basic),          yuan(e.allowance),
            yuan(seniority), yuan(reward),    yuan(penalty),       amount(gross),        amount(tax),
            amount(medical), amount(pension), amount(housing),     amount(unemployment), amount(net)};
}

} // namespace

// Fills the tables from the arrays above through InsertRows. It opens no transaction, so the
// caller needs one if a failure half way is to leave nothing behind. Salary totals and event rows
// come from the same arrays, so a changed event reaches both.
void LoadDemoData(QSqlDatabase &db)
{
    QList<QVariantList> departmentRows;
    for (const Department &d : departments)
        departmentRows.append({text(d.code), text(d.name), text(d.head)});
    InsertRows(db, u"部门表"_qs, {u"部门编号"_qs, u"部门名称"_qs, u"部门主管"_qs}, departmentRows);

    QList<QVariantList> employeeRows;
    for (int i = 0; i < int(std::size(employees)); ++i) {
        const Employee &e = employees[i];
        const Region &r = regions[e.region];
        // The last four digits of the ID complete eleven digits and keep the numbers distinct:
        // 10001 gives 13800130001.
        const QString phone = u"1380013"_qs + text(e.id).right(4);
        // Streets repeat every seven employees, and house numbers run from 8 to 97: i = 13 gives 8
        // + 91 % 90 = 9.
        const QString address = text(r.district) + text(streets[i % std::size(streets)]) +
                                QString::number(8 + i * 7 % 90) + u"号"_qs;
        // The department column takes the department's name, not its code.
        employeeRows.append({text(e.id), text(e.name), text(e.sex), e.born, text(r.nativePlace),
                             identityCardNumber(e, i), text(e.politics), text(departments[e.department].name),
                             e.joined, text(e.education), phone, address});
    }
    InsertRows(db, u"员工基本信息表"_qs,
               {u"员工ID"_qs, u"姓名"_qs, u"性别"_qs, u"出生日期"_qs, u"籍贯"_qs, u"身份证号"_qs,
                u"政治面貌"_qs, u"所属部门ID"_qs, u"进入部门日期"_qs, u"学历"_qs, u"电话"_qs, u"地址"_qs},
               employeeRows);

    // The totals the attendance and reward roll-ups would write; zero where a month had no event.
    const QMap<Pair, int> penaltyTotals = totals(penalties, std::size(penalties));
    const QMap<Pair, int> rewardTotals = totals(rewards, std::size(rewards));
    QList<QVariantList> salaryRows;
    // One record for each employee and month, 40 in all. value() gives 0 for a pair the totals do
    // not hold.
    for (int month = 0; month < int(std::size(months)); ++month)
        for (int i = 0; i < int(std::size(employees)); ++i)
            salaryRows.append(
                salaryRow(month, i, rewardTotals.value({month, i}), penaltyTotals.value({month, i})));
    InsertRows(db, u"工资表"_qs,
               {u"员工编号"_qs, u"员工姓名"_qs, u"所属工资月份"_qs, u"基本工资"_qs, u"职务津贴"_qs,
                u"工龄工资"_qs, u"奖励总额"_qs, u"惩罚总额"_qs, u"应发工资"_qs, u"代缴税款"_qs,
                u"医疗保险"_qs, u"养老保险"_qs, u"住房公积金"_qs, u"失业保险"_qs, u"实发工资"_qs},
               salaryRows);

    // Every employee but the last two has a bank account, so that the bank list shows those it cannot
    // pay apart.
    static const char *const banks[] = {"中国工商银行", "中国建设银行", "中国农业银行", "中国银行",
                                        "招商银行"};
    // Nineteen digits: a fixed eight, the five of the ID and six from the index. The second
    // employee gets 62220202, 10002 and 000037.
    QList<QVariantList> accountRows;
    for (int i = 0; i + 2 < int(std::size(employees)); ++i)
        accountRows.append(
            {text(employees[i].id), text(banks[i % std::size(banks)]),
             u"62220202"_qs + text(employees[i].id) + u"%1"_qs.arg(i * 37 % 1000, 6, 10, QChar(u'0'))});
    InsertRows(db, u"员工银行账户表"_qs, {u"员工ID"_qs, u"开户银行"_qs, u"银行账号"_qs}, accountRows);

    InsertRows(db, u"员工考勤表"_qs,
               {u"员工编号"_qs, u"员工姓名"_qs, u"所属工资月份"_qs, u"日期"_qs, u"考勤项目"_qs,
                u"惩罚金额"_qs, u"备注"_qs},
               eventRows(penalties, std::size(penalties)));
    InsertRows(db, u"员工奖励表"_qs,
               {u"员工编号"_qs, u"员工姓名"_qs, u"所属工资月份"_qs, u"日期"_qs, u"奖励项目"_qs,
                u"奖励金额"_qs, u"备注"_qs},
               eventRows(rewards, std::size(rewards)));
}
