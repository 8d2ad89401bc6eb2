#pragma once

#include "SpreadsheetExport.h"

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Records handed to the desktop's spreadsheet program as a new workbook in the temporary folder.

// How a file reaches the desktop's program for its kind; false when none took it.
using DesktopOpener = std::function<bool(const QUrl &file)>;
// Tests put their own in place; an empty function goes back to QDesktopServices::openUrl.
void SetDesktopOpener(DesktopOpener opener);

// Hands a saved file to the desktop's program for its kind; false when none took it.
bool OpenWithDesktop(const QString &path);

enum class ExportOutcome { NothingToExport, TooManyRecords, Cancelled, Failed, Opened, NotOpened };

// Writes every record into "<name>-yyyyMMdd-hhmmss.xlsx" (a new name each time) in the temporary
// folder with a progress dialog the user can cancel, and hands the file to the desktop. No records
// or no recordset do nothing; more than `recordLimit` records, a failure, and a file that no program
// takes are each told in a message box, the last with the file's full path.
ExportOutcome ExportToDesktop(const Recordset *records, const QString &name, QWidget *parent,
                              int recordLimit = SheetRecordLimit);
