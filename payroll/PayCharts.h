#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The charts of the monthly summary. Qt Charts, with the OpenGL libraries it brings, is the largest
// part of what the program would load at its start, and only this window draws charts: it lives in
// a library of its own (PayChartsLibrary.cpp) that is loaded when the first chart view is made.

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

// A view for charts, antialiased, named `name`. Without the charts library it is an empty widget,
// and the user has been told once why the charts are missing.
QWidget *NewChartView(const QString &name, QWidget *parent);
// Shows the chart in a view of NewChartView, in place of the one before; a value axis from 0 to a
// little above the highest value.
void ShowChart(QWidget *view, const PayChart &chart);

// What the library gives, by these names, with C linkage.
using NewChartViewFunction = QWidget *(*)(QWidget *parent);
using ShowChartFunction = void (*)(QWidget *view, const PayChart &chart);
