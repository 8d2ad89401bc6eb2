#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QWidget;

// What only the payday windows use of Qt: the summary's charts (Qt Charts, with the OpenGL
// libraries it brings) and the print preview (Qt PrintSupport). Together they are the largest part
// of what the program would load at its start, so they live in a library of their own
// (PaydayLibraryModule.cpp) that is loaded when first needed.

struct ChartSeries {
    QString name;
    QList<double> values; // one for each category
};

struct PayChart {
    enum class Kind { Lines, Bars };
    Kind kind = Kind::Lines;
    QString title;
    QStringList categories; // along the bottom, in order
    QList<ChartSeries> series;
};

// Pages to print: the document's name, how its pages are set up, and what paints them on a device
// (with a painter of its own).
struct PrintPages {
    QString documentName;
    std::function<void(QPagedPaintDevice &device)> usePage;
    std::function<void(QPagedPaintDevice &device)> paint;
};

// A view for charts, antialiased, named `name`. Without the library it is an empty widget, and the
// user has been told once why the charts are missing.
QWidget *NewChartView(const QString &name, QWidget *parent);
// Shows the chart in a view of NewChartView, in place of the one before; a value axis from 0 to a
// little above the highest value.
void ShowChart(QWidget *view, const PayChart &chart);
// The pages on a high-resolution printer in a print preview ("打印预览"), from which the user prints;
// nothing without the library.
void ShowPrintPreviewDialog(const PrintPages &pages, QWidget *parent);

// What the library gives, by these names, with C linkage.
using NewChartViewFunction = QWidget *(*)(QWidget *parent);
using ShowChartFunction = void (*)(QWidget *view, const PayChart &chart);
using PrintPreviewFunction = void (*)(const PrintPages &pages, QWidget *parent);
