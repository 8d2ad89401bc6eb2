#include "Program.h"

#include "QtDialogs.h"
#include "frmLogin.h"

frmLogin *StartProgram()
{
    static QtDialogs dialogs;
    Dialogs::install(&dialogs);
    RegisterProgramWindows();
    auto *login = new frmLogin;
    login->show();
    return login;
}
