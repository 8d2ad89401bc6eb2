#include "Program.h"

#include "ProgressBoxes.h"
#include "QtDialogs.h"
#include "frmLogin.h"

frmLogin *StartProgram()
{
    static QtDialogs dialogs;
    Dialogs::install(&dialogs);
    InstallQtProgressBoxes();
    RegisterProgramWindows();
    auto *login = new frmLogin;
    login->show();
    return login;
}
