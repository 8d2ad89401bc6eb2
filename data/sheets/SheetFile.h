#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The rows of a spreadsheet or CSV file that employees, attendance or reward records are imported
// from. Every reader throws DbError with a message for the user when the file cannot be read.

// One cell as the file holds it: text, a number in the file's own decimal text (exact, as written),
// or a date, which a workbook keeps as a number with a date format and which is given here as
// "yyyy-MM-dd" (with " hh:mm:ss" when it has a time of day).
struct SheetCell {
    enum class Kind { Text, Number, Date };
    QString text;
    Kind kind = Kind::Text;

    friend bool operator==(const SheetCell &, const SheetCell &) = default;
};

// A row of the file with the line a user finds it on: the row number of a sheet, the line of a CSV
// file where the record starts (a quoted field may run over several lines). Rows whose cells are all
// empty are left out.
struct SheetRow {
    int line = 0;
    QList<SheetCell> cells;
};

// Values appended in blocks of their own: growing never copies the values held, nor needs them
// twice in memory for a moment, as a growing array does. A copy shares the blocks; only the last one
// is ever written, and it is copied first when another list shares it.
template <typename T> class BlockList {
public:
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const T &at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_blocks[size_t(i >> Shift)][i & Mask];
    }
    const T &last() const { return at(m_size - 1); }
    void append(const T &value)
    {
        if ((m_size & Mask) == 0) {
            m_blocks.emplace_back(new T[BlockSize]);
        } else if (m_blocks.back().use_count() > 1) {
            std::shared_ptr<T[]> own(new T[BlockSize]);
            std::copy_n(m_blocks.back().get(), m_size & Mask, own.get());
            m_blocks.back() = std::move(own);
        }
        m_blocks.back()[m_size & Mask] = value;
        ++m_size;
    }

private:
    static constexpr int Shift = 16;
    static constexpr qsizetype BlockSize = qsizetype(1) << Shift;
    static constexpr qsizetype Mask = BlockSize - 1;
    std::vector<std::shared_ptr<T[]>> m_blocks;
    qsizetype m_size = 0;
};

// The rows of a file as the readers give them, held compactly so that a file of a million rows takes
// little more memory than its text: the text of every cell that is not empty in one UTF-8 buffer
// (a workbook's shared strings once, in a buffer of their own, which its cells only point to), and
// a row is built as a SheetRow only when it is asked for. A copy shares what was read, so that the
// rows checked for an import can be kept with the check for as long as it is shown.
class SheetRows {
public:
    // Cells further right are no column of an import and are left out.
    static constexpr int Columns = 256;
    // The most rows a worksheet holds; a file of more rows (or of more cells that are not empty than
    // a full sheet of twenty columns) is no list of an office's records and is refused.
    static constexpr qsizetype LargestRowCount = 1'048'576;
    static constexpr qsizetype LargestCellCount = 20'000'000;

    qsizetype size() const { return m_rows.size() - m_first; }
    bool isEmpty() const { return size() == 0; }
    SheetRow at(qsizetype i) const;
    SheetRow first() const { return at(0); }
    // The first row, which is then no longer among the rows.
    SheetRow takeFirst();

    class const_iterator {
    public:
        const_iterator(const SheetRows *rows, qsizetype i) : m_rows(rows), m_i(i) {}
        SheetRow operator*() const { return m_rows->at(m_i); }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &) const = default;

    private:
        const SheetRows *m_rows;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // For the readers: a row is started, its cells added (a cell named twice keeps its first text
    // that is not empty) and ended; a row without text is left out. Throw DbError past the limits.
    void startRow(int line);
    void addCell(int column, QByteArrayView utf8, SheetCell::Kind kind);
    void addSharedCell(int column, qsizetype sharedString);
    void endRow();
    // A workbook's shared string, known to its cells by the index returned.
    qsizetype addSharedString(QByteArrayView utf8);
    // For a reader that knows how much text it gives at most: room for it at once, so that the text
    // never has to move while it grows (the pages not written are never taken).
    void reserveText(qsizetype bytes) { m_text.reserve(bytes); }
    qsizetype sharedStringCount() const { return m_sharedEnds.size(); }
    qsizetype sharedTextBytes() const { return m_sharedText.size(); }

private:
    struct Row {
        qint32 line;
        quint32 cellsEnd;  // the index after its last cell
        quint32 textStart; // where the text of its first cell of its own starts
        quint16 width;     // its cells, the empty ones included
    };
    // Per cell: its column and kind, and whether its value is a shared string's index or the end of
    // its own text (which starts where the row's previous text of its own ends).
    static constexpr quint16 SharedTag = 0x400;
    void addTaggedCell(int column, quint32 value, quint16 tag);
    QString sharedString(quint32 index) const;

    BlockList<Row> m_rows;
    BlockList<quint32> m_cellValues;
    BlockList<quint16> m_cellTags;
    QByteArray m_text;
    BlockList<quint32> m_sharedEnds;
    QByteArray m_sharedText;
    qsizetype m_first = 0;
    Row m_building{0, 0, 0, 0};
};

// How the bytes of a CSV file are text. A byte order mark always says UTF-8.
enum class TextEncoding {
    Detect, // UTF-8 when the bytes are valid UTF-8, otherwise GBK
    Utf8,
    Gbk, // code page 936, read as its superset GB18030
};

// Says how much of the file is read, in any unit; false stops the reading, which then throws DbError.
using ReadingProgress = std::function<bool(int done, int total)>;

// Comma-separated records, fields in double quotes where they hold commas, quotes or line breaks.
SheetRows ReadCsv(const QByteArray &bytes, TextEncoding encoding, const ReadingProgress &progress = {});

// The first sheet of an .xlsx workbook: shared and inline strings, numbers, booleans, and numbers in
// a date format as dates (the workbook's 1900 or 1904 calendar).
SheetRows ReadXlsx(const QString &path, const ReadingProgress &progress = {});

// An .xlsx file by its contents, anything else as CSV.
SheetRows ReadSheetFile(const QString &path, TextEncoding encoding, const ReadingProgress &progress = {});

// The date of a workbook's serial day number in the 1900 calendar ("46000" is 2025-12-09); with a
// fraction, its time of day too. Empty for a text that is no such number.
QString DateOfSerialNumber(const QString &number, bool calendar1904 = false);

// Calls the progress every so many rows, and throws when it says stop: for the readers.
void ReportReading(const ReadingProgress &progress, qint64 done, qint64 total);
