// The .xlsx half of SheetFile.h: the zip container through minizip, its XML parts through
// QXmlStreamReader. Only what a sheet of rows needs is read: the first sheet, its strings, and which
// cell formats are dates.
#include "SheetFile.h"

#include "DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <minizip/unzip.h>
#include <optional>

namespace {

constexpr quint64 MiB = 1024 * 1024;
// A workbook of an office's records unpacks to a few hundred megabytes at most (a sheet of a
// million rows of six columns is about 210 MB); one that unpacks to more, in all its parts read, is
// refused as it is inflated, whatever its zip directory claims.
constexpr quint64 LargestUnpacked = 1024 * MiB;
// Deflated XML of real rows is some ten times smaller than its text; a part that unpacks to a
// hundred times its compressed size is built to fill the memory. Parts smaller than the grace
// unpack to no harm, whatever their ratio.
constexpr quint64 LargestRatio = 100;
constexpr quint64 RatioGrace = 4 * MiB;
// A sheet has at most one string per cell of text: four times a full sheet's rows is more than any
// office's, and so is a quarter of the unpacked size in their text.
constexpr qsizetype LargestSharedStringCount = 4 * SheetRows::LargestRowCount;
constexpr qsizetype LargestSharedText = 256 * MiB;

QString unreadable(const QString &path, const QString &why)
{
    return u"无法读取工作簿 %1：%2"_qs.arg(QFileInfo(path).fileName(), why);
}

// One part of the zip file, inflated as it is read: never more of it in memory than the XML reader
// asks for at once. It stops with a failure as soon as the part gives more bytes than the zip's
// directory says it has, the workbook more than it may unpack to in all, or the part far more than
// its compressed bytes hold in any real workbook.
class ZipPart : public QIODevice {
public:
    ZipPart(unzFile zip, const QString &path, const QString &name, quint64 &unpacked)
        : m_zip(zip), m_path(path), m_name(name), m_unpacked(unpacked)
    {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw DbError(unreadable(path, u"%1 无法解压。"_qs.arg(name)));
        m_size = info.uncompressed_size;
        m_compressed = info.compressed_size;
        // What the directory claims is refused at once when it is too much already.
        if (const QString problem = limitProblem(m_size); !problem.isEmpty())
            throw DbError(problem);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw DbError(unreadable(path, u"%1 无法解压。"_qs.arg(name)));
        m_open = true;
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~ZipPart() override
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }

    bool isSequential() const override { return true; }
    // How far the inflating is, in thousandths.
    int progress() const { return m_size == 0 ? 1000 : int(m_read * 1000 / m_size); }

    // Reads the part with the parser, then makes sure the part was whole: every byte the directory
    // says, its checksum right. The failure of the inflating, or a damaged part, is what is
    // reported when there is one, since either also cuts the XML short.
    template <typename Parse> void parse(const Parse &parseXml)
    {
        QXmlStreamReader xml(this);
        try {
            parseXml(xml);
        } catch (const DbError &) {
            throwFailure();
            throw;
        }
        char rest[65536];
        while (read(rest, sizeof rest) > 0) {
        }
        throwFailure();
        m_open = false;
        if (unzCloseCurrentFile(m_zip) != UNZ_OK || m_read != m_size)
            throw DbError(unreadable(m_path, u"%1 已损坏。"_qs.arg(m_name)));
        if (xml.hasError())
            throw DbError(unreadable(
                m_path, u"%1 第 %2 行：%3"_qs.arg(m_name).arg(xml.lineNumber()).arg(xml.errorString())));
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_failure.isEmpty())
            return -1;
        const int got = unzReadCurrentFile(m_zip, data, unsigned(std::min<qint64>(maxSize, 1 << 20)));
        if (got < 0) {
            m_failure = unreadable(m_path, u"%1 已损坏。"_qs.arg(m_name));
            return -1;
        }
        m_read += quint64(got);
        m_unpacked += quint64(got);
        if (m_read > m_size)
            m_failure = unreadable(m_path, u"%1 已损坏。"_qs.arg(m_name)); // more than the directory says
        else
            m_failure = limitProblem(m_read);
        return m_failure.isEmpty() ? got : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Why the part may not unpack to this many bytes; empty when it may.
    QString limitProblem(quint64 bytes) const
    {
        if (m_unpacked - m_read + bytes > LargestUnpacked)
            return unreadable(m_path,
                              u"解压后超过 %1 MB，不是可以导入的工作簿。"_qs.arg(LargestUnpacked / MiB));
        if (bytes > RatioGrace && bytes / LargestRatio > m_compressed)
            return unreadable(
                m_path, u"%1 解压后是压缩时的 %2 倍以上，不是正常的工作簿，不能导入。"_qs.arg(m_name).arg(
                            LargestRatio));
        return {};
    }
    void throwFailure() const
    {
        if (!m_failure.isEmpty())
            throw DbError(m_failure);
    }

    unzFile m_zip;
    QString m_path, m_name;
    quint64 &m_unpacked; // by every part of the workbook read so far
    quint64 m_size = 0, m_compressed = 0, m_read = 0;
    bool m_open = false;
    QString m_failure;
};

class ZipFile {
public:
    explicit ZipFile(const QString &path) : m_path(path)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            throw DbError(unreadable(path, u"不是有效的 .xlsx 文件。"_qs));
    }
    ~ZipFile() { unzClose(m_zip); }
    ZipFile(const ZipFile &) = delete;
    ZipFile &operator=(const ZipFile &) = delete;

    // Parses the part as it is inflated; false when the workbook has no such part.
    template <typename Parse> bool parsePart(const QString &name, const Parse &parseXml)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return false;
        ZipPart part(m_zip, m_path, name, m_unpacked);
        part.parse([&](QXmlStreamReader &xml) { parseXml(xml, part); });
        return true;
    }

    template <typename Parse> void parseRequiredPart(const QString &name, const Parse &parseXml)
    {
        if (!parsePart(name, parseXml))
            throw DbError(unreadable(m_path, u"缺少 %1。"_qs.arg(name)));
    }

private:
    QString m_path;
    unzFile m_zip;
    quint64 m_unpacked = 0;
};

struct Workbook {
    QString firstSheetRelation;
    bool calendar1904 = false;
};

void readWorkbook(QXmlStreamReader &xml, Workbook &book)
{
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"workbookPr") {
            const auto value = xml.attributes().value(u"date1904"_qs);
            book.calendar1904 = value == u"1" || value == u"true";
        } else if (xml.name() == u"sheet" && book.firstSheetRelation.isEmpty()) {
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == u"id" && a.namespaceUri().endsWith(u"/relationships"))
                    book.firstSheetRelation = a.value().toString();
        }
    }
}

// The targets of the workbook's relations by their ids, as paths inside the zip file.
void readRelations(QXmlStreamReader &xml, QHash<QString, QString> &targets)
{
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        QString target = xml.attributes().value(u"Target"_qs).toString();
        target = target.startsWith(u'/') ? target.mid(1) : u"xl/"_qs + target;
        targets.insert(xml.attributes().value(u"Id"_qs).toString(), target);
    }
}

// The text of the element the reader stands on, its phonetic guides left out: <t> alone, or the
// runs <r><t> of rich text.
QString stringItem(QXmlStreamReader &xml)
{
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            else if (xml.name() == u"t" && !phonetic) {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth; // its end is read
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
            break;
        default:
            break;
        }
    }
    return text;
}

// The shared strings into the rows' own store, refused past the limits of their number and text.
void readSharedStrings(QXmlStreamReader &xml, SheetRows &rows, const QString &path)
{
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"si")
            continue;
        if (rows.sharedStringCount() >= LargestSharedStringCount)
            throw DbError(
                unreadable(path, u"共享字符串超过 %1 个，不能导入。"_qs.arg(LargestSharedStringCount)));
        rows.addSharedString(stringItem(xml).toUtf8());
        if (rows.sharedTextBytes() > LargestSharedText)
            throw DbError(
                unreadable(path, u"共享字符串超过 %1 MB，不能导入。"_qs.arg(LargestSharedText / MiB)));
    }
}

// Whether a number format shows a date: one of the built-in date formats, or a format of the
// workbook's own with a day, month or year in it outside quoted text, escapes and [colours].
bool isDateFormat(int id, const QString &code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    static const QRegularExpression literal(uR"("[^"]*"|\\.|\[[^\]]*\]|_.|\*.)"_qs);
    QString bare = code;
    bare.remove(literal);
    return bare.contains(QRegularExpression(u"[dDmMyY]"_qs)) &&
           !bare.contains(u"General"_qs, Qt::CaseInsensitive);
}

// For each cell format (the index a cell's "s" names), whether it shows a date.
void readDateStyles(QXmlStreamReader &xml, QList<bool> &dates)
{
    QHash<int, QString> formats;
    bool inCellFormats = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellFormats = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"numFmt")
            formats.insert(a.value(u"numFmtId"_qs).toInt(), a.value(u"formatCode"_qs).toString());
        else if (xml.name() == u"cellXfs")
            inCellFormats = true;
        else if (inCellFormats && xml.name() == u"xf") {
            const int id = a.value(u"numFmtId"_qs).toInt();
            dates.append(isDateFormat(id, formats.value(id)));
        }
    }
}

// The column of a cell reference ("C7" is 2); -1 when there is none.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        column = column * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

struct SheetContext {
    QList<bool> dateStyles;
    bool calendar1904;
    QString path;
};

// A cell as read: its text, or its shared string's index.
struct ReadCell {
    QString text;
    SheetCell::Kind kind = SheetCell::Kind::Text;
    qsizetype sharedString = -1;
};

ReadCell readCell(QXmlStreamReader &xml, const QXmlStreamAttributes &a, const SheetContext &context,
                  const SheetRows &rows)
{
    const QStringView type = a.value(u"t"_qs);
    const int style = a.value(u"s"_qs).toInt();
    QString value;
    QString inline_;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"v")
            value = xml.readElementText();
        else if (xml.name() == u"is")
            inline_ = stringItem(xml);
        else
            xml.skipCurrentElement();
    }
    if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= rows.sharedStringCount())
            throw DbError(unreadable(context.path, u"单元格引用了不存在的字符串 %1。"_qs.arg(value)));
        return {{}, SheetCell::Kind::Text, index};
    }
    if (type == u"inlineStr")
        return {inline_, SheetCell::Kind::Text};
    if (type == u"str" || type == u"e")
        return {value, SheetCell::Kind::Text};
    if (type == u"b")
        return {value == u"1" ? u"TRUE"_qs : u"FALSE"_qs, SheetCell::Kind::Text};
    if (type == u"d") // an ISO date, which few programs write
        return {value.left(10), SheetCell::Kind::Date};
    if (!value.isEmpty() && style >= 0 && style < context.dateStyles.size() && context.dateStyles.at(style)) {
        const QString date = DateOfSerialNumber(value, context.calendar1904);
        if (!date.isEmpty())
            return {date, SheetCell::Kind::Date};
    }
    return {value, value.isEmpty() ? SheetCell::Kind::Text : SheetCell::Kind::Number};
}

void readSheet(QXmlStreamReader &xml, const ZipPart &part, const SheetContext &context, SheetRows &rows,
               const ReadingProgress &progress)
{
    int lastLine = 0;
    qsizetype rowsRead = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"row")
            continue;
        bool numbered = false;
        int line = xml.attributes().value(u"r"_qs).toInt(&numbered);
        if (!numbered)
            line = lastLine + 1;
        lastLine = line;
        rows.startRow(line);
        int width = 0; // a cell without a reference follows the rightmost one
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            int column = columnOfReference(attributes.value(u"r"_qs));
            if (column < 0)
                column = width;
            const ReadCell cell = readCell(xml, attributes, context, rows);
            if (column >= SheetRows::Columns)
                continue;
            width = std::max(width, column + 1);
            if (cell.sharedString >= 0)
                rows.addSharedCell(column, cell.sharedString);
            else
                rows.addCell(column, cell.text.toUtf8(), cell.kind);
        }
        rows.endRow();
        if (++rowsRead % 256 == 0)
            ReportReading(progress, part.progress(), 1000);
    }
}

} // namespace

SheetRows ReadXlsx(const QString &path, const ReadingProgress &progress)
{
    ZipFile zip(path);
    Workbook book;
    zip.parseRequiredPart(u"xl/workbook.xml"_qs,
                          [&](QXmlStreamReader &xml, ZipPart &) { readWorkbook(xml, book); });
    if (book.firstSheetRelation.isEmpty())
        throw DbError(unreadable(path, u"工作簿里没有工作表。"_qs));
    QHash<QString, QString> relations;
    zip.parseRequiredPart(u"xl/_rels/workbook.xml.rels"_qs,
                          [&](QXmlStreamReader &xml, ZipPart &) { readRelations(xml, relations); });
    const QString sheetPart = relations.value(book.firstSheetRelation);
    if (sheetPart.isEmpty())
        throw DbError(unreadable(path, u"找不到第一个工作表。"_qs));

    SheetContext context;
    context.calendar1904 = book.calendar1904;
    context.path = path;
    SheetRows rows;
    zip.parsePart(u"xl/sharedStrings.xml"_qs,
                  [&](QXmlStreamReader &xml, ZipPart &) { readSharedStrings(xml, rows, path); });
    zip.parsePart(u"xl/styles.xml"_qs,
                  [&](QXmlStreamReader &xml, ZipPart &) { readDateStyles(xml, context.dateStyles); });
    zip.parseRequiredPart(sheetPart, [&](QXmlStreamReader &xml, ZipPart &part) {
        readSheet(xml, part, context, rows, progress);
    });
    return rows;
}
