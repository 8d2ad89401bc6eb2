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

// No part of a workbook of rows is larger unpacked; a file that claims more is refused rather than
// unpacked into memory.
constexpr quint64 LargestPart = 512ULL * 1024 * 1024;
// Cells further right are no column of an import and are left out; and a sheet of more cells than
// this is refused, so that a crafted file cannot fill the memory with empty ones.
constexpr int ColumnsRead = 256;
constexpr qsizetype LargestCellCount = 20'000'000;

QString unreadable(const QString &path, const QString &why)
{
    return u"无法读取工作簿 %1：%2"_qs.arg(QFileInfo(path).fileName(), why);
}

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

    // The part's bytes; nullopt when the workbook has no such part.
    std::optional<QByteArray> part(const QString &name)
    {
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > LargestPart || unzOpenCurrentFile(m_zip) != UNZ_OK)
            throw DbError(unreadable(m_path, u"%1 无法解压。"_qs.arg(name)));
        QByteArray bytes;
        // What the directory claims is reserved only up to a size that any sheet of rows may have.
        bytes.reserve(qsizetype(std::min<quint64>(info.uncompressed_size, 16 * 1024 * 1024)));
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, got);
            if (quint64(bytes.size()) > info.uncompressed_size)
                break; // more than the directory said: a damaged or a crafted file
        }
        const bool whole = unzCloseCurrentFile(m_zip) == UNZ_OK && got == 0 &&
                           quint64(bytes.size()) == info.uncompressed_size;
        if (!whole)
            throw DbError(unreadable(m_path, u"%1 已损坏。"_qs.arg(name)));
        return bytes;
    }

    QByteArray requiredPart(const QString &name)
    {
        std::optional<QByteArray> bytes = part(name);
        if (!bytes)
            throw DbError(unreadable(m_path, u"缺少 %1。"_qs.arg(name)));
        return *bytes;
    }

private:
    QString m_path;
    unzFile m_zip;
};

void requireWellFormed(const QXmlStreamReader &xml, const QString &path, const QString &part)
{
    if (xml.hasError())
        throw DbError(
            unreadable(path, u"%1 第 %2 行：%3"_qs.arg(part).arg(xml.lineNumber()).arg(xml.errorString())));
}

struct Workbook {
    QString firstSheetRelation;
    bool calendar1904 = false;
};

Workbook readWorkbook(const QByteArray &bytes, const QString &path)
{
    Workbook book;
    QXmlStreamReader xml(bytes);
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
    requireWellFormed(xml, path, u"xl/workbook.xml"_qs);
    if (book.firstSheetRelation.isEmpty())
        throw DbError(unreadable(path, u"工作簿里没有工作表。"_qs));
    return book;
}

// The targets of the workbook's relations by their ids, as paths inside the zip file.
QHash<QString, QString> readRelations(const QByteArray &bytes, const QString &path)
{
    QHash<QString, QString> targets;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        QString target = xml.attributes().value(u"Target"_qs).toString();
        target = target.startsWith(u'/') ? target.mid(1) : u"xl/"_qs + target;
        targets.insert(xml.attributes().value(u"Id"_qs).toString(), target);
    }
    requireWellFormed(xml, path, u"xl/_rels/workbook.xml.rels"_qs);
    return targets;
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

QStringList readSharedStrings(const QByteArray &bytes, const QString &path)
{
    QStringList strings;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.append(stringItem(xml));
    requireWellFormed(xml, path, u"xl/sharedStrings.xml"_qs);
    return strings;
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
QList<bool> readDateStyles(const QByteArray &bytes, const QString &path)
{
    QHash<int, QString> formats;
    QList<bool> dates;
    QXmlStreamReader xml(bytes);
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
    requireWellFormed(xml, path, u"xl/styles.xml"_qs);
    return dates;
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
    QStringList strings;
    QList<bool> dateStyles;
    bool calendar1904;
    QString path;
};

SheetCell readCell(QXmlStreamReader &xml, const SheetContext &context)
{
    const QXmlStreamAttributes a = xml.attributes();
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
        if (!ok || index < 0 || index >= context.strings.size())
            throw DbError(unreadable(context.path, u"单元格引用了不存在的字符串 %1。"_qs.arg(value)));
        return {context.strings.at(index), SheetCell::Kind::Text};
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

QList<SheetRow> readSheet(const QByteArray &bytes, const SheetContext &context, const QString &part,
                          const ReadingProgress &progress)
{
    QList<SheetRow> rows;
    QXmlStreamReader xml(bytes);
    int lastLine = 0;
    qsizetype cellCount = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"row")
            continue;
        SheetRow row;
        bool numbered = false;
        row.line = xml.attributes().value(u"r"_qs).toInt(&numbered);
        if (!numbered)
            row.line = lastLine + 1;
        lastLine = row.line;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            int column = columnOfReference(xml.attributes().value(u"r"_qs));
            if (column < 0)
                column = int(row.cells.size());
            const SheetCell cell = readCell(xml, context);
            if (column >= ColumnsRead)
                continue;
            if (column < row.cells.size()) {
                // A cell written after one to its right; a cell named twice keeps its first value.
                if (row.cells[column].text.isEmpty())
                    row.cells[column] = cell;
                continue;
            }
            cellCount += column + 1 - row.cells.size();
            if (cellCount > LargestCellCount)
                throw DbError(unreadable(context.path, u"工作表太大，不能导入。"_qs));
            row.cells.resize(column);
            row.cells.append(cell);
        }
        bool empty = true;
        for (const SheetCell &cell : std::as_const(row.cells))
            empty = empty && cell.text.isEmpty();
        if (!empty)
            rows.append(std::move(row));
        if (rows.size() % 256 == 0)
            ReportReading(progress, xml.characterOffset(), bytes.size());
    }
    requireWellFormed(xml, context.path, part);
    return rows;
}

} // namespace

QList<SheetRow> ReadXlsx(const QString &path, const ReadingProgress &progress)
{
    ZipFile zip(path);
    const Workbook book = readWorkbook(zip.requiredPart(u"xl/workbook.xml"_qs), path);
    const QHash<QString, QString> relations =
        readRelations(zip.requiredPart(u"xl/_rels/workbook.xml.rels"_qs), path);
    const QString sheetPart = relations.value(book.firstSheetRelation);
    if (sheetPart.isEmpty())
        throw DbError(unreadable(path, u"找不到第一个工作表。"_qs));

    SheetContext context;
    context.calendar1904 = book.calendar1904;
    context.path = path;
    if (const std::optional<QByteArray> strings = zip.part(u"xl/sharedStrings.xml"_qs))
        context.strings = readSharedStrings(*strings, path);
    if (const std::optional<QByteArray> styles = zip.part(u"xl/styles.xml"_qs))
        context.dateStyles = readDateStyles(*styles, path);
    return readSheet(zip.requiredPart(sheetPart), context, sheetPart, progress);
}
