/*
 * Turns a file into rows of cells. ReadSheetFile looks at the first bytes and passes a zip file to
 * ReadXlsx and anything else, read whole, to ReadCsv, which decodes all the bytes before it walks
 * the text once. DateOfSerialNumber and ReportReading hold the date and progress rules for the
 * readers. A failure or a cancelled reading leaves as DbError, so no caller gets half a list.
 */
#include "SheetFile.h"

#include "DateText.h"
#include "DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>

namespace {

// Files larger than this are no list of employees or of a month's records: refused before they
// are read into memory.
constexpr qint64 LargestFile = 256LL * 1024 * 1024;

QString decoded(QByteArray bytes, TextEncoding encoding)
{
    // The mark wins even over a chosen Gbk, and an invalid byte after it is then refused, not
    // tried as GB18030.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        encoding = TextEncoding::Utf8;
    }
    // UTF-8 goes first because its strict byte patterns rarely fit GBK text, while GB18030 would
    // take much UTF-8 as wrong characters.
    if (encoding != TextEncoding::Gbk) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
        if (encoding == TextEncoding::Utf8)
            throw DbError(u"文件不是 UTF-8 编码的文本，请改选 GBK 编码。"_qs);
    }
    QStringDecoder gbk("GB18030", QStringConverter::Flag::Stateless);
    if (!gbk.isValid())
        throw DbError(u"这台电脑上的 Qt 不能读 GBK 编码的文本，请把文件另存为 UTF-8 编码。"_qs);
    QString text = gbk.decode(bytes);
    if (gbk.hasError())
        throw DbError(u"文件既不是 UTF-8 也不是 GBK 编码的文本。"_qs);
    return text;
}

bool allEmpty(const QList<SheetCell> &cells)
{
    for (const SheetCell &cell : cells)
        if (!cell.text.isEmpty())
            return false;
    return true;
}

bool isXlsx(QFile &file)
{
    // A workbook is a zip file; its local file header starts so.
    const QByteArray head = file.peek(4);
    return head == QByteArrayLiteral("PK\x03\x04");
}

} // namespace

QList<SheetRow> ReadCsv(const QByteArray &bytes, TextEncoding encoding, const ReadingProgress &progress)
{
    const QString text = decoded(bytes, encoding);
    QList<SheetRow> rows;
    SheetRow row{1, {}};
    QString field;
    int line = 1;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field began with a quote
    qsizetype i = 0;
    const auto endField = [&] {
        row.cells.append({field, SheetCell::Kind::Text});
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        if (!allEmpty(row.cells))
            rows.append(std::move(row));
        row = SheetRow{line, {}};
        if (line % 256 == 0)
            ReportReading(progress, qint64(i), text.size());
    };
    for (i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one: "a""b" reads as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        // A quote opens a field only at its start; further on it is an ordinary character, so 5"
        // stays 5".
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            endRow();
        } else {
            field += c;
        }
    }
    if (quoted)
        throw DbError(u"第 %1 行：引号没有结束，文件不完整。"_qs.arg(row.line));
    // The last record may lack a line break; after a final break this makes one empty cell, which
    // endRow drops.
    endRow();
    return rows;
}

QList<SheetRow> ReadSheetFile(const QString &path, TextEncoding encoding, const ReadingProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"无法打开文件 %1：%2"_qs.arg(QFileInfo(path).fileName(), file.errorString()));
    if (file.size() > LargestFile)
        throw DbError(u"文件 %1 太大，不能导入。"_qs.arg(QFileInfo(path).fileName()));
    // The check only peeks, so readAll still starts at the first byte.
    if (isXlsx(file)) {
        file.close();
        return ReadXlsx(path, progress);
    }
    return ReadCsv(file.readAll(), encoding, progress);
}

QString DateOfSerialNumber(const QString &number, bool calendar1904)
{
    bool ok = false;
    const double serial = number.toDouble(&ok);
    // Day 1 is 1900-01-01 and the sheet counts a 1900-02-29 that never was; from day 61 on, day 0
    // is 1899-12-30. Beyond 9999-12-31 there is no date.
    if (!ok || !std::isfinite(serial) || serial < (calendar1904 ? 0 : 1) || serial >= 2958466)
        return {};
    double day = std::floor(serial);
    qint64 seconds = std::llround((serial - day) * 86400.0);
    // A fraction just short of midnight rounds to a full day. Without the carry, 46000.999999
    // would give midnight at the start of 2025-12-09 instead of 2025-12-10.
    if (seconds == 86400) {
        day += 1;
        seconds = 0;
    }
    QDate date;
    // In the 1900 calendar 59 gives 1900-02-28, and 60, the day that never was, gives 1900-03-01
    // just as 61 does.
    if (calendar1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else
        date = QDate(1899, 12, 30).addDays(qint64(day) < 61 ? qint64(day) + 1 : qint64(day));
    if (seconds == 0)
        return DateText(date);
    return DateTimeText(QDateTime(date, QTime(0, 0).addSecs(seconds)));
}

// An empty progress cannot cancel, and a total of 0 reports 0 instead of dividing by it.
void ReportReading(const ReadingProgress &progress, qint64 done, qint64 total)
{
    // In thousandths, which an int holds for any file.
    if (progress && !progress(total > 0 ? int(done * 1000 / total) : 0, 1000))
        throw DbError(u"读取已取消。"_qs);
}
