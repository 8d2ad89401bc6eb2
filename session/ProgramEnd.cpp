#include "ProgramEnd.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void()> &Replacement()
{
    static std::function<void()> end;
    return end;
}

} // namespace

void EndProgram()
{
    if (Replacement()) {
        Replacement()();
        return;
    }
    // _Exit runs no destructors, atexit handlers or event loop: no window gets to close or save.
    // Console output is flushed so that nothing already said is lost.
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void SetProgramEnd(std::function<void()> end)
{
    Replacement() = std::move(end);
}
