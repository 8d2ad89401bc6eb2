// One roll-up of rewards by a copy of the program of its own: the catalog whose UserDefault.ini
// stands in the folder given. Prints the number of totals written, or the error, and exits with 0
// or 1.
#include "DbError.h"
#include "RollUp.h"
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
        std::printf("%d\n", RunRollUp(RewardRollUp()));
        return 0;
    } catch (const DbError &error) {
        std::printf("%s\n", error.description().toUtf8().constData());
        return 1;
    }
}
