#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// The first sheet of an .xlsx workbook, read back as rows of cells: a number as a double, text as a
// QString, an empty cell as an invalid QVariant. Each row ends at its last written cell. Shared
// strings are not looked up: the export writes its text inline.
QList<QVariantList> ReadFirstSheet(const QString &path);
// The same sheet's formulas: a cell with one holds its text ("SUM(B3:B5)"), any other is invalid.
QList<QVariantList> ReadFirstSheetFormulas(const QString &path);

// A part of the workbook's zip archive as it is stored there ("xl/styles.xml"); empty when missing.
QByteArray ReadWorkbookPart(const QString &path, const QByteArray &member);

// Qt's QVariant calls the text "4500" equal to the number 4500; these tell them apart for a
// comparison: a number as its digits, text in quotes, an empty cell as nothing, cells of a row
// joined by " | ".
QString TypedCell(const QVariant &cell);
QStringList TypedRows(const QList<QVariantList> &rows);
