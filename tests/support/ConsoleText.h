#pragma once

#include <QString>

// What a command-line tool writes for `text` on its standard output or error: on Windows the C
// runtime writes each line end as CR LF.
inline QString ConsoleText(QString text)
{
#ifdef Q_OS_WIN
    text.replace(u"\n"_qs, u"\r\n"_qs);
#endif
    return text;
}
