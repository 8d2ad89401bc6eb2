// The payday library: Qt Charts and Qt PrintSupport behind the functions of PaydayLibrary.h. It
// uses nothing of the program's own, so that loading it needs nothing the program might not have
// linked.
#include "PaydayLibrary.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QValueAxis>
#include <algorithm>

namespace {

// From 0 to a little above the highest value.
QValueAxis *amountAxis(const PayChart &data)
{
    double highest = 0;
    for (const ChartSeries &series : data.series)
        for (double value : series.values)
            highest = std::max(highest, value);
    auto *axis = new QValueAxis;
    // A highest value of 5000 gives an axis up to 5500; with no value above zero the axis runs to
    // 1, since a range from 0 to 0 would have no height.
    axis->setRange(0, highest > 0 ? highest * 1.1 : 1);
    axis->setLabelFormat(u"%.0f"_qs);
    return axis;
}

QList<QAbstractSeries *> lineSeries(const PayChart &data)
{
    QList<QAbstractSeries *> all;
    for (const ChartSeries &values : data.series) {
        auto *series = new QLineSeries;
        series->setName(values.name);
        // The x value is the position in the list, so value i stands over category i; the values
        // must follow the order of the categories.
        for (int i = 0; i < values.values.size(); ++i)
            series->append(i, values.values[i]);
        series->setPointsVisible(true);
        all << series;
    }
    return all;
}

QList<QAbstractSeries *> barSeries(const PayChart &data)
{
    auto *series = new QBarSeries;
    for (const ChartSeries &values : data.series) {
        auto *set = new QBarSet(values.name);
        for (double value : values.values)
            *set << value;
        series->append(set);
    }
    // All sets go into one series, which makes Qt draw the bars of a category side by side.
    return {series};
}

} // namespace

// PaydayLibrary.cpp looks the three exported functions up by these exact names, and if one is
// missing it uses none of them.
extern "C" Q_DECL_EXPORT QWidget *KarvelinNewChartView(QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

extern "C" Q_DECL_EXPORT void KarvelinShowChart(QWidget *view, const PayChart &data)
{
    auto *chartView = qobject_cast<QChartView *>(view);
    if (!chartView)
        return;
    auto *chart = new QChart;
    chart->setTitle(data.title);
    // A category axis places its labels at 0, 1, 2 …, where the points are.
    auto *axisX = new QBarCategoryAxis;
    axisX->append(data.categories);
    QValueAxis *axisY = amountAxis(data);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QAbstractSeries *series : data.kind == PayChart::Kind::Lines ? lineSeries(data) : barSeries(data)) {
        // The series must be in the chart before it is attached, and the axes were added above for
        // the same reason; the chart then owns them all.
        chart->addSeries(series);
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    // Fetched before the exchange, because setChart takes over the new chart but leaves the old
    // one to the caller to delete.
    QChart *old = chartView->chart();
    chartView->setChart(chart);
    delete old;
}

extern "C" Q_DECL_EXPORT void KarvelinPrintPreview(const PrintPages &pages, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.documentName);
    // The page setup goes to the printer before the preview opens, so that the first pages are
    // already laid out with it.
    pages.usePage(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"打印预览"_qs);
    // The preview asks for painting again whenever its pages must be redrawn, so paint has to be
    // repeatable. Capturing by reference holds because exec returns only when the dialog is
    // closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *device) { pages.paint(*device); });
    dialog.exec();
}
