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
    // Formatted sheets: number formats, bold captions, borders, formulas and column widths.
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_border) format_set_border;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_set_column) worksheet_set_column;
};

// The library, loaded once and kept; nullptr, with `error` saying why, when it cannot be loaded.
const XlsxWriterLibrary *LoadXlsxWriterLibrary(QString &error);
