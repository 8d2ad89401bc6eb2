// One measurement of bench_paint in a process of its own, so that what one leaves in memory never
// weighs on the next: `paint_child MODE CATALOG_FOLDER`. It prints "milliseconds resident_kb
// settled_kb stall_ms" and quits.
//
//   grid, viewgrid   the limit: QSqlQueryModel + QTableView over "select * from 工资表" or VIEW1,
//                    shown, to its first paint
//   recordset        a recordset read in the background and its grid, shown, to the first paint
//   salary, search   the salary window, the salary search window, to the first paint
//   stall-open       the salary window opening until every key is in
//   stall-search     a search with no condition in the search window until every key is in
//   stall-export     the export of the search's rows, the workbook saved
// Every mode runs a 5 ms timer and reports the longest gap between its ticks.
#include "DesktopExport.h"
#include "FirstPaint.h"
#include "Recordset.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"
#include "SalarySearch.h"
#include "SalaryWindow.h"
#include "ScriptedDialogs.h"
#include "Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

long residentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

// The longest gap between the ticks of a 5 ms timer: how long the event loop stood still.
class StallWatch {
public:
    StallWatch()
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start(5);
    }
    qint64 longest() { return std::max(m_longest, m_clock.elapsed()); }
    void reset()
    {
        m_longest = 0;
        m_clock.restart();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

Recordset *recordsetOf(QWidget *window, const QString &grid)
{
    auto *g = window->findChild<RecordsetGrid *>(grid);
    return g ? g->dataSource() : nullptr;
}

// Runs the events until the recordset has every key.
void settle(Recordset *rs)
{
    while (rs && !rs->keysComplete())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    SetAppFolder(QString::fromLocal8Bit(argv[2]));
    // The export's save dialog answers at once with a file in the catalog's folder, and the
    // desktop takes the workbook by removing it.
    ScriptedDialogs dialogs;
    dialogs.savePaths << QDir(QString::fromLocal8Bit(argv[2])).filePath(u"工资查找.xlsx"_qs);
    SetDesktopOpener([](const QUrl &file, const std::function<void(bool)> &done) {
        done(QFile::remove(file.toLocalFile()));
    });

    StallWatch stalls;
    QElapsedTimer clock;
    qint64 paintedMs = -1;
    long paintedKb = 0;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<Recordset> rs;
    std::unique_ptr<QSqlQueryModel> model;
    FirstPaint painted(u"measured"_qs, [&] {
        paintedMs = clock.elapsed();
        paintedKb = residentKb();
        QCoreApplication::exit(0);
    });

    clock.start();
    if (mode == u"grid" || mode == u"viewgrid") {
        // The limit: what a Qt program does for a grid over a large table.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_qs, u"limit"_qs);
        db.setDatabaseName(QString::fromLocal8Bit(argv[2]) + u"/db_rlgl.sqlite"_qs);
        db.open();
        model = std::make_unique<QSqlQueryModel>();
        model->setQuery(mode == u"grid" ? u"select * from 工资表 "_qs : u"select * from VIEW1 "_qs, db);
        auto *view = new QTableView;
        view->setModel(model.get());
        window.reset(view);
    } else if (mode == u"recordset") {
        rs = Recordset::open(OpenConnection(), u"select * from 工资表 "_qs, {},
                             Recordset::Reading::InBackground);
        auto *grid = new RecordsetGrid;
        grid->setDataSource(rs.get());
        window.reset(grid);
    } else if (mode == u"salary" || mode == u"stall-open") {
        window = std::make_unique<SalaryWindow>();
    } else {
        window = std::make_unique<SalarySearch>();
    }
    window->setObjectName(u"measured"_qs);
    window->resize(1000, 700);
    window->show();
    if (app.exec() != 0 || paintedMs < 0)
        return 1;

    const long settledBefore = residentKb();
    if (mode == u"recordset")
        settle(rs.get());
    else if (mode == u"salary" || mode == u"stall-open")
        settle(recordsetOf(window.get(), u"grdDataGrid"_qs));
    else if (mode.startsWith(u"search") || mode.startsWith(u"stall-"))
        settle(recordsetOf(window.get(), u"DataGrid1"_qs));
    const long settledKb = mode.startsWith(u"stall") ? settledBefore : residentKb();

    qint64 measured = paintedMs;
    if (mode == u"stall-search" || mode == u"stall-export") {
        stalls.reset();
        clock.restart();
        window->findChild<QPushButton *>(mode == u"stall-search" ? u"Command1"_qs : u"Command3"_qs)->click();
        settle(recordsetOf(window.get(), u"DataGrid1"_qs));
        measured = clock.elapsed();
    }
    std::printf("%lld %ld %ld %lld\n", qlonglong(measured), paintedKb, settledKb,
                qlonglong(stalls.longest()));
    return 0;
}
