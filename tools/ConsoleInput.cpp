/*
 * Reads single lines from standard input, with or without showing what is typed. Both platform
 * branches supply the same two pieces, an EchoOff guard and a terminal test, and the public
 * functions are common to both. A hidden read shows its prompt, then holds the guard while the
 * ordinary line reader runs; the guard's destructor puts the saved mode back.
 */
#include "ConsoleInput.h"

#include <cstdio>
#include <iostream>
#include <string>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Switches the console's echo off for as long as it lives.
class EchoOff {
public:
    EchoOff() : m_input(GetStdHandle(STD_INPUT_HANDLE))
    {
        m_active = GetConsoleMode(m_input, &m_saved) != 0;
        if (m_active)
            SetConsoleMode(m_input, m_saved & ~DWORD(ENABLE_ECHO_INPUT));
    }
    ~EchoOff()
    {
        if (!m_active)
            return;
        SetConsoleMode(m_input, m_saved);
        std::fputs("\n", stderr); // the line end the user typed was not shown either
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    HANDLE m_input;
    DWORD m_saved = 0;
    bool m_active = false;
};

bool inputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
#else
// Switches the terminal's echo off for as long as it lives.
class EchoOff {
public:
    EchoOff()
    {
        m_active = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the line end while ECHO is off, so the cursor moves on and this
        // destructor, unlike the Windows one, prints nothing itself.
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

bool inputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}
#endif

} // namespace

bool StandardInputIsTerminal()
{
    return inputIsTerminal();
}

std::optional<QString> ReadStandardInputLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Input with CRLF line ends keeps its '\r' after getline: "abc\r" becomes "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

std::optional<QString> ReadHiddenLine(const QString &prompt)
{
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Lives until the result has been built, so echo returns at end of input as well.
    EchoOff echoOff;
    return ReadStandardInputLine();
}
