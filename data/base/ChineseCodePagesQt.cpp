#include "ChineseCodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>

// Opening a converter costs more than converting a cell or a small settings file: each thread keeps
// one of each, reset before every text.

bool ChineseCodePagesAvailable()
{
    return QStringDecoder("GB18030").isValid();
}

QByteArray ToGb18030(QStringView text)
{
    thread_local QStringEncoder encoder("GB18030", QStringConverter::Flag::Stateless);
    encoder.resetState();
    return encoder.encode(text);
}

QString FromGb18030(QByteArrayView bytes, bool *valid)
{
    thread_local QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    decoder.resetState();
    QString text = decoder.decode(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

std::optional<QByteArray> ToGbk(QStringView text)
{
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    encoder.resetState();
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}
