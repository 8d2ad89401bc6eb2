#include "PaydayLibrary.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace {

struct PaydayLibrary {
    NewChartViewFunction newChartView = nullptr;
    ShowChartFunction showChart = nullptr;
    PrintPreviewFunction printPreview = nullptr;
};

// Beside the program, where the build puts it; else in the program's own library folder, where the
// package installs it; else wherever the system finds libraries.
const PaydayLibrary &library()
{
    static const PaydayLibrary loaded = [] {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        QLibrary file;
        for (const QString &name : {programFolder.filePath(u"karvelin_payday_library"_qs),
                                    programFolder.filePath(u"../lib/karvelin/karvelin_payday_library"_qs),
                                    u"karvelin_payday_library"_qs}) {
            file.setFileName(name);
            if (file.load())
                break;
        }
        PaydayLibrary found;
        found.newChartView = reinterpret_cast<NewChartViewFunction>(file.resolve("KarvelinNewChartView"));
        found.showChart = reinterpret_cast<ShowChartFunction>(file.resolve("KarvelinShowChart"));
        found.printPreview = reinterpret_cast<PrintPreviewFunction>(file.resolve("KarvelinPrintPreview"));
        if (!found.newChartView || !found.showChart || !found.printPreview) {
            found = {};
            ShowMessage(u"无法载入图表与打印组件：%1"_qs.arg(file.errorString()), Dialogs::Ok,
                        Dialogs::Icon::Exclamation);
        }
        // Loaded once for the rest of the program: the views it made use its code until the end.
        return found;
    }();
    return loaded;
}

} // namespace

QWidget *NewChartView(const QString &name, QWidget *parent)
{
    QWidget *view = library().newChartView ? library().newChartView(parent) : new QWidget(parent);
    view->setObjectName(name);
    view->setMinimumSize(420, 300);
    return view;
}

void ShowChart(QWidget *view, const PayChart &chart)
{
    if (library().showChart)
        library().showChart(view, chart);
}

void ShowPrintPreviewDialog(const PrintPages &pages, QWidget *parent)
{
    if (library().printPreview)
        library().printPreview(pages, parent);
}
