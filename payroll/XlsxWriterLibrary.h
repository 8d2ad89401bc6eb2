#pragma once

#include <QString>
#include <xlsxwriter.h>

// The entry points of libxlsxwriter the export uses. The library is loaded at the first export, not
// at start-up: with the compression and hashing libraries it brings along, loading it costs the
// program a noticeable part of the time it takes to show its login window, and most sessions never
// export.
struct XlsxWriterLibrary {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::lxw_strerror) lxw_strerror;
};

// The library, loaded once and kept; nullptr, with `error` saying why, when it cannot be loaded.
const XlsxWriterLibrary *LoadXlsxWriterLibrary(QString &error);
