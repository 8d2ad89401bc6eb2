// Another copy of the program at work on the catalog whose UserDefault.ini stands in FOLDER, one
// line on standard output for each thing it did:
//   catalog_copy FOLDER write NAME STOPFILE   starts and stops again and again, each time committing
//                                             one attendance row (员工编号 NAME, 备注 its number):
//                                             "ok N" when the commit was acknowledged, "refused N
//                                             TEXT" otherwise; until STOPFILE exists.
//   catalog_copy FOLDER restore COPY STEP     restores COPY and, at STEP (before: nothing copied yet;
//                                             during: part of the pages copied; after: committed),
//                                             prints "reached" and waits to be killed.
//   catalog_copy FOLDER daily YYYY-MM-DD      prints "ready", waits for a line, takes the day's copy:
//                                             "taken PATH", "none" or "error TEXT".
#include "CatalogBackup.h"
#include "Database.h"
#include "DbError.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int write(const QString &name, const QString &stopFile)
{
    const ConnectionParams catalog = ProgramConnectionParams();
    for (int n = 1; n <= 100000 && !QFileInfo::exists(stopFile); ++n) {
        try {
            RunQuery(OpenPrivateConnection(catalog),
                     u"insert into 员工考勤表 (员工编号, 备注) values (?, ?)"_qs, {name, n});
            say(u"ok %1"_qs.arg(n));
        } catch (const DbError &error) {
            say(u"refused %1 %2"_qs.arg(n).arg(error.description()));
        }
        // Stopped a moment before it starts again, as a copy of the program would be.
        QThread::msleep(3);
    }
    return 0;
}

int restore(const QString &copy, const QString &step)
{
    const auto reached = [&](int done, int total) {
        const QString at = total == 0 ? u"before"_qs : done < total ? u"during"_qs : u"after"_qs;
        if (at == step) {
            say(u"reached"_qs);
            while (std::getchar() != EOF) {
            }
        }
        return true;
    };
    RestoreCatalog(ProgramConnectionParams(), copy, reached);
    say(u"restored"_qs);
    return 0;
}

int daily(const QString &day)
{
    say(u"ready"_qs);
    std::getchar();
    const QString taken = TakeDailyBackup(ProgramConnectionParams(), QDate::fromString(day, Qt::ISODate));
    say(taken.isEmpty() ? u"none"_qs : u"taken "_qs + taken);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    SetAppFolder(args.at(1));
    try {
        if (args.at(2) == u"write" && args.size() == 5)
            return write(args.at(3), args.at(4));
        if (args.at(2) == u"restore" && args.size() == 5)
            return restore(args.at(3), args.at(4));
        if (args.at(2) == u"daily" && args.size() == 4)
            return daily(args.at(3));
    } catch (const DbError &error) {
        say(u"error "_qs + error.description());
        return 1;
    }
    return 2;
}
