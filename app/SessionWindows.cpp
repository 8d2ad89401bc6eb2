/*
 * Each call opens a new parentless window, which deletes itself on closing.
 */
#include "SessionWindows.h"

#include "frmLogin.h"
#include "frmMain.h"

void ShowMainWindow()
{
    (new frmMain)->show();
}

void ShowLoginWindow()
{
    (new frmLogin)->show();
}
