// Karvelin: the payroll of a small enterprise. The program starts with the login window and nothing
// else; it takes no options and reads no environment of its own.
#include "Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!StartProgram())
        return 0;
    return app.exec();
}
