#pragma once

#include <QString>
#include <optional>

// Lines typed at the terminal or piped in, for the setup tool's passwords.

// True when standard input is a terminal.
bool StandardInputIsTerminal();
// Shows the prompt on standard error and reads one line from the terminal without echoing it.
// Empty optional at the end of input.
std::optional<QString> ReadHiddenLine(const QString &prompt);
// The next line of standard input without its line end; empty optional at the end of input.
std::optional<QString> ReadStandardInputLine();
