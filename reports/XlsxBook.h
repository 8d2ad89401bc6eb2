#pragma once

#include "Amount.h"
#include "OutputFile.h"
#include "XlsxWriterLibrary.h"

#include <QString>
#include <optional>

// A workbook of one sheet, written row after row in libxlsxwriter's constant memory and put in its
// place only when complete. The first failure of any write is kept and ends the workbook as failed.
class XlsxBook {
public:
    explicit XlsxBook(const OutputTarget &target);
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    // False, with `error` set, when the library cannot be loaded or the file not begun.
    bool open(const QString &sheetName, QString &error);

    enum Style { Plain, Title, Caption, Cell, Money, Count, TotalMoney, TotalCount, TotalCaption };
    void text(int row, int column, const QString &text, Style style = Cell);
    void number(int row, int column, double value, Style style);
    // Two places and thousands separators; NULL is an empty cell, never 0.
    void money(int row, int column, const std::optional<Amount> &amount, Style style = Money);
    void blank(int row, int column, Style style);
    // A formula that the spreadsheet recalculates, with the value it gives now for readers that do not.
    void formula(int row, int column, const QString &formula, double value, Style style);
    void columnWidth(int first, int last, double width);

    // Completes the workbook and puts it in its place.
    OutputResult close();

    // "B" for column 1, "AA" for 26: the letters of a cell reference.
    static QString columnName(int column);

private:
    void keep(lxw_error error);
    lxw_format *format(Style style) const;

    SafeFile m_file;
    const XlsxWriterLibrary *m_xlsx = nullptr;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_formats[TotalCaption + 1] = {};
    lxw_error m_error = LXW_NO_ERROR;
};

// An amount as the sheet holds it: a number of the currency unit.
double SheetNumber(const Amount &amount);
