#include "SpreadsheetExport.h"

#include "Amount.h"
#include "DateText.h"
#include "DbError.h"
#include "Recordset.h"
#include "SafeFile.h"
#include "XlsxWriterLibrary.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>

namespace {

// Often enough for a progress bar to move smoothly, rarely enough to cost nothing.
constexpr int ProgressStep = 1000;

const QString Midnight = QStringLiteral(" 00:00:00");

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A plain date gets its midnight as text, without a trip through local time, where a midnight can
// fall into a daylight-saving gap.
std::optional<QString> dateTimeTextOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return std::nullopt;
        return DateText(value.toDate()) + Midnight;
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return DateTimeText(value.toDateTime());
    default: {
        const QString text = value.toString();
        if (const std::optional<QDate> date = ParseDateText(text))
            return DateText(*date) + Midnight;
        if (const std::optional<QDateTime> dateTime = ParseDateTimeText(text))
            return DateTimeText(*dateTime);
        return std::nullopt;
    }
    }
}

std::optional<double> numberOf(const QVariant &value, ColumnKind kind)
{
    if (kind == ColumnKind::Amount) {
        if (const std::optional<Amount> amount = Amount::fromVariant(value))
            return double(amount->units()) / Amount::UnitsPerWhole;
    } else if (kind == ColumnKind::Integer) {
        bool ok = false;
        const qlonglong whole = value.toLongLong(&ok);
        if (ok)
            return double(whole);
    }
    return std::nullopt;
}

lxw_error writeCell(const XlsxWriterLibrary &xlsx, lxw_worksheet *sheet, int row, int column,
                    const SheetCell &cell)
{
    if (const double *number = std::get_if<double>(&cell))
        return xlsx.worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), *number, nullptr);
    if (const QString *text = std::get_if<QString>(&cell))
        return xlsx.worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                           text->toUtf8().constData(), nullptr);
    return LXW_NO_ERROR;
}

// Cuts a text cell to what a cell takes, never between the two halves of a character beyond the
// Basic Multilingual Plane; true when it was longer.
bool cutToCellLimit(SheetCell &cell)
{
    QString *text = std::get_if<QString>(&cell);
    if (!text || text->size() <= CellTextLimit)
        return false;
    const bool splitsPair = text->at(CellTextLimit - 1).isHighSurrogate();
    text->truncate(CellTextLimit - (splitsPair ? 1 : 0));
    return true;
}

WorkbookResult failed(const QString &error)
{
    return {WorkbookResult::Failed, error};
}

} // namespace

SheetCell SheetCellOf(const QVariant &value, std::optional<ColumnKind> kind)
{
    if (value.isNull())
        return {};
    const int type = value.metaType().id();
    if (isNumberType(type)) {
        const double number = value.toDouble();
        if (std::isfinite(number))
            return number;
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime || kind == ColumnKind::Date) {
        if (const std::optional<QString> text = dateTimeTextOf(value))
            return *text;
    } else if (kind) {
        // PostgreSQL and SQL Server hand exact numbers over as text.
        if (const std::optional<double> number = numberOf(value, *kind))
            return *number;
    }
    return value.toString();
}

WorkbookResult WriteWorkbook(RecordStream &records, const QString &path, const ExportProgress &progress)
{
    const QStringList names = records.names();
    const int columns = int(names.size());
    const int count = records.count();
    if (columns > LXW_COL_MAX || count > SheetRecordLimit)
        return failed(QStringLiteral("一张工作表放不下 %1 行、%2 列。").arg(count + 1).arg(columns));
    QString loadError;
    const XlsxWriterLibrary *xlsx = LoadXlsxWriterLibrary(loadError);
    if (!xlsx)
        return failed(QStringLiteral("无法载入写工作簿的程序库：%1").arg(loadError));
    const auto freeWorkbook = [xlsx](lxw_workbook *workbook) { xlsx->lxw_workbook_free(workbook); };

    // libxlsxwriter puts the file together only when the workbook closes; until it is complete it
    // carries another name, so that nobody opens half a workbook. The user chose the name, and was
    // asked before an existing file of it is replaced.
    SafeFile file(path, ExistingFile::Replace);
    QString fileError;
    if (!file.open(fileError))
        return failed(fileError);
    QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    std::unique_ptr<lxw_workbook, decltype(freeWorkbook)> workbook(
        xlsx->workbook_new_opt(QFile::encodeName(file.temporaryPath()).constData(), &options), freeWorkbook);
    lxw_worksheet *sheet = workbook ? xlsx->workbook_add_worksheet(workbook.get(), nullptr) : nullptr;
    if (!sheet)
        return failed(
            QStringLiteral("无法在 %1 建立工作簿。").arg(QDir::toNativeSeparators(QDir::tempPath())));

    const QList<std::optional<ColumnKind>> kinds = records.kinds();
    lxw_error error = LXW_NO_ERROR;
    int cutCells = 0;
    const auto write = [&](int row, int column, SheetCell cell) {
        if (cutToCellLimit(cell))
            ++cutCells;
        error = writeCell(*xlsx, sheet, row, column, cell);
    };
    for (int c = 0; c < columns && !error; ++c)
        write(0, c, names[c]);
    int written = 0;
    try {
        records.start();
        QList<QVariant> values;
        for (;; ++written) {
            if (progress && written % ProgressStep == 0 && !progress(written))
                return {WorkbookResult::Cancelled, {}};
            if (error || !records.next(values))
                break;
            for (int c = 0; c < columns && !error; ++c)
                write(written + 1, c, SheetCellOf(values[c], kinds[c]));
        }
    } catch (const DbError &failure) {
        return failed(failure.description());
    }
    records.finish();
    if (error)
        return failed(QString::fromUtf8(xlsx->lxw_strerror(error)));
    if (progress && !progress(written))
        return {WorkbookResult::Cancelled, {}};

    error = xlsx->workbook_close(workbook.release());
    // A cancel while the workbook was put together: what it made goes.
    if (error == LXW_NO_ERROR && progress && !progress(written))
        return {WorkbookResult::Cancelled, {}};
    if (error && error != LXW_ERROR_CREATING_XLSX_FILE)
        return failed(QString::fromUtf8(xlsx->lxw_strerror(error)));
    if (error)
        return failed(QStringLiteral("无法保存 %1。").arg(QDir::toNativeSeparators(path)));
    // The complete workbook takes its place in one step, so the old one stays whole until then.
    if (!file.commit(fileError))
        return failed(fileError);
    return {WorkbookResult::Written, {}, cutCells};
}

WorkbookResult WriteWorkbook(const Recordset &records, const QString &path, const ExportProgress &progress)
{
    RecordStream stream = records.stream();
    return WriteWorkbook(stream, path, progress);
}
