// The limit of the start-up benchmark: the barest Qt Widgets program, one empty dialog standing on
// the screen, then it quits.
#include "FirstPaint.h"

#include <QDialog>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FirstPaint painted(QStringLiteral("dialog"), [] { QCoreApplication::exit(0); });
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("dialog"));
    dialog.show();
    return app.exec();
}
