// PDF payslips of a month read from the catalog, against the same text written with QPdfWriter and
// QPainter::drawText in a bare loop; and the payslips' peak memory by the number of slips, which
// stays flat since the slips are read and painted one at a time: as the allocator's bytes in use
// (heap_bytes), and as the resident size (peak_bytes), which varies by a few hundred kilobytes
// between runs with the pages the allocator happens to use again.
#include "PagePainting.h"
#include "PayslipPages.h"
#include "PeakMemory.h"
#include "SalaryMonths.h"
#include "TestCatalog.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Large = 10000;
constexpr int Small = 1000;

// A month of each size, every column filled, in eight departments.
QString monthOf(int slips)
{
    return slips == Large ? u"2026-12"_qs : u"2026-11"_qs;
}

void fillCatalog(const TestCatalog &catalog)
{
    QSqlDatabase db = catalog.db();
    db.transaction();
    QSqlQuery employee(db);
    employee.prepare(u"insert into 员工基本信息表 (员工ID, 姓名, 所属部门ID) values (?, ?, ?)"_qs);
    for (int e = 0; e < Large; ++e) {
        employee.addBindValue(QString::number(100000 + e));
        employee.addBindValue(u"员工%1"_qs.arg(e));
        employee.addBindValue(u"部门%1"_qs.arg(e % 8));
        employee.exec();
    }
    QSqlQuery salary(db);
    salary.prepare(u"insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, "
                   u"奖励总额, 惩罚总额, "
                   u"应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 应扣工资, 实发工资) "
                   u"values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs);
    for (int slips : {Large, Small})
        for (int e = 0; e < slips; ++e) {
            salary.addBindValue(QString::number(100000 + e));
            salary.addBindValue(u"员工%1"_qs.arg(e));
            salary.addBindValue(monthOf(slips));
            for (int c = 0; c < 13; ++c)
                salary.addBindValue(QString::number(3000 + (e * 7 + c * 13) % 5000) + u".25"_qs);
            salary.exec();
        }
    db.commit();
}

QString outputPath()
{
    return QDir::temp().filePath(u"payslips.pdf"_qs);
}

void PayslipPdf(benchmark::State &state)
{
    const int slips = int(state.range(0));
    // The highest of every iteration: the last alone would favour a size run several times, whose
    // later iterations find the pages of the first one resident again.
    double peak = 0, heap = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        HeapPeak held;
        std::unique_ptr<PayslipSource> source = PayslipsOfMonths({monthOf(slips)}, std::nullopt);
        // Sampled where the slips report their progress, every fifty slips.
        const auto sample = [&](int, int) {
            held.sample();
            return true;
        };
        if (source->count() != slips ||
            WritePayslipPdf(*source, u"星河科技有限公司"_qs, outputPath(), sample).status !=
                OutputResult::Written)
            state.SkipWithError("the payslips were not written");
        peak = std::max(peak, memory.growth());
        heap = std::max(heap, held.growth());
        state.PauseTiming();
        QFile::remove(outputPath());
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = peak;
    state.counters["heap_bytes"] = heap;
}
BENCHMARK(PayslipPdf)->Arg(Small)->Arg(Large)->Unit(benchmark::kMillisecond);

// One text of a slip where it stands, in its font.
struct PlacedText {
    int font;
    QRectF rect;
    int flags;
    QString text;
};

// The texts of the slips as the payslips paint them, laid out ahead: the same strings in the same
// fonts and boxes, five slips to an A4 page.
std::vector<std::vector<PlacedText>> slipTexts(int slips, double mm)
{
    std::vector<std::vector<PlacedText>> pages;
    std::unique_ptr<PayslipSource> source = PayslipsOfMonths({monthOf(slips)}, std::nullopt);
    Payslip slip;
    const double width = 190 * mm;
    const double column = (width - 16 * mm) / 7;
    for (int n = 0; source->next(slip); ++n) {
        if (n % 5 == 0)
            pages.emplace_back();
        std::vector<PlacedText> &page = pages.back();
        const double top = (n % 5) * 54 * mm + 2 * mm;
        const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter,
                  centre = Qt::AlignHCenter | Qt::AlignVCenter;
        page.push_back({0, QRectF(0, top, width, 9 * mm), left, u"星河科技有限公司  工资条"_qs});
        page.push_back({1, QRectF(0, top, width, 9 * mm), right, u"所属工资月份："_qs + slip.month});
        page.push_back({1, QRectF(0, top + 9 * mm, width, 6 * mm), left,
                        u"员工编号："_qs + slip.employeeNumber + u"　　员工姓名："_qs + slip.employeeName +
                            u"　　所属部门："_qs + slip.department});
        double y = top + 15 * mm;
        int amount = 0;
        for (const PayslipSection &section : PayslipSections()) {
            page.push_back({1, QRectF(0, y, 16 * mm, 12 * mm), centre, section.caption});
            for (int c = 0; c < section.columns.size(); ++c, ++amount) {
                const double x = 16 * mm + c * column;
                page.push_back({1, QRectF(x, y, column, 6 * mm), centre, section.columns[c]});
                page.push_back(
                    {1, QRectF(x, y + 6 * mm, column, 6 * mm), right, MoneyText(slip.amounts[amount])});
            }
            y += 12 * mm;
        }
        page.push_back({2, QRectF(0, y, width, 8 * mm), right, u"实发工资："_qs + MoneyText(slip.netPay())});
    }
    return pages;
}

// The limit: the same texts, laid out ahead, drawn page after page in a bare loop.
void BareDrawText(benchmark::State &state)
{
    const double mm = 600 / 25.4;
    const std::vector<std::vector<PlacedText>> pages = slipTexts(int(state.range(0)), mm);
    const QFont fonts[] = {ReportFont(11, true), ReportFont(9), ReportFont(10.5, true)};
    double peak = 0;
    for (auto _ : state) {
        const PeakMemory memory;
        {
            QPdfWriter pdf(outputPath());
            pdf.setResolution(600);
            UsePayslipPage(pdf);
            QPainter painter(&pdf);
            for (size_t p = 0; p < pages.size(); ++p) {
                if (p > 0)
                    pdf.newPage();
                for (const PlacedText &text : pages[p]) {
                    painter.setFont(fonts[text.font]);
                    painter.drawText(text.rect, text.flags, text.text);
                }
            }
            painter.end();
        }
        peak = std::max(peak, memory.growth());
        state.PauseTiming();
        QFile::remove(outputPath());
        state.ResumeTiming();
    }
    state.counters["peak_bytes"] = peak;
}
BENCHMARK(BareDrawText)->Arg(Large)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("KARVELIN_TEST_ENGINE", "sqlite");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    TestCatalog catalog;
    fillCatalog(catalog);
    // The first PDF loads the fonts, which stay loaded: one is written beforehand, so that the memory
    // measured is that of the slips, whichever size runs first. The slips are read on a connection
    // of their own each time, whose small cache is part of what is measured.
    std::unique_ptr<PayslipSource> first = PayslipsOfMonths({monthOf(Small)}, std::nullopt);
    WritePayslipPdf(*first, u"星河科技有限公司"_qs, QDir(folder.path()).filePath(u"first.pdf"_qs));
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
