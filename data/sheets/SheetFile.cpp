#include "SheetFile.h"

#include "ChineseCodePages.h"
#include "DateText.h"
#include "DbError.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Files larger than this are no list of employees or of a month's records: refused before they
// are read.
constexpr qint64 LargestFile = 256LL * 1024 * 1024;
// A file is read this much at a time, so that its bytes are never all in memory at once.
constexpr qint64 ChunkSize = 1024 * 1024;

// A cell's text from its bytes. QString::fromUtf8 drops a byte-order mark at the start of what it
// is given; inside a file that is a character of the cell, as it was when whole files were decoded.
QString cellText(const char *utf8, qsizetype size)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8, size));
}

bool isXlsx(QFile &file)
{
    // A workbook is a zip file; its local file header starts so.
    const QByteArray head = file.peek(4);
    return head == QByteArrayLiteral("PK\x03\x04");
}

// Whether the rest of the device is valid UTF-8, read a chunk at a time; the device is left where
// it was.
bool restIsUtf8(QIODevice &device)
{
    const qint64 start = device.pos();
    QStringDecoder utf8(QStringConverter::Utf8);
    // The decoding is done only when its text is taken.
    for (QByteArray chunk; !utf8.hasError() && !(chunk = device.read(ChunkSize)).isEmpty();)
        QString(utf8.decode(chunk));
    // A sequence cut off at the end is as wrong as an invalid one: a line feed after it shows it.
    QString(utf8.decode(QByteArrayView("\n")));
    device.seek(start);
    return !utf8.hasError();
}

// Comma-separated records, fields in double quotes where they hold commas, quotes or line breaks,
// taken a chunk at a time. The bytes of the separators, quotes and line breaks are never part of a
// character in UTF-8 or GBK, so fields are found in the bytes and each one decoded on its own.
class CsvReader {
public:
    CsvReader(SheetRows &rows, bool gbk) : m_rows(rows)
    {
        if (gbk && !ChineseCodePagesAvailable())
            throw DbError(u"这台电脑上的 Qt 不能读 GBK 编码的文本，请把文件另存为 UTF-8 编码。"_qs);
        m_gbk = gbk;
        m_rows.startRow(1);
    }

    void read(QByteArrayView bytes)
    {
        const char *p = bytes.data();
        const char *const end = p + bytes.size();
        while (p < end) {
            const char c = *p;
            if (m_skipLf) {
                m_skipLf = false;
                if (c == '\n') {
                    ++p;
                    continue;
                }
            }
            if (m_quoted) {
                if (m_quoteSeen) {
                    m_quoteSeen = false;
                    if (c == '"') {
                        m_field += '"';
                        ++p;
                        continue;
                    }
                    m_quoted = false; // and the byte is read outside the quotes
                } else {
                    const char *stop = p;
                    while (stop < end && *stop != '"' && *stop != '\n')
                        ++stop;
                    m_field.append(p, stop - p);
                    p = stop;
                    if (p == end)
                        break;
                    if (*p == '"')
                        m_quoteSeen = true;
                    else {
                        ++m_line;
                        m_field += '\n';
                    }
                    ++p;
                    continue;
                }
            }
            if (c == '"' && m_field.isEmpty() && !m_wasQuoted) {
                m_quoted = m_wasQuoted = true;
            } else if (c == ',') {
                endField();
            } else if (c == '\r' || c == '\n') {
                m_skipLf = c == '\r';
                ++m_line;
                endRecord();
            } else {
                const char *stop = p + 1;
                while (stop < end && *stop != ',' && *stop != '\r' && *stop != '\n' && *stop != '"')
                    ++stop;
                m_field.append(p, stop - p);
                p = stop;
                continue;
            }
            ++p;
        }
    }

    void finish()
    {
        m_quoted = m_quoted && !m_quoteSeen;
        if (m_quoted)
            throw DbError(u"第 %1 行：引号没有结束，文件不完整。"_qs.arg(m_recordLine));
        endRecord();
    }

    int line() const { return m_line; }

private:
    void endField()
    {
        if (!m_gbk) {
            m_rows.addCell(m_column, m_field, SheetCell::Kind::Text);
        } else {
            bool valid = true;
            const QString text = FromGb18030(m_field, &valid);
            if (!valid)
                throw DbError(u"文件既不是 UTF-8 也不是 GBK 编码的文本。"_qs);
            m_rows.addCell(m_column, text.toUtf8(), SheetCell::Kind::Text);
        }
        ++m_column;
        m_field.resize(0);
        m_wasQuoted = false;
    }

    void endRecord()
    {
        endField();
        m_rows.endRow();
        m_column = 0;
        m_recordLine = m_line;
        m_rows.startRow(m_line);
    }

    SheetRows &m_rows;
    bool m_gbk = false;
    QByteArray m_field;
    int m_column = 0;
    int m_line = 1;
    int m_recordLine = 1;
    bool m_quoted = false;    // inside a quoted field
    bool m_quoteSeen = false; // a quote inside it, which a second one makes a quote of the text
    bool m_wasQuoted = false; // the field began with a quote
    bool m_skipLf = false;    // after a carriage return, which a line feed belongs to
};

SheetRows readCsv(QIODevice &device, TextEncoding encoding, const ReadingProgress &progress)
{
    if (device.peek(3) == QByteArrayLiteral("\xEF\xBB\xBF")) {
        device.read(3);
        encoding = TextEncoding::Utf8;
    }
    if (encoding != TextEncoding::Gbk && !restIsUtf8(device)) {
        if (encoding == TextEncoding::Utf8)
            throw DbError(u"文件不是 UTF-8 编码的文本，请改选 GBK 编码。"_qs);
        encoding = TextEncoding::Gbk;
    }
    SheetRows rows;
    // Unquoted, a field is never longer than its bytes; a character of GBK takes at most half as
    // many bytes again in UTF-8.
    const qint64 left = device.size() - device.pos();
    rows.reserveText(qsizetype(encoding == TextEncoding::Gbk ? left + left / 2 : left));
    CsvReader reader(rows, encoding == TextEncoding::Gbk);
    int reported = 0;
    for (QByteArray chunk; !(chunk = device.read(ChunkSize)).isEmpty();) {
        // Read in slices of 16 KB, so that the progress hears of every 256 lines or so.
        for (qsizetype at = 0; at < chunk.size(); at += 16384) {
            reader.read(QByteArrayView(chunk).sliced(at, std::min<qsizetype>(16384, chunk.size() - at)));
            if (reader.line() / 256 != reported / 256) {
                reported = reader.line();
                ReportReading(progress, device.pos() - chunk.size() + at, device.size());
            }
        }
    }
    reader.finish();
    return rows;
}

} // namespace

SheetRow SheetRows::at(qsizetype i) const
{
    const qsizetype index = m_first + i;
    const Row &stored = m_rows.at(index);
    SheetRow row{stored.line, QList<SheetCell>(stored.width)};
    quint32 textAt = stored.textStart;
    for (quint32 c = index == 0 ? 0 : m_rows.at(index - 1).cellsEnd; c < stored.cellsEnd; ++c) {
        const quint16 tag = m_cellTags.at(c);
        const quint32 value = m_cellValues.at(c);
        QString text;
        if (tag & SharedTag) {
            text = sharedString(value);
        } else {
            text = cellText(m_text.constData() + textAt, value - textAt);
            textAt = value;
        }
        SheetCell &cell = row.cells[tag & 0xFF];
        if (cell.text.isEmpty())
            cell = {text, SheetCell::Kind((tag >> 8) & 3)};
    }
    return row;
}

SheetRow SheetRows::takeFirst()
{
    SheetRow row = first();
    ++m_first;
    return row;
}

void SheetRows::startRow(int line)
{
    m_building = {line, quint32(m_cellValues.size()), quint32(m_text.size()), 0};
}

void SheetRows::addTaggedCell(int column, quint32 value, quint16 tag)
{
    if (m_cellValues.size() >= LargestCellCount)
        throw DbError(u"文件里有内容的单元格超过 %1 个，不能导入。"_qs.arg(LargestCellCount));
    m_cellValues.append(value);
    m_cellTags.append(quint16(column) | tag);
    m_building.width = std::max<quint16>(m_building.width, quint16(column + 1));
}

void SheetRows::addCell(int column, QByteArrayView utf8, SheetCell::Kind kind)
{
    if (column < 0 || column >= Columns)
        return;
    if (utf8.isEmpty()) {
        m_building.width = std::max<quint16>(m_building.width, quint16(column + 1));
        return;
    }
    if (quint64(m_text.size()) + quint64(utf8.size()) > std::numeric_limits<quint32>::max())
        throw DbError(u"文件里的文字太多，不能导入。"_qs);
    m_text.append(utf8);
    addTaggedCell(column, quint32(m_text.size()), quint16(int(kind) << 8));
}

void SheetRows::addSharedCell(int column, qsizetype sharedString)
{
    if (column < 0 || column >= Columns)
        return;
    const bool empty =
        (sharedString == 0 ? 0 : m_sharedEnds.at(sharedString - 1)) == m_sharedEnds.at(sharedString);
    if (empty)
        m_building.width = std::max<quint16>(m_building.width, quint16(column + 1));
    else
        addTaggedCell(column, quint32(sharedString), SharedTag);
}

void SheetRows::endRow()
{
    m_building.cellsEnd = quint32(m_cellValues.size());
    if (m_building.cellsEnd == (m_rows.isEmpty() ? 0 : m_rows.last().cellsEnd))
        return; // no text
    if (m_rows.size() >= LargestRowCount)
        throw DbError(u"文件超过 %1 行（一张工作表最多的行数），不能导入。"_qs.arg(LargestRowCount));
    m_rows.append(m_building);
}

qsizetype SheetRows::addSharedString(QByteArrayView utf8)
{
    if (quint64(m_sharedText.size()) + quint64(utf8.size()) > std::numeric_limits<quint32>::max())
        throw DbError(u"文件里的文字太多，不能导入。"_qs);
    m_sharedText.append(utf8);
    m_sharedEnds.append(quint32(m_sharedText.size()));
    return m_sharedEnds.size() - 1;
}

QString SheetRows::sharedString(quint32 index) const
{
    const quint32 start = index == 0 ? 0 : m_sharedEnds.at(index - 1);
    return cellText(m_sharedText.constData() + start, m_sharedEnds.at(index) - start);
}

SheetRows ReadCsv(const QByteArray &bytes, TextEncoding encoding, const ReadingProgress &progress)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readCsv(buffer, encoding, progress);
}

SheetRows ReadSheetFile(const QString &path, TextEncoding encoding, const ReadingProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"无法打开文件 %1：%2"_qs.arg(QFileInfo(path).fileName(), file.errorString()));
    if (file.size() > LargestFile)
        throw DbError(u"文件 %1 太大，不能导入。"_qs.arg(QFileInfo(path).fileName()));
    if (isXlsx(file)) {
        file.close();
        return ReadXlsx(path, progress);
    }
    return readCsv(file, encoding, progress);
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
    if (seconds == 86400) {
        day += 1;
        seconds = 0;
    }
    QDate date;
    if (calendar1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else
        date = QDate(1899, 12, 30).addDays(qint64(day) < 61 ? qint64(day) + 1 : qint64(day));
    if (seconds == 0)
        return DateText(date);
    return DateTimeText(QDateTime(date, QTime(0, 0).addSecs(seconds)));
}

void ReportReading(const ReadingProgress &progress, qint64 done, qint64 total)
{
    // In thousandths, which an int holds for any file.
    if (progress && !progress(total > 0 ? int(done * 1000 / total) : 0, 1000))
        throw DbError(u"读取已取消。"_qs);
}
