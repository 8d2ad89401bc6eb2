#pragma once

#include "SpreadsheetExport.h"

#include <QDate>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Records kept in a workbook where the user chooses, then handed to the desktop's spreadsheet
// program.

// Hands a file to the desktop's program for its kind and calls `done` with whether one took it: at
// once, or later, when the opener only tells as it ends.
using DesktopOpener = std::function<void(const QUrl &file, std::function<void(bool opened)> done)>;
// Tests put their own in place; an empty function goes back to the desktop's own (xdg-open).
void SetDesktopOpener(DesktopOpener opener);

enum class ExportOutcome { NothingToExport, TooManyRecords, NoFileChosen, Cancelled, Failed, Written };

// Where the save dialog starts: "<name>-yyyy-MM-dd.xlsx" in the folder of the last export, or in the
// documents folder until there was one; "-2", "-3", ... before the suffix when that file exists.
QString ProposedExportPath(const QString &name, const QDate &day);

// Asks where to keep the workbook, writes every record into it with a progress dialog the user can
// cancel, remembers the folder, and hands the file to the desktop. No records or no recordset do
// nothing; more than `recordLimit` records, a failure, and a file that no program took are each told
// in a message box, the last with the file's full path.
ExportOutcome ExportToDesktop(const Recordset *records, const QString &name, QWidget *parent,
                              int recordLimit = SheetRecordLimit);
