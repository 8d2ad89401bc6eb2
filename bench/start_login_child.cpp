// For the start-up benchmark: what the program does up to its login window standing on the screen,
// then it quits. The settings folder comes as the only argument, so that no real settings are read.
#include "FirstPaint.h"
#include "Program.h"
#include "Settings.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc > 1)
        SetAppFolder(QString::fromLocal8Bit(argv[1]));
    FirstPaint painted(QStringLiteral("frmLogin"), [] { QCoreApplication::exit(0); });
    StartProgram();
    return app.exec();
}
