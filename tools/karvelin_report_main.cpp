// karvelin-report: the payday outputs of one month from the command line, so that an office can
// script payday: payslips (PDF or workbook), the monthly summary (PDF or workbook) and the bank's
// list of transfers (workbook or CSV), for a user who may read salaries.

#include "BankListFiles.h"
#include "CatalogSchema.h"
#include "ConsoleInput.h"
#include "DbError.h"
#include "MonthlySummary.h"
#include "PasswordHash.h"
#include "PayslipPages.h"
#include "PayslipWorkbook.h"
#include "SalaryMonths.h"
#include "SalaryView.h"
#include "Settings.h"
#include "SummaryReport.h"
#include "Users.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <exception>

namespace {

// main returns these values as the process's exit code and the help text documents them, so
// scripts depend on the numbers.
enum ExitCode { Success = 0, Failed = 1, BadUsage = 2 };

// A failure that ends the run with a message and an exit code.
struct Stop {
    ExitCode code;
    // Empty for --help, which also leaves through Stop but with Success; main then prints nothing
    // more.
    QString message;
};

// The order is fixed by parseOptions: a kind's position in its list of names is cast to this enum,
// and the value then picks the row of permitted formats.
enum class Kind { Payslips, Summary, Bank };

struct ReportOptions {
    Kind kind = Kind::Payslips;
    QDate firstMonth;
    // Equal to firstMonth unless --to is given; the range includes both ends.
    QDate lastMonth;
    // Without a value the output covers every department.
    std::optional<QString> department;
    QString format;
    CsvEncoding encoding = CsvEncoding::Utf8WithBom;
    OutputTarget output{QString()};
    QString user;
    QString settingsDir;
};

// The text is converted to the local 8-bit encoding. Flushing at once keeps lines on standard
// output and standard error in the order they were printed when both go to the same place.
void print(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QDate monthOption(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    // The pattern demands four digits, a hyphen and two digits before SalaryMonthDate sees the
    // text, so "2026-1" is refused here whatever that function would accept. Only the shape is
    // tested: "2026-13" passes and is left to SalaryMonthDate.
    static const QRegularExpression form(u"^\\d{4}-\\d{2}$"_qs);
    const QString text = parser.value(option);
    const std::optional<QDate> month = form.match(text).hasMatch() ? SalaryMonthDate(text) : std::nullopt;
    if (!month)
        throw Stop{BadUsage,
                   u"--%1 应写作 yyyy-MM，例如 2026-12，而不是“%2”。"_qs.arg(option.names().first(), text)};
    return *month;
}

ReportOptions parseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "写出一个月的发薪资料：工资条、月度工资汇总或代发工资清单。\n"
        "\n"
        "  karvelin-report payslips|summary|bank --month yyyy-MM [--department 部门] --format pdf|xlsx|csv\n"
        "                  --output 文件 [--force] --user 用户名 [--settings-dir 目录]\n"
        "\n"
        "用户的密码从标准输入的第一行读取；用户须有查看工资的权限。\n"
        "工资条：pdf 或 xlsx；月度工资汇总：pdf 或 xlsx；代发工资清单：xlsx 或 csv（默认 UTF-8 带 BOM，\n"
        "--encoding gbk 写 GBK）。文件只在完整写好后才出现，只有本人能读；出错时不留下任何文件。\n"
        "已有的文件只在加了 --force "
        "时才被替换；数据库文件、设置文件、密钥文件和不是普通文件的目标一概不写。\n"
        "退出码：0 完成，1 失败（例如该月没有工资记录），2 用法错误。"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption month(u"month"_qs, u"工资月份，yyyy-MM（必填）。"_qs, u"yyyy-MM"_qs);
    const QCommandLineOption to(u"to"_qs, u"月度工资汇总：到这个月份为止的几个月（默认只有 --month）。"_qs,
                                u"yyyy-MM"_qs);
    const QCommandLineOption department(u"department"_qs, u"只写这个部门（默认全部部门）。"_qs, u"部门"_qs);
    const QCommandLineOption format(u"format"_qs, u"pdf、xlsx 或 csv（必填）。"_qs, u"FORMAT"_qs);
    const QCommandLineOption encoding(u"encoding"_qs, u"csv 的编码：utf-8（默认）或 gbk。"_qs,
                                      u"ENCODING"_qs);
    const QCommandLineOption output(u"output"_qs, u"要写出的文件（必填）。"_qs, u"FILE"_qs);
    const QCommandLineOption force(u"force"_qs, u"--output 的文件已经存在时替换它。"_qs);
    const QCommandLineOption user(u"user"_qs, u"登录的用户名（必填）。"_qs, u"NAME"_qs);
    const QCommandLineOption settingsDir(u"settings-dir"_qs,
                                         u"UserDefault.ini 所在的目录（默认程序的目录）。"_qs, u"DIR"_qs);
    parser.addOptions({month, to, department, format, encoding, output, force, user, settingsDir});
    parser.addPositionalArgument(u"kind"_qs, u"payslips、summary 或 bank。"_qs);

    // parse() only reports an error, where process() would print it and end the program itself.
    // That way a bad command line reaches main as a Stop and gets exit code 2.
    if (!parser.parse(arguments))
        throw Stop{BadUsage, parser.errorText()};
    // Help comes before the checks for required options, so --help works on its own.
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        throw Stop{Success, {}};
    }
    const QStringList positional = parser.positionalArguments();
    static const QStringList kinds = {u"payslips"_qs, u"summary"_qs, u"bank"_qs};
    if (positional.size() != 1 || !kinds.contains(positional.first()))
        throw Stop{BadUsage, u"请给出要写的资料：payslips、summary 或 bank。"_qs};
    // An option given with an empty value counts as absent. --department is not in this list
    // because leaving it out has a meaning of its own.
    for (const QCommandLineOption &required : {month, format, output, user})
        if (!parser.isSet(required) || parser.value(required).isEmpty())
            throw Stop{BadUsage, u"缺少 --%1。"_qs.arg(required.names().first())};

    ReportOptions options;
    // "summary" stands at index 1 of kinds and so becomes Kind::Summary. A new kind needs the same
    // position in the enum, in kinds and in formatsOf.
    options.kind = Kind(kinds.indexOf(positional.first()));
    options.firstMonth = monthOption(parser, month);
    options.lastMonth = parser.isSet(to) ? monthOption(parser, to) : options.firstMonth;
    // After this check payslips and bank lists cover exactly one month, because lastMonth was set
    // to firstMonth above.
    if (parser.isSet(to) && options.kind != Kind::Summary)
        throw Stop{BadUsage, u"--to 只用于 summary。"_qs};
    // The same month twice is allowed and gives a summary of that one month.
    if (options.lastMonth < options.firstMonth)
        throw Stop{BadUsage, u"--to 的月份早于 --month。"_qs};
    if (parser.isSet(department))
        options.department = parser.value(department);
    options.format = parser.value(format);
    // One row for each Kind, in the enum's order. For bank the index is 2, so "pdf" is refused
    // with a message that offers xlsx or csv.
    static const QStringList formatsOf[] = {
        {u"pdf"_qs, u"xlsx"_qs}, {u"pdf"_qs, u"xlsx"_qs}, {u"xlsx"_qs, u"csv"_qs}};
    const QStringList &formats = formatsOf[int(options.kind)];
    if (!formats.contains(options.format))
        throw Stop{BadUsage, u"%1 只能写成 %2。"_qs.arg(positional.first(), formats.join(u" 或 "_qs))};
    if (parser.isSet(encoding)) {
        // csv is offered for the bank list alone, so this also keeps --encoding away from the
        // other two kinds.
        if (options.format != u"csv")
            throw Stop{BadUsage, u"--encoding 只用于 csv。"_qs};
        // Lower-casing lets "UTF-8" and "GBK" through, whereas the values of --format are compared
        // exactly as typed.
        const QString name = parser.value(encoding).toLower();
        if (name != u"utf-8" && name != u"gbk")
            throw Stop{BadUsage, u"--encoding 只能是 utf-8 或 gbk。"_qs};
        options.encoding = name == u"gbk" ? CsvEncoding::Gbk : CsvEncoding::Utf8WithBom;
    }
    // A relative --output is resolved against the working directory here, so the later checks, the
    // writers and the closing message share one absolute path.
    options.output = {QFileInfo(parser.value(output)).absoluteFilePath(),
                      parser.isSet(force) ? ExistingFile::Replace : ExistingFile::Refuse};
    options.user = parser.value(user);
    options.settingsDir = parser.value(settingsDir);
    return options;
}

// The user's name and password, checked as the login window checks them, and his right to read
// salaries.
void checkUser(const QString &name, const QString &password)
{
    QString message;
    const std::unique_ptr<Recordset> user = Users::findForLogin(name, message);
    // A null result means that the lookup itself failed. An unknown user is a different case: it
    // arrives as a recordset whose count is not 1.
    if (!user)
        throw Stop{Failed, message.isEmpty() ? u"无法连接数据库。"_qs : message};
    // The count is tested first, so the password column is read only when there is exactly one
    // row. An unknown name and a wrong password give the same message, which does not tell the
    // caller which of the two it was.
    if (user->RecordCount() != 1 || !VerifyPassword(password, user->value(Users::PasswordColumn)))
        throw Stop{Failed, u"用户名或密码错误。"_qs};
    // The right to read salaries is looked at only after the password has matched.
    if (!Users::levelReadsSalaries(user->value(Users::LevelColumn)))
        throw Stop{Failed, u"用户 %1 没有查看工资的权限。"_qs.arg(name)};
}

void checkSchema()
{
    const int catalog = ProgramCatalogSchemaVersion();
    // The versions must be equal, not merely high enough, so no salary query runs against a
    // catalog of another schema version.
    if (catalog != CurrentSchemaVersion())
        throw Stop{Failed,
                   u"数据库结构的版本是 %1，本程序需要版本 %2；请先用 karvelin-setup --upgrade 升级。"_qs
                       .arg(catalog)
                       .arg(CurrentSchemaVersion())};
}

// The stored month texts that name the months asked for, in calendar order.
QStringList monthsOf(const ReportOptions &options)
{
    // The stored texts are returned unchanged, since the salary queries are called with them; the
    // parsed dates serve only for the comparison. With --month 2026-01 --to 2026-03, texts that
    // parse to January, February or March are kept, and texts that SalaryMonthDate cannot read are
    // skipped.
    QStringList months;
    for (const QString &stored : SalaryView::months())
        if (const std::optional<QDate> date = SalaryMonthDate(stored);
            date && *date >= options.firstMonth && *date <= options.lastMonth)
            months << stored;
    return months;
}

QString nothingToWrite(const ReportOptions &options)
{
    // A single month is named once, a range as first and last month. The message serves two cases:
    // no stored month in the range, and months that hold nothing for the chosen department.
    const QString asked =
        options.firstMonth == options.lastMonth
            ? SalaryMonthKey(options.firstMonth)
            : SalaryMonthKey(options.firstMonth) + u"至"_qs + SalaryMonthKey(options.lastMonth);
    return u"%1 %2没有工资记录，没有写出文件。"_qs.arg(asked, options.department ? *options.department + u' '
                                                                                 : QString());
}

// Told before any work, so that a refused target costs nothing; the writing checks again.
void refuseTarget(const OutputTarget &target)
{
    // Asks as if replacing were allowed, whatever the user chose, so that a file which merely
    // exists is left to the next test, whose message can name --force.
    if (const QString refusal = RefusedTarget(target.path, ExistingFile::Replace); !refusal.isEmpty())
        throw Stop{Failed, refusal};
    if (target.existing == ExistingFile::Refuse && QFileInfo::exists(target.path))
        throw Stop{Failed,
                   u"%1 已经存在；要替换它，请加 --force。"_qs.arg(QDir::toNativeSeparators(target.path))};
}

void check(const OutputResult &result)
{
    // Turns a writer's result into the Stop that the rest of the run uses, so the code after
    // check() runs only when the file has been written.
    if (result.status != OutputResult::Written)
        throw Stop{Failed, result.error};
}

QString writePayslips(const ReportOptions &options, const QStringList &months)
{
    const std::unique_ptr<PayslipSource> slips = PayslipsOfMonths(months, options.department);
    // Tested before the writer is called, so an empty month leaves no empty file behind.
    if (slips->count() == 0)
        throw Stop{Failed, nothingToWrite(options)};
    const int count = slips->count();
    check(options.format == u"pdf" ? WritePayslipPdf(*slips, CompanyName(), options.output)
                                   : WritePayslipWorkbook(*slips, options.output));
    return u"%1 张工资条"_qs.arg(count);
}

QString writeSummary(const ReportOptions &options, const QStringList &months)
{
    QList<MonthlySummary::Totals> rows = MonthlySummary::byDepartment(months);
    // The totals come for the whole catalog and are narrowed afterwards. A department name that
    // matches no row removes everything and ends in the message below.
    if (options.department)
        rows.removeIf(
            [&](const MonthlySummary::Totals &row) { return row.department != options.department; });
    if (rows.isEmpty())
        throw Stop{Failed, nothingToWrite(options)};
    const SummaryTable table = SummaryTable::of(CompanyName(), months, options.department, rows);
    check(options.format == u"pdf" ? WriteSummaryPdf(table, options.output)
                                   : WriteSummaryWorkbook(table, options.output));
    return u"%1 个部门"_qs.arg(rows.size());
}

QString writeBankList(const ReportOptions &options, const QStringList &months)
{
    const QList<BankList::Line> lines = BankList::forMonths(months, options.department);
    if (lines.isEmpty())
        throw Stop{Failed, nothingToWrite(options)};
    const BankListTable table = BankListTable::of(CompanyName(), months, options.department, lines);
    // The encoding matters to the CSV writer alone; the workbook writer does not take it.
    check(options.format == u"csv" ? WriteBankListCsv(table, options.output, options.encoding)
                                   : WriteBankListWorkbook(table, options.output));
    // Those the list cannot pay are in the file, apart; the one who runs this hears of them too.
    for (const BankList::Line &line : table.unpaid)
        print(stderr, u"karvelin-report: 未列入代发：%1（员工编号 %2）%3\n"_qs.arg(
                          line.name, line.employeeNumber, UnpaidReason(line)));
    return u"%1 人，合计 %2"_qs.arg(table.paid.size()).arg(table.paidTotal.toMoneyText());
}

int run(const QStringList &arguments)
{
    const ReportOptions options = parseOptions(arguments);
    // Must come before the first use of SettingsFilePath(), which has to point into the folder the
    // user named.
    if (!options.settingsDir.isEmpty())
        SetAppFolder(QDir(options.settingsDir).absolutePath());
    if (!QFileInfo::exists(SettingsFilePath()))
        throw Stop{Failed, u"找不到设置文件 %1。"_qs.arg(QDir::toNativeSeparators(SettingsFilePath()))};
    // A refused target stops the run before the password is read and before the database is asked.
    refuseTarget(options.output);
    const std::optional<QString> password = ReadStandardInputLine();
    if (!password)
        throw Stop{Failed, u"标准输入中没有密码。"_qs};

    checkUser(options.user, *password);
    checkSchema();
    const QStringList months = monthsOf(options);
    // From here on the writers can count on at least one month.
    if (months.isEmpty())
        throw Stop{Failed, nothingToWrite(options)};
    const QString written = options.kind == Kind::Payslips  ? writePayslips(options, months)
                            : options.kind == Kind::Summary ? writeSummary(options, months)
                                                            : writeBankList(options, months);
    print(stdout, u"已写出 %1：%2。\n"_qs.arg(QDir::toNativeSeparators(options.output.path), written));
    return Success;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is shown: the pages are painted off screen, with the fonts of the system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"karvelin-report"_qs);
    try {
        return run(QGuiApplication::arguments());
    } catch (const Stop &stop) {
        // Stop does not derive from std::exception, so it needs a handler of its own. The hint
        // about --help follows only mistakes in the command line, not failures of the work itself.
        if (!stop.message.isEmpty())
            print(stderr, u"karvelin-report: "_qs + stop.message + u'\n' +
                              (stop.code == BadUsage ? u"请看 karvelin-report --help。\n"_qs : QString()));
        return stop.code;
    } catch (const DbError &error) {
        print(stderr, u"karvelin-report: "_qs + error.description() + u'\n');
        return Failed;
    } catch (const std::exception &error) {
        print(stderr, u"karvelin-report: "_qs + QString::fromLocal8Bit(error.what()) + u'\n');
        return Failed;
    }
}
