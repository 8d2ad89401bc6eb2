#pragma once

#include <QString>
#include <QStringList>

class TestCatalog;

// A small payday on the test catalog, for the tests of every output. 2026-12: 研发部 10001 张三
// (net 3,105.00) and 10003 王五 (net pay NULL), 销售部 10002 李四 (12,345.67), and 10009, whose
// employee is gone (90.50); 2026-11: 10001 only. 10001 and 10002 have bank accounts.
void FillPayday(const TestCatalog &catalog);
inline const QString PaydayMonth = QStringLiteral("2026-12");

// What poppler reads back from a PDF: its text, its number of pages, and whether every font is
// embedded. Qt's PDF writer tells a reader the first code point of a glyph, and the CJK fonts draw
// some ideographs (工, 门) with the glyphs of radicals that come first; the text comes back folded
// to compatibility forms (NFKC, which also turns "：" into ":"), the simplified radicals to their
// ideographs. Compare it with texts folded alike.
QString PdfText(const QString &path);
QString PdfFolded(const QString &text);
int PdfPages(const QString &path);
bool PdfFontsEmbedded(const QString &path);
// Page `page` of the PDF as a PNG beside it (pdftoppm); its path, empty on failure.
QString PdfPagePng(const QString &path, int page);
// Whether an image has ink on it: some pixels dark.
bool HasInk(const QString &pngPath);
