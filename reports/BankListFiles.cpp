/*
 * Splits salary lines into those the bank can pay and those it cannot, and writes both groups as
 * CSV or as a workbook. BankListTable::of() sorts the lines by UnpaidReason() and sums the paid
 * ones; the writers rely on that and read the account of a paid line without checking it again.
 * The CSV is built whole in memory before its target is opened, while the workbook is filled cell
 * by cell and finished by close(). Both number the two groups separately, from 1.
 */
#include "BankListFiles.h"

#include "ChineseCodePages.h"
#include "XlsxBook.h"


BankListTable BankListTable::of(const QString &company, const QStringList &months,
                                const std::optional<QString> &department, const QList<BankList::Line> &lines)
{
    BankListTable table{company, months, department, {}, {}, {}};
    for (const BankList::Line &line : lines) {
        // An empty reason guarantees an account and a net pay: the sum below and the writers
        // dereference them on the strength of it. A new reason in UnpaidReason() moves its lines
        // to the unpaid group by itself.
        if (UnpaidReason(line).isEmpty()) {
            table.paid << line;
            table.paidTotal += *line.netPay;
        } else {
            table.unpaid << line;
        }
    }
    return table;
}

QString BankListTable::title() const
{
    QStringList parts;
    // Without a company the part is skipped, so that the title does not begin with a space: 代发工资清单
    // 2026-12 全部部门.
    if (!company.isEmpty())
        parts << company;
    parts << u"代发工资清单"_qs << MonthsLabel(months) << DepartmentLabel(department);
    return parts.join(u' ');
}

QString UnpaidReason(const BankList::Line &line)
{
    // The account is checked first, so a line that lacks both shows only the missing account. A
    // number of nothing but blanks counts as none.
    if (!line.account || line.account->number.trimmed().isEmpty())
        return QStringLiteral("没有银行账户");
    // Only an absent net pay is a reason; a zero is present and leaves the line among the paid.
    if (!line.netPay)
        return QStringLiteral("实发工资为空");
    return {};
}

QStringList BankListCaptions()
{
    return {u"序号"_qs, u"姓名"_qs, u"身份证号"_qs, u"开户银行"_qs, u"银行账号"_qs, u"实发工资"_qs};
}

QStringList UnpaidCaptions()
{
    return {u"序号"_qs,     u"姓名"_qs,     u"身份证号"_qs, u"员工编号"_qs,
            u"所属部门"_qs, u"实发工资"_qs, u"原因"_qs};
}

namespace {

// A field of the CSV file; `typed` for text that someone typed into the program.
struct Field {
    QString text;
    bool typed = false;
};
using Fields = QList<Field>;

Fields captionsOf(const QStringList &captions)
{
    Fields fields;
    for (const QString &caption : captions)
        fields << Field{caption};
    return fields;
}

// The rows of the CSV file: the list, its total, a blank row, and the employees apart.
QList<Fields> csvRows(const BankListTable &table)
{
    QList<Fields> rows{captionsOf(BankListCaptions())};
    int number = 0;
    for (const BankList::Line &line : table.paid)
        rows << Fields{{QString::number(++number)},  {line.name, true},
                       {line.idCard, true},          {line.account->bank, true},
                       {line.account->number, true}, {MoneyText(line.netPay, false)}};
    // Six fields like the rows above, empty ones included, so that the total falls under 实发工资.
    rows << Fields{{u"合计"_qs}, {u"共 %1 人"_qs.arg(table.paid.size())}, {}, {},
                   {},           {table.paidTotal.toMoneyText(false)}};
    if (table.unpaid.isEmpty())
        return rows;
    // An empty Fields joins to an empty text and so becomes the blank line.
    rows << Fields() << Fields{{UnpaidHeading}} << captionsOf(UnpaidCaptions());
    number = 0;
    for (const BankList::Line &line : table.unpaid)
        rows << Fields{{QString::number(++number)}, {line.name, true},       {line.idCard, true},
                       {line.employeeNumber, true}, {line.department, true}, {MoneyText(line.netPay, false)},
                       {UnpaidReason(line)}};
    return rows;
}

// A field as CSV quotes it. Typed text that a spreadsheet would take for a formula gets a leading
// apostrophe, so that opening the file runs nothing typed into a name.
QString csvText(const Field &field)
{
    QString text = field.text;
    // The apostrophe goes in before the quoting, so that it lands inside the quotes: a typed
    // =A,"B" becomes "'=A,""B""". Amounts are not marked as typed, so a negative one keeps its
    // leading minus.
    if (field.typed && !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', u"\"\""_qs) + u'"';
    return text;
}

} // namespace

OutputResult WriteBankListCsv(const BankListTable &table, const OutputTarget &target, CsvEncoding encoding)
{
    QByteArray bytes;
    if (encoding == CsvEncoding::Utf8WithBom)
        bytes = "\xEF\xBB\xBF";
    for (const Fields &row : csvRows(table)) {
        QStringList texts;
        for (const Field &field : row)
            texts << csvText(field);
        const QString line = texts.join(u',') + u"\r\n"_qs;
        if (encoding == CsvEncoding::Utf8WithBom) {
            bytes += line.toUtf8();
            continue;
        }
        // Encoding row by row lets the message name the row that failed. The return comes before
        // the target is opened, so a failure here leaves it untouched.
        const std::optional<QByteArray> encoded = ToGbk(line);
        if (!encoded)
            return OutputResult::failed(
                QStringLiteral("GBK 编码无法表示“%1”中的字符，请改用 UTF-8 编码。").arg(texts.join(u' ')));
        bytes += *encoded;
    }

    SafeFile file(target.path, target.existing);
    QString error;
    if (!file.open(error))
        return OutputResult::failed(error);
    file.device().write(bytes); // what reached the file is checked by commit()
    if (!file.commit(error))
        return OutputResult::failed(error);
    return {};
}

OutputResult WriteBankListWorkbook(const BankListTable &table, const OutputTarget &target)
{
    XlsxBook book(target);
    QString error;
    if (!book.open(u"代发工资清单"_qs, error))
        return OutputResult::failed(error);
    book.columnWidth(0, 0, 8);
    book.columnWidth(1, 1, 12);
    book.columnWidth(2, 4, 24);
    book.columnWidth(5, 6, 14);

    int row = 0;
    book.text(row++, 0, table.title(), XlsxBook::Title);
    const QStringList captions = BankListCaptions();
    for (int c = 0; c < captions.size(); ++c)
        book.text(row, c, captions[c], XlsxBook::Caption);
    // Rows count from 0 here: the title is in 0 and the captions in 1, so the first paid line is
    // in 2.
    const int first = ++row;
    int number = 0;
    for (const BankList::Line &line : table.paid) {
        book.number(row, 0, ++number, XlsxBook::Count);
        // Identity cards and accounts are text: as numbers they would lose their last digits.
        const QStringList texts = {line.name, line.idCard, line.account->bank, line.account->number};
        for (int c = 0; c < texts.size(); ++c)
            book.text(row, 1 + c, texts[c]);
        book.money(row, 5, line.netPay);
        ++row;
    }
    book.text(row, 0, u"合计"_qs, XlsxBook::TotalCaption);
    book.text(row, 1, u"共 %1 人"_qs.arg(table.paid.size()), XlsxBook::TotalCaption);
    for (int c = 2; c <= 4; ++c)
        book.blank(row, c, XlsxBook::TotalCaption);
    // Cell names count from 1, so first + 1 names the first paid line, and row, already one past
    // the last, is the number that names the last. Three paid lines in rows 2 to 4 leave row at 5
    // and give SUM(F3:F5).
    book.formula(row, 5, u"SUM(F%1:F%2)"_qs.arg(first + 1).arg(std::max(row, first + 1)),
                 SheetNumber(table.paidTotal), XlsxBook::TotalMoney);
    row += 2;

    if (!table.unpaid.isEmpty()) {
        book.text(row++, 0, UnpaidHeading, XlsxBook::Title);
        const QStringList unpaid = UnpaidCaptions();
        for (int c = 0; c < unpaid.size(); ++c)
            book.text(row, c, unpaid[c], XlsxBook::Caption);
        ++row;
        number = 0;
        for (const BankList::Line &line : table.unpaid) {
            book.number(row, 0, ++number, XlsxBook::Count);
            const QStringList texts = {line.name, line.idCard, line.employeeNumber, line.department};
            for (int c = 0; c < texts.size(); ++c)
                book.text(row, 1 + c, texts[c]);
            // A line that lacks only its account still shows its net pay.
            book.money(row, 5, line.netPay);
            book.text(row, 6, UnpaidReason(line));
            ++row;
        }
    }
    return book.close();
}
