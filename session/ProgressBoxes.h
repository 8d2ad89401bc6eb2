#pragma once

// The progress box of background work waited for (BackgroundWork.h, LongWork.h): a QProgressDialog
// over the active window, modal for the whole program while it shows, with a 取消 button.
void InstallQtProgressBoxes();
