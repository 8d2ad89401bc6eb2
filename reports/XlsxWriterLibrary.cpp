/*
 * Binds the libxlsxwriter functions at run time and hands out one shared table of them. The table
 * is given out only when every listed function was found, so callers need no null checks on its
 * entries.
 */
#include "XlsxWriterLibrary.h"

#include <QLibrary>
#include <optional>

namespace {

// The library of the same ABI as the header this was built against.
std::optional<XlsxWriterLibrary> load(QString &error)
{
#ifdef Q_OS_WIN
    static QLibrary library(u"libxlsxwriter"_qs); // a DLL carries no version in its name
#else
    // The version makes the loader look for the library with the matching ABI number in its name.
    static QLibrary library(u"xlsxwriter"_qs, QString::fromLatin1(LXW_SOVERSION));
#endif
    if (!library.load()) {
        error = library.errorString();
        return std::nullopt;
    }
    bool complete = true;
    const auto resolve = [&](auto &entry, const char *name) {
        // `entry` is a reference, so its type has to be stripped to the plain function pointer
        // before the cast.
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.resolve(name));
        // The remaining names are still tried after a miss, but the error text stays that of the
        // first one missing.
        if (!entry && complete) {
            complete = false;
            error = library.errorString();
        }
    };
    XlsxWriterLibrary entries{};
    resolve(entries.workbook_new_opt, "workbook_new_opt");
    resolve(entries.workbook_add_worksheet, "workbook_add_worksheet");
    resolve(entries.worksheet_write_number, "worksheet_write_number");
    resolve(entries.worksheet_write_string, "worksheet_write_string");
    resolve(entries.workbook_close, "workbook_close");
    resolve(entries.lxw_workbook_free, "lxw_workbook_free");
    resolve(entries.lxw_strerror, "lxw_strerror");
    resolve(entries.workbook_add_format, "workbook_add_format");
    resolve(entries.format_set_num_format, "format_set_num_format");
    resolve(entries.format_set_bold, "format_set_bold");
    resolve(entries.format_set_align, "format_set_align");
    resolve(entries.format_set_border, "format_set_border");
    resolve(entries.worksheet_write_formula_num, "worksheet_write_formula_num");
    resolve(entries.worksheet_write_blank, "worksheet_write_blank");
    resolve(entries.worksheet_set_column, "worksheet_set_column");
    if (!complete)
        return std::nullopt;
    return entries;
}

} // namespace

const XlsxWriterLibrary *LoadXlsxWriterLibrary(QString &error)
{
    // Loaded by the first caller, once; a library that could not be loaded is not tried again.
    static QString loadError;
    static const std::optional<XlsxWriterLibrary> loaded = load(loadError);
    // load() runs only once, so its message is kept and handed to later callers too.
    error = loadError;
    return loaded ? &*loaded : nullptr;
}
