#include "PayCharts.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace {

struct ChartsLibrary {
    NewChartViewFunction newView = nullptr;
    ShowChartFunction show = nullptr;
};

// Beside the program, where the build puts it; else wherever the system finds libraries.
const ChartsLibrary &chartsLibrary()
{
    static const ChartsLibrary library = [] {
        QLibrary file(QDir(QCoreApplication::applicationDirPath()).filePath(u"karvelin_pay_charts"_qs));
        if (!file.load()) {
            file.setFileName(u"karvelin_pay_charts"_qs);
            file.load();
        }
        ChartsLibrary found;
        found.newView = reinterpret_cast<NewChartViewFunction>(file.resolve("KarvelinNewChartView"));
        found.show = reinterpret_cast<ShowChartFunction>(file.resolve("KarvelinShowChart"));
        if (!found.newView || !found.show) {
            found = {};
            ShowMessage(u"无法载入图表组件，图表不能显示：%1"_qs.arg(file.errorString()), Dialogs::Ok,
                        Dialogs::Icon::Exclamation);
        }
        // Loaded once for the rest of the program: the views it made use its code until the end.
        return found;
    }();
    return library;
}

} // namespace

QWidget *NewChartView(const QString &name, QWidget *parent)
{
    const ChartsLibrary &library = chartsLibrary();
    QWidget *view = library.newView ? library.newView(parent) : new QWidget(parent);
    view->setObjectName(name);
    view->setMinimumSize(420, 300);
    return view;
}

void ShowChart(QWidget *view, const PayChart &chart)
{
    if (const ChartsLibrary &library = chartsLibrary(); library.show)
        library.show(view, chart);
}
