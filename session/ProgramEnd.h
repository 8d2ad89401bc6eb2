#pragma once

#include <functional>

// Ends the program at once, where it stands: no window's closing steps run and nothing is saved
// (the tenth failed login, Cancel in the login window). The program's own end leaves the process
// with exit status 0 without unwinding; tests put a recorder in its place and carry on.
void EndProgram();

// Replaces what EndProgram does; an empty function brings back the program's own end.
void SetProgramEnd(std::function<void()> end);
