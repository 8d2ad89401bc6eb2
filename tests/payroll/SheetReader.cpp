/*
 * Reads an .xlsx file with just zlib and Qt's XML reader: a part is looked up in the zip's central
 * directory and inflated, and the sheet's XML is then walked once from start to end. A file that
 * cannot be opened, a missing part and broken XML all come out as an empty result, so a caller
 * cannot tell them apart. TypedRows turns the rows into strings for a test to compare.
 */
#include "SheetReader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <zlib.h>

namespace {

// Past the end of the data this gives 0 instead of reading on, so a cut-off archive yields zero
// lengths and offsets.
quint32 le32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromLittleEndian<quint32>(data.constData() + at) : 0;
}

quint16 le16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromLittleEndian<quint16>(data.constData() + at) : 0;
}

QByteArray inflateRaw(const QByteArray &compressed, quint32 size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream = {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = size;
    // The negative window size selects raw deflate: zip entries carry no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    // Input and output are complete buffers, so one call has to reach the stream's end; data that
    // needs more than `size` bytes does not and counts as failed.
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

// One member of a zip archive, found through its central directory.
QByteArray zipMember(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = file.readAll();
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    if (end < 0)
        return {};
    qsizetype entry = le32(zip, end + 16);
    for (int i = 0; i < le16(zip, end + 10); ++i) {
        const quint16 nameLength = le16(zip, entry + 28);
        if (zip.mid(entry + 46, nameLength) == name) {
            const qsizetype local = le32(zip, entry + 42);
            // The local header has its own name and extra lengths, and its extra field may differ
            // from the directory's, so the start of the data is worked out from these.
            const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            const QByteArray stored = zip.mid(data, le32(zip, entry + 20));
            return le16(zip, entry + 10) == 0 ? stored : inflateRaw(stored, le32(zip, entry + 24));
        }
        entry += 46 + nameLength + le16(zip, entry + 30) + le16(zip, entry + 32);
    }
    return {};
}

// "C4" is column 2 from 0.
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isUpper())
            break;
        // "AA7" goes 1, then 1 * 26 + 1 = 27, which gives column 26; without a leading capital the
        // result is -1.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column - 1;
}

} // namespace

namespace {

// Each cell's value, or with `formulas` each cell's formula as text.
QList<QVariantList> readSheet(const QString &path, bool formulas)
{
    QXmlStreamReader xml(zipMember(path, "xl/worksheets/sheet1.xml"));
    QList<QVariantList> rows;
    QString type;
    int column = -1;
    const QString wanted = formulas ? u"f"_qs : u"v"_qs;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            // Sized by the row's own number: row 4 after row 1 leaves rows 2 and 3 as empty lists,
            // and rows.last() is the row being read.
            rows.resize(xml.attributes().value(u"r"_qs).toInt());
        } else if (xml.name() == u"c") {
            // Type and column are kept for the value, formula or text element that follows inside
            // this cell.
            type = xml.attributes().value(u"t"_qs).toString();
            column = columnOf(xml.attributes().value(u"r"_qs));
        } else if ((xml.name() == wanted || (!formulas && xml.name() == u"t")) && !rows.isEmpty() &&
                   column >= 0) {
            const QString text = xml.readElementText();
            QVariantList &row = rows.last();
            row.resize(column + 1);
            row[column] =
                formulas || (!type.isEmpty() && type != u"n") ? QVariant(text) : QVariant(text.toDouble());
        }
    }
    if (xml.hasError())
        return {};
    return rows;
}

} // namespace

QByteArray ReadWorkbookPart(const QString &path, const QByteArray &member)
{
    return zipMember(path, member);
}

QList<QVariantList> ReadFirstSheet(const QString &path)
{
    return readSheet(path, false);
}

QList<QVariantList> ReadFirstSheetFormulas(const QString &path)
{
    return readSheet(path, true);
}

QString TypedCell(const QVariant &cell)
{
    if (!cell.isValid())
        return {};
    // 17 significant digits tell any two different doubles apart; 0.1 comes out as
    // 0.10000000000000001.
    if (cell.metaType().id() == QMetaType::Double)
        return QString::number(cell.toDouble(), 'g', 17);
    return u'"' + cell.toString() + u'"';
}

QStringList TypedRows(const QList<QVariantList> &rows)
{
    QStringList typed;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << TypedCell(cell);
        typed << cells.join(u" | "_qs);
    }
    return typed;
}
