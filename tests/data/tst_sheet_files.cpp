// Reading the files imports come from: CSV in UTF-8 and GBK, and workbooks written by a spreadsheet
// library and by hand (the import's tests read one libxlsxwriter writes).
#include "DbErrorText.h"
#include "SheetFile.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The macro must be a string literal: it is joined to "/" at compile time, inside QStringLiteral.
QString fixture(const QString &name)
{
    return QStringLiteral(KARVELIN_IMPORT_FIXTURES "/") + name;
}

// "line: cell | cell" for each row; a number as "#text", a date as "@text".
QStringList lines(const SheetRows &rows)
{
    QStringList lines;
    // The printed number is the row's own line in the file, not its place in the list, so a
    // skipped blank line shows up as a gap in the expected texts.
    for (const SheetRow &row : rows) {
        QStringList cells;
        // Text gets no mark, so "#10001" and "10001" in an expected list differ in kind although
        // they read alike.
        for (const SheetCell &cell : row.cells)
            cells << (cell.kind == SheetCell::Kind::Number ? u"#"_qs
                      : cell.kind == SheetCell::Kind::Date ? u"@"_qs
                                                           : QString()) +
                         cell.text;
        lines << QString::number(row.line) + u": "_qs + cells.join(u" | "_qs);
    }
    return lines;
}

} // namespace

// The reading tests turn the rows into plain lines of text with lines() and compare those, so one
// comparison covers line numbers, cell kinds and contents. Tests of failures run the reader inside
// DbErrorText and compare the message it returns.
class TstSheetFiles : public QObject {
    Q_OBJECT

private slots:
    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QStringList>("expected");
        // The encoding travels through the data table as an int and is cast back in csv().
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
        QTest::newRow("GBK found by itself")
            << GbkBytes(u"员工编号,考勤项目\r\n10001,迟到\r\n"_qs) << detect
            << QStringList{u"1: 员工编号 | 考勤项目"_qs, u"2: 10001 | 迟到"_qs};
        QTest::newRow("GBK chosen") << GbkBytes(u"姓名\n张三\n"_qs) << int(TextEncoding::Gbk)
                                    << QStringList{u"1: 姓名"_qs, u"2: 张三"_qs};
    }
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QStringList, expected);
        QCOMPARE(lines(ReadCsv(bytes, TextEncoding(encoding))), expected);
    }

    // The suffix completes the file name and also selects the encoding: one that starts with
    // "utf8" forces UTF-8, others leave it to detection. The message is only the part of the error
    // that must appear.
    void unreadableFilesSayWhy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("message");
        QTest::newRow("GBK read as UTF-8") << GbkBytes(u"张三"_qs) << u"utf8.csv"_qs << u"不是 UTF-8"_qs;
        QTest::newRow("a quote never closed")
            << QByteArray("a\nb,\"c\nd\n") << u"csv"_qs << u"第 2 行：引号没有结束"_qs;
        // The bytes begin like a zip entry, but the file ends before the directory that a zip
        // archive keeps at its end.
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
        // Closing flushes what was written, so that the reader finds all the bytes.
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
        // The callback's result decides whether reading goes on, so returning total == 1000 also
        // checks the scale: any other total would cancel the read and the 2000 rows would not come
        // back.
        QCOMPARE(ReadCsv(bytes, TextEncoding::Utf8,
                         [&](int done, int total) {
                             seen << done;
                             return total == 1000;
                         })
                     .size(),
                 2000);
        QVERIFY(!seen.isEmpty());
        // Progress may repeat a value but not fall back, and it stays within the total of 1000.
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()) && seen.last() <= 1000);
        QCOMPARE(DbErrorText([&] { ReadCsv(bytes, TextEncoding::Utf8, [](int, int) { return false; }); }),
                 u"读取已取消。"_qs);
    }

    // An empty date means that the number stands for none.
    void serialNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("calendar1904");
        QTest::addColumn<QString>("date");
        QTest::newRow("a day") << u"46000"_qs << false << u"2025-12-09"_qs;
        QTest::newRow("the first day") << u"1"_qs << false << u"1900-01-01"_qs;
        // The 1900 calendar counts a 29 February that did not exist: 59 is 28 February, 60 the day
        // that never was, and 61 is 1 March. Numbers from 61 on are therefore one higher than a
        // true count of days.
        QTest::newRow("after the day that never was") << u"61"_qs << false << u"1900-03-01"_qs;
        // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00. Whole numbers
        // give a date without a time.
        QTest::newRow("with a time") << u"46000.75"_qs << false << u"2025-12-09 18:00:00"_qs;
        // This calendar starts at 0, where the other one has its first day at 1.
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
