// Reading the files imports come from: CSV in UTF-8 and GBK, and workbooks written by a spreadsheet
// library and by hand (the import's tests read one libxlsxwriter writes).
#include "AttendanceFile.h"
#include "DbErrorText.h"
#include "PeakMemory.h"
#include "SheetFile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <minizip/zip.h>
#include <zlib.h>

// Under AddressSanitizer freed memory is held back for a while, so that the resident size says
// nothing of what a reading holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The call of __has_feature sits in an #if of its own, since a compiler without it could not parse
// the call even behind a defined() on the same line.
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

namespace {

// A part of a file built for a test: head, then unit as many times as repeat says, then tail,
// deflated as it is made, so that a part of hundreds of megabytes takes no memory. The zip's
// directory says it unpacks to claimedSize when that is given. A part without a name is a file of
// its own, not in a zip file.
struct Entry {
    QByteArray name = {};
    QByteArray head = {};
    QByteArray unit = {};
    qint64 repeat = 0;
    QByteArray tail = {};
    quint64 claimedSize = 0;
};

// The pieces of a part, the repeated unit in runs of about 64 KB.
void forEachPiece(const Entry &part, const std::function<void(const QByteArray &)> &take)
{
    take(part.head);
    // The inner max keeps an empty unit from dividing by zero, the outer one gives a unit longer
    // than 64 KB a run of one. The unit "1\n" has 2 bytes, so a run holds 32768 of them.
    const qint64 perRun = std::max<qint64>(1, 65536 / std::max<qsizetype>(1, part.unit.size()));
    const QByteArray run = part.unit.repeated(perRun);
    // For 1,048,577 units of 2 bytes the loop hands out the same run 32 times, which makes
    // 1,048,576, and the last unit comes from the remainder below.
    qint64 left = part.repeat;
    for (; left >= perRun; left -= perRun)
        take(run);
    take(part.unit.repeated(left));
    take(part.tail);
}

// The parts are deflated here and handed to minizip raw, because minizip would otherwise count the
// size itself and a part could not claim another one.
void writeZip(const QString &path, const QList<Entry> &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    QVERIFY(zip);
    for (const Entry &part : parts) {
        zip_fileinfo info{};
        // The last two arguments are raw and zip64: minizip stores the bytes as they come, and the
        // header has room for sizes past 4 GB.
        QCOMPARE(zipOpenNewFileInZip2_64(zip, part.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         Z_DEFLATED, Z_BEST_COMPRESSION, 1, 1),
                 ZIP_OK);
        z_stream deflated{};
        // Negative window bits give a bare deflate stream without zlib's header and checksum,
        // which is the form a zip entry holds.
        QCOMPARE(deflateInit2(&deflated, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
                 Z_OK);
        uLong crc = crc32(0, nullptr, 0);
        quint64 size = 0;
        // Checksum and size are taken from the bytes before packing, as the zip format wants them.
        // The lambda hides zlib's function of the same name, hence the :: at the call inside.
        const auto deflate = [&](const QByteArray &bytes, int flush) {
            crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
            size += quint64(bytes.size());
            deflated.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
            deflated.avail_in = uInt(bytes.size());
            // A full output buffer means zlib may have more to give, so the loop goes on until a
            // round leaves room. A round in which zlib only keeps input back writes 0 bytes.
            do {
                Bytef out[65536];
                deflated.next_out = out;
                deflated.avail_out = sizeof out;
                ::deflate(&deflated, flush);
                zipWriteInFileInZip(zip, out, unsigned(sizeof out - deflated.avail_out));
            } while (deflated.avail_out == 0);
        };
        forEachPiece(part, [&](const QByteArray &piece) { deflate(piece, Z_NO_FLUSH); });
        // Finishing with empty input brings out what zlib still held back; without it the stream
        // would have no end. It has to come before deflateEnd, which drops the state.
        deflate({}, Z_FINISH);
        deflateEnd(&deflated);
        // A raw entry gets its unpacked size and checksum only now, from the caller, so this is
        // where a claimed size replaces the counted one.
        QCOMPARE(zipCloseFileInZipRaw64(zip, part.claimedSize ? part.claimedSize : size, crc), ZIP_OK);
    }
    QCOMPARE(zipClose(zip, nullptr), ZIP_OK);
}

// The first part's name decides for the whole list, so the list must not be empty. Without a name
// only that first part is written, and the path's suffix plays no role.
void writeFile(const QString &path, const QList<Entry> &parts)
{
    if (!parts.first().name.isEmpty())
        return writeZip(path, parts);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    forEachPiece(parts.first(), [&](const QByteArray &piece) { file.write(piece); });
}

// A workbook of one sheet, the sheet's rows as the part gives them, with the other parts given.
QList<Entry> workbook(Entry sheet, const QList<Entry> &others = {})
{
    sheet.name = "xl/worksheets/sheet1.xml";
    sheet.head =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
        sheet.head;
    sheet.tail += "</sheetData></worksheet>";
    // The sheet is found by way of rId1: workbook.xml names the id and the relationships file maps
    // it to worksheets/sheet1.xml.
    return QList<Entry>{
               {.name = "xl/workbook.xml",
                .head = R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                        R"(<sheets><sheet name="考勤" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
               {.name = "xl/_rels/workbook.xml.rels",
                .head =
                    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                    R"(<Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"}} +
           others + QList<Entry>{sheet};
}

// Each empty string is 13 bytes of XML, so a count of 29,000,000 unpacks to 377 MB. The given head
// lands inside sst, ahead of the strings.
Entry sharedStrings(const QByteArray &head, qint64 count)
{
    return {"xl/sharedStrings.xml",
            R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" + head,
            "<si><t/></si>", count, "</sst>"};
}

// Text that deflate cannot make much smaller, as a comment: hexadecimal digits drawn at random.
QByteArray noise(qsizetype bytes)
{
    QRandomGenerator random(26);
    QByteArray digits(bytes, Qt::Uninitialized);
    // A hexadecimal digit carries 4 bits in a byte of 8, so deflate can at best halve the text.
    // The digits also hold no hyphen, which could end the comment early.
    for (char &digit : digits)
        digit = "0123456789abcdef"[random.bounded(16)];
    return "<!--" + digits + "-->";
}

QString fixture(const QString &name)
{
    return QStringLiteral(KARVELIN_IMPORT_FIXTURES "/") + name;
}

// "line: cell | cell"; a number as "#text", a date as "@text".
QString lineOf(const SheetRow &row)
{
    QStringList cells;
    for (const SheetCell &cell : row.cells)
        cells << (cell.kind == SheetCell::Kind::Number ? u"#"_qs
                  : cell.kind == SheetCell::Kind::Date ? u"@"_qs
                                                       : QString()) +
                     cell.text;
    return QString::number(row.line) + u": "_qs + cells.join(u" | "_qs);
}

QStringList lines(const SheetRows &rows)
{
    QStringList lines;
    for (const SheetRow &row : rows)
        lines << lineOf(row);
    return lines;
}

} // namespace

// The table of bombsAreRefused holds a QList<Entry>, for which Qt needs the metatype of Entry. The
// macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Entry)

class TstSheetFiles : public QObject {
    Q_OBJECT

private slots:
    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QStringList>("expected");
        const int detect = int(TextEncoding::Detect);
        QTest::newRow("UTF-8 with BOM, quotes, a field over two lines, a blank line")
            << QByteArray("\xEF\xBB\xBF员工ID,姓名\r\n\"10001\",\"张\"\"三\"\"\"\r\n\r\n10002,\"李,"
                          "\n四\"\r\n10003,王五")
            << detect
            << QStringList{u"1: 员工ID | 姓名"_qs, u"2: 10001 | 张\"三\""_qs, u"4: 10002 | 李,\n四"_qs,
                           u"6: 10003 | 王五"_qs};
        QTest::newRow("UTF-8 without BOM, empty fields kept")
            << QByteArray("a,,c\n,,\n\"\",x,\n") << detect
            << QStringList{u"1: a |  | c"_qs, u"3:  | x | "_qs};
        // The literal is split before the a, which the compiler would otherwise read as one more
        // digit of \xBF.
        QTest::newRow("a byte-order mark inside the file is a character of its cell")
            << QByteArray(",,,\xEF\xBB\xBF,\n\xEF\xBB\xBF\xEF\xBB\xBF" "a\n") << detect
            << QStringList{u"1:  |  |  | \uFEFF | "_qs, u"2: \uFEFF\uFEFFa"_qs};
        QTest::newRow("GBK found by itself")
            << GbkBytes(u"员工编号,考勤项目\r\n10001,迟到\r\n"_qs) << detect
            << QStringList{u"1: 员工编号 | 考勤项目"_qs, u"2: 10001 | 迟到"_qs};
        QTest::newRow("GBK chosen") << GbkBytes(u"姓名\n张三\n"_qs) << int(TextEncoding::Gbk)
                                    << QStringList{u"1: 姓名"_qs, u"2: 张三"_qs};
        // The first line has 301 fields, a and 300 times b, of which a and 255 times b stay. The
        // lines of bare commas give no row, however long.
        QTest::newRow("fields right of the 256th left out, as a workbook's cells are")
            << QByteArray("a" + QByteArray(",b").repeated(300) + "\n,,,\n" +
                          QByteArray(",").repeated(1'000'000))
            << detect << QStringList{u"1: a"_qs + u" | b"_qs.repeated(255)};
    }
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QStringList, expected);
        QCOMPARE(lines(ReadCsv(bytes, TextEncoding(encoding))), expected);
    }

    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("message");
        // The suffix doubles as a switch: one that begins with utf8 makes the test ask for UTF-8
        // instead of detection.
        QTest::newRow("GBK read as UTF-8") << GbkBytes(u"张三"_qs) << u"utf8.csv"_qs << u"不是 UTF-8"_qs;
        QTest::newRow("a quote never closed")
            << QByteArray("a\nb,\"c\nd\n") << u"csv"_qs << u"第 2 行：引号没有结束"_qs;
        QTest::newRow("a zip file cut short")
            << QByteArray("PK\x03\x04\x14\x00\x00\x00") << u"xlsx"_qs << u"不是有效的 .xlsx 文件"_qs;
    }
    void unreadableFilesSayWhy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"file."_qs + suffix);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TextEncoding encoding = suffix.startsWith(u"utf8") ? TextEncoding::Utf8 : TextEncoding::Detect;
        const QString error = DbErrorText([&] { ReadSheetFile(path, encoding); });
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    void workbookOfASpreadsheetLibrary()
    {
        // Written by openpyxl: inline strings, dates in date formats, a blank row, a second sheet.
        QCOMPARE(lines(ReadSheetFile(fixture(u"attendance-openpyxl.xlsx"_qs), TextEncoding::Detect)),
                 (QStringList{u"1: 员工编号 | 所属工资月份 | 日期 | 考勤项目 | 惩罚金额 | 备注"_qs,
                              u"2: #10001 | 2026-12 | @2026-12-03 | 迟到 | #50.5 | 早上 8:40 到"_qs,
                              u"4: 10002 | 2026-12 | 2026-12-04 | 旷工 | #200"_qs,
                              u"5: #10001 | @2026-12-01 | @2026-12-09 | 早退 | 二十 | 金额写成了文字"_qs}));
    }

    void workbookWrittenByHand()
    {
        // Shared strings with rich text and a phonetic guide, the 1904 calendar, a cell written after
        // the one to its right, rows without numbers, and a first sheet that is not the first part.
        QCOMPARE(lines(ReadSheetFile(fixture(u"employees-shared-strings.xlsx"_qs), TextEncoding::Detect)),
                 (QStringList{u"2: 员工ID | 姓名 | 所属部门ID | 出生日期"_qs,
                              u"3: 10001 | 张三  | 研发部 | @1988-11-15"_qs}));
    }

    void readingCanBeStopped()
    {
        QByteArray bytes;
        for (int line = 0; line < 2000; ++line)
            bytes += "10001,迟到\n";
        QList<int> seen;
        // The callback goes on only while total is 1000. With another total the reading would be
        // cancelled and the 2000 rows would not come back, so the row count checks the total as
        // well.
        QCOMPARE(ReadCsv(bytes, TextEncoding::Utf8,
                         [&](int done, int total) {
                             seen << done;
                             return total == 1000;
                         })
                     .size(),
                 2000);
        QVERIFY(!seen.isEmpty());
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()) && seen.last() <= 1000);
        QCOMPARE(DbErrorText([&] { ReadCsv(bytes, TextEncoding::Utf8, [](int, int) { return false; }); }),
                 u"读取已取消。"_qs);
    }

    // Files built to fill the memory, each refused with what is wrong with it before the memory grows.
    void bombsAreRefused_data()
    {
        QTest::addColumn<QList<Entry>>("parts");
        QTest::addColumn<QString>("message");
        // This local hides the function workbook, which is why the rows below call ::workbook.
        const QString workbook = u"无法读取工作簿 bomb.xlsx："_qs;
        QTest::newRow("29 million empty shared strings")
            << ::workbook({}, {sharedStrings({}, 29'000'000)})
            << workbook +
                   u"xl/sharedStrings.xml 解压后是压缩时的 100 倍以上，不是正常的工作簿，不能导入。"_qs;
        // Column IV is number 9 × 26 + 22 = 256, so a row of two written cells would take 256, and
        // 2,000,000 rows 512 million.
        QTest::newRow("every row padded out to the 256th column")
            << ::workbook({.unit = R"(<row><c t="inlineStr"><is><t>1</t></is></c><c r="IV1"/></row>)",
                           .repeat = 2'000'000})
            << workbook +
                   u"xl/worksheets/sheet1.xml 解压后是压缩时的 100 倍以上，不是正常的工作簿，不能导入。"_qs;
        // One string more than the 4,194,304 allowed. They unpack to 54.5 MB, and the 1.2 million
        // digits, which pack to no less than about 600 KB, keep the part below 100 times its
        // packed size, so that the limit on the count is the one reached.
        QTest::newRow("more shared strings than a sheet has cells of text, among text that does not pack")
            << ::workbook({}, {sharedStrings(noise(1'200'000), 4'194'305)})
            << workbook + u"共享字符串超过 4194304 个，不能导入。"_qs;
        QTest::newRow("a directory that says the sheet unpacks to 2 GB")
            << ::workbook({.unit = "<row><c><v>1</v></c></row>", .repeat = 10, .claimedSize = 2ULL << 30})
            << workbook + u"解压后超过 1024 MB，不是可以导入的工作簿。"_qs;
        // 40,000 rows of 26 bytes make over 1 MB where the directory says 1000 bytes.
        QTest::newRow("a sheet that unpacks to more than its directory says")
            << ::workbook({.unit = "<row><c><v>1</v></c></row>", .repeat = 40'000, .claimedSize = 1000})
            << workbook + u"xl/worksheets/sheet1.xml 已损坏。"_qs;
        // The part has no name, so it is written as plain text, though under the name bomb.xlsx.
        // The expected message shows that the reader goes by the content and not by the suffix.
        QTest::newRow("a CSV file of more rows than a sheet holds")
            << QList<Entry>{{.unit = "1\n", .repeat = 1'048'577}}
            << u"文件超过 1048576 行（一张工作表最多的行数），不能导入。"_qs;
    }
    void bombsAreRefused()
    {
        QFETCH(QList<Entry>, parts);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bomb.xlsx"_qs);
        writeFile(path, parts);
        // Measured from here, after the file is written, so that building it does not count.
        const PeakMemory memory;
        QCOMPARE(DbErrorText([&] { ReadSheetFile(path, TextEncoding::Detect); }), message);
        const double peak = memory.growth();
        if (!Sanitized)
            QVERIFY2(peak < 64.0 * 1024 * 1024, qPrintable(u"%1 MB"_qs.arg(peak / 1024 / 1024)));
    }

    void millionRowsTakeLessThanFourTimesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"考勤.csv"_qs);
        qint64 size = 0;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            size = file.write(AttendanceCsv(1'000'000));
        }
        const PeakMemory memory;
        SheetRows rows = ReadSheetFile(path, TextEncoding::Detect);
        const double peak = memory.growth();
        QCOMPARE(rows.size(), 1'000'001);
        QCOMPARE(lineOf(rows.takeFirst()), u"1: "_qs + QString::fromUtf8(AttendanceHeadings().join(" | ")));
        for (const int record : {0, 1, 999'999})
            QCOMPARE(lineOf(rows.at(record)), QString::number(record + 2) + u": "_qs +
                                                  QString::fromUtf8(AttendanceRecord(record).join(" | ")));
        if (!Sanitized)
            QVERIFY2(
                peak < 4.0 * double(size),
                qPrintable(u"%1 MB for a file of %2 MB"_qs.arg(peak / 1024 / 1024).arg(size / 1024 / 1024)));
    }

    void serialNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("calendar1904");
        QTest::addColumn<QString>("date");
        QTest::newRow("a day") << u"46000"_qs << false << u"2025-12-09"_qs;
        QTest::newRow("the first day") << u"1"_qs << false << u"1900-01-01"_qs;
        // The 1900 calendar of spreadsheets counts a 29 February 1900 as day 60, so day 61 is 1
        // March.
        QTest::newRow("after the day that never was") << u"61"_qs << false << u"1900-03-01"_qs;
        // The fraction is the part of the day gone: 0.75 × 24 hours is 18:00.
        QTest::newRow("with a time") << u"46000.75"_qs << false << u"2025-12-09 18:00:00"_qs;
        QTest::newRow("1904 calendar") << u"0"_qs << true << u"1904-01-01"_qs;
        QTest::newRow("no number") << u"二十"_qs << false << QString();
        QTest::newRow("before the calendar") << u"-3"_qs << false << QString();
        QTest::newRow("after 9999") << u"1e9"_qs << false << QString();
    }
    void serialNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, calendar1904);
        QFETCH(QString, date);
        QCOMPARE(DateOfSerialNumber(number, calendar1904), date);
    }
};

QTEST_GUILESS_MAIN(TstSheetFiles)
#include "tst_sheet_files.moc"
