/*
 * Fills a catalog with fixed payroll data and inspects PDF files through the Poppler command-line
 * tools. The PDF helpers share one process runner that turns failure into empty text, so a missing
 * tool reads as no text, zero pages or fonts not embedded. Page images go to disk beside the PDF,
 * and the ink check then reads them.
 */
#include "PaydayFixture.h"

#include "TestCatalog.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>

// Employee 10009 has a salary row but no employee row, 10003 has no bank account, and 10001 has
// salary rows for two months.
void FillPayday(const TestCatalog &catalog)
{
    catalog.exec(
        u"insert into 部门表 (部门编号, 部门名称) values ('01', '研发部'), ('02', '销售部'), ('03', '财务部')"_qs);
    catalog.exec(u"insert into 员工基本信息表 (员工ID, 姓名, 身份证号, 所属部门ID) values "
                 u"('10001', '张三', '110101199001011234', '研发部'), "
                 u"('10002', '李四', '110101199202022345', '销售部'), "
                 u"('10003', '王五', '11010119930303345X', '研发部')"_qs);
    const QString columns =
        u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
        u"惩罚总额, 应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 应扣工资, 实发工资) values "_qs;
    // Totals are stored as given, not computed here. For 10001 in 2026-12, 3000 + 500 + 200 + 100
    // gives 3800, and taking off 50 + 75 + 60 + 240 + 240 + 30 leaves 3105.
    catalog.exec(
        columns +
        u"('10001', '张三', '2026-12', 3000, 500, 200, 100, 50, 3800, 75, 60, 240, 240, 30, NULL, 3105), "
        u"('10002', '李四', '2026-12', 15000.5, 1000, 300, 0, 0, 16300.5, 2625.1, 300.01, "
        u"1200.04, 1200.04, 150.005, 100, 12345.67), "
        u"('10003', '王五', '2026-12', 4000, NULL, 200, 0, 0, NULL, 225, 80, 320, 320, 40, NULL, NULL), "
        u"('10009', '赵六', '2026-12', 100, 0, 0, 0, 0, 100, 0, 2, 8, 8, 1, NULL, 90.5), "
        u"('10001', '张三', '2026-11', 3000, 500, 200, 0, 0, 3700, 75, 60, 240, 240, 30, NULL, 3055)"_qs);
    catalog.exec(
        u"insert into 员工银行账户表 (员工ID, 开户银行, 银行账号) values "
        u"('10001', '工商银行北京分行', '6222020200112233445'), ('10002', '建设银行', '6217000010002000')"_qs);
}

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Compatibility normalization also changes full-width punctuation, so text compared with the
// result needs the same folding.
QString PdfFolded(const QString &text)
{
    // The C-simplified radicals, U+2EB0 to U+2EF3, and the ideographs they look like.
    static const QString radicals = u"⺰⻅⻈⻉⻋⻐⻓⻔⻙⻚⻛⻜⻠⻢⻥⻦⻧⻪⻬⻮⻰⻳"_qs;
    // Paired with the radicals by index, so both strings must keep equal length and order: ⻅ at
    // index 1 becomes 见.
    static const QString ideographs = u"纟见讠贝车钅长门韦页风飞饣马鱼鸟卤黾齐齿龙龟"_qs;
    QString folded = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : folded)
        if (const qsizetype at = radicals.indexOf(c); at >= 0)
            c = ideographs[at];
    return folded;
}

QString PdfText(const QString &path)
{
    return PdfFolded(run(u"pdftotext"_qs, {u"-layout"_qs, path, u"-"_qs}));
}

int PdfPages(const QString &path)
{
    for (const QString &line : run(u"pdfinfo"_qs, {path}).split(u'\n'))
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    return 0;
}

bool PdfFontsEmbedded(const QString &path)
{
    // Two heading lines, then one line per font with its "emb" column.
    const QStringList lines = run(u"pdffonts"_qs, {path}).split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() < 3)
        return false;
    // The heading gives the column's offset; splitting on spaces would fail, as font type names
    // can contain them.
    const qsizetype emb = lines[0].indexOf(u"emb");
    for (qsizetype i = 2; i < lines.size(); ++i)
        if (lines[i].mid(emb, 3) != u"yes")
            return false;
    return true;
}

QString PdfPagePng(const QString &path, int page)
{
    const QString stem = path + u"-page"_qs + QString::number(page);
    // With -singlefile the tool adds only ".png" to the stem, without a page number.
    run(u"pdftoppm"_qs, {u"-png"_qs, u"-r"_qs, u"80"_qs, u"-f"_qs, QString::number(page), u"-l"_qs,
                         QString::number(page), u"-singlefile"_qs, path, stem});
    return QFileInfo::exists(stem + u".png"_qs) ? stem + u".png"_qs : QString();
}

// Samples every second pixel in both directions; an image that fails to load has zero height and
// yields false.
bool HasInk(const QString &pngPath)
{
    const QImage image(pngPath);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}
