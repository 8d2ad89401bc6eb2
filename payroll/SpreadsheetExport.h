#pragma once

#include "CatalogTables.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <variant>

class Recordset;
class RecordStream;

// Records written into an .xlsx workbook: row 1 the column names in the records' order, then one
// row per record.

// The most records a sheet takes below its header row.
inline constexpr int SheetRecordLimit = 1048575;
// The most characters (UTF-16 units, as Excel counts them) a cell's text takes.
inline constexpr qsizetype CellTextLimit = 32767;

// A cell as the sheet holds it: empty, a number, or text.
using SheetCell = std::variant<std::monostate, double, QString>;

// NULL is an empty cell; numbers (amounts, whole numbers, also when a driver hands them over as
// text) are numbers; dates and times are the text "yyyy-MM-dd hh:mm:ss", a plain date at 00:00:00;
// anything else is its text.
SheetCell SheetCellOf(const QVariant &value, std::optional<ColumnKind> kind);

// Told the number of records written so far, now and then and once after the last; returning false
// stops the export.
using ExportProgress = std::function<bool(int recordsWritten)>;

struct WorkbookResult {
    enum Status { Written, Cancelled, Failed };
    Status status;
    QString error;    // for Failed
    int cutCells = 0; // for Written: the cells whose text was cut to CellTextLimit
};

// Writes every record of the stream into a new workbook at `path`, a row at a time as the stream
// reads them: on any thread, since the stream brings its own connection. The file appears there
// only when complete, replacing a file of that name: a cancelled or failed export leaves nothing
// behind, and a file it was to replace as it was. Progress is told the
// number of records once more after the workbook is put together, and can still cancel then. A
// text longer than a cell takes is cut to CellTextLimit, so that one long value does not cost the
// whole export.
WorkbookResult WriteWorkbook(RecordStream &records, const QString &path, const ExportProgress &progress = {});
// The recordset's records, without moving it, read again in its order on this thread.
WorkbookResult WriteWorkbook(const Recordset &records, const QString &path,
                             const ExportProgress &progress = {});
