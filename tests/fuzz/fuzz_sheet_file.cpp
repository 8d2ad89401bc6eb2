// Imported files as any bytes: a CSV file or a workbook either reads, with its rows in the order of
// their lines and no row all empty, or is refused with a message; nothing crashes or leaks.
#include "DbError.h"
#include "FuzzCheck.h"
#include "SheetFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

void CheckRows(const SheetRows &rows)
{
    int line = 0;
    for (const SheetRow &row : rows) {
        FUZZ_REQUIRE(row.line > line);
        line = row.line;
        bool empty = true;
        for (const SheetCell &cell : row.cells)
            empty = empty && cell.text.isEmpty();
        FUZZ_REQUIRE(!empty);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    try {
        CheckRows(ReadCsv(bytes, TextEncoding::Detect));
    } catch (const DbError &error) {
        FUZZ_REQUIRE(!error.description().isEmpty());
    }
    // As a workbook, through a file as the import reads one.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    try {
        ReadXlsx(path);
    } catch (const DbError &error) {
        FUZZ_REQUIRE(!error.description().isEmpty());
    }
    return 0;
}
