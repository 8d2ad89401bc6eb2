#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The rows of a spreadsheet or CSV file that employees, attendance or reward records are imported
// from. Every reader throws DbError with a message for the user when the file cannot be read.

// One cell as the file holds it: text, a number in the file's own decimal text (exact, as written),
// or a date, which a workbook keeps as a number with a date format and which is given here as
// "yyyy-MM-dd" (with " hh:mm:ss" when it has a time of day).
struct SheetCell {
    enum class Kind { Text, Number, Date };
    QString text;
    Kind kind = Kind::Text;

    friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

// A row of the file with the line a user finds it on: the row number of a sheet, the line of a CSV
// file where the record starts (a quoted field may run over several lines). Rows whose cells are all
// empty are left out.
struct SheetRow {
    int line = 0;
    QList<SheetCell> cells;
};

// How the bytes of a CSV file are text. A byte order mark always says UTF-8.
enum class TextEncoding {
    Detect, // UTF-8 when the bytes are valid UTF-8, otherwise GBK
    Utf8,
    Gbk, // code page 936, read as its superset GB18030
};

// Says how much of the file is read, in any unit; false stops the reading, which then throws DbError.
using ReadingProgress = std::function<bool(int done, int total)>;

// Comma-separated records, fields in double quotes where they hold commas, quotes or line breaks.
QList<SheetRow> ReadCsv(const QByteArray &bytes, TextEncoding encoding, const ReadingProgress &progress = {});

// The first sheet of an .xlsx workbook: shared and inline strings, numbers, booleans, and numbers in
// a date format as dates (the workbook's 1900 or 1904 calendar).
QList<SheetRow> ReadXlsx(const QString &path, const ReadingProgress &progress = {});

// An .xlsx file by its contents, anything else as CSV.
QList<SheetRow> ReadSheetFile(const QString &path, TextEncoding encoding,
                              const ReadingProgress &progress = {});

// The date of a workbook's serial day number in the 1900 calendar ("46000" is 2025-12-09); with a
// fraction, its time of day too. Empty for a text that is no such number.
QString DateOfSerialNumber(const QString &number, bool calendar1904 = false);

// Calls the progress every so many rows, and throws when it says stop: for the readers.
void ReportReading(const ReadingProgress &progress, qint64 done, qint64 total);
