// Another copy of the program that keeps the catalog open: the catalog whose UserDefault.ini stands
// in the folder given. Prints "open" once it has read from the catalog, and holds it until its
// standard input ends.
#include "Database.h"
#include "DbError.h"
#include "Settings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    SetAppFolder(app.arguments().at(1));
    try {
        const ConnectionPtr connection = OpenConnection();
        RunQuery(connection, QStringLiteral("select count(*) from tblUser"), {});
        std::printf("open\n");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    } catch (const DbError &error) {
        std::printf("%s\n", error.description().toUtf8().constData());
        return 1;
    }
}
