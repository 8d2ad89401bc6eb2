#pragma once

#include "DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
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

// Text as a Chinese Windows saves it: code page 936.
inline QByteArray GbkBytes(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}
