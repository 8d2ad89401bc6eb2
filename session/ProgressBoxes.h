#pragma once

// The progress box of long work waited for (BackgroundWork.h) as a QProgressDialog over the active window, modal for
// the whole program while it shows, with a 取消 button.
void InstallQtProgressBoxes();
