#pragma once

#include "ChineseCodePages.h"
#include "DbError.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The description of the DbError the work throws; empty when it throws none.
inline QString DbErrorText(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &error) {
        return error.description();
    }
    return {};
}

// Text as a Chinese Windows saves it: code page 936, through the program's own converter, which
// tst_chinese_code_pages holds to ICU's on every character (Qt on Windows has no GBK of its own).
inline QByteArray GbkBytes(const QString &text)
{
    return ToGbk(text).value_or(QByteArray());
}
