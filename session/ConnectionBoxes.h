#pragma once

// The program's ConnectionInteraction: the three prompts for the server login and the boxes of a
// connection that failed, shown through the Dialogs in force (Dialogs.h) whenever they are asked;
// and the warning of a settings file that cannot be used, which the connection reads first.
void InstallConnectionBoxes();
