#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <functional>
#include <optional>

// What every payday output shares: how its writing ends, its progress, the file that appears only
// when it is complete, and the name it suggests.

struct OutputResult {
    enum Status { Written, Cancelled, Failed };
    Status status = Written;
    QString error; // for Failed

    static OutputResult failed(const QString &error) { return {Failed, error}; }
    static OutputResult cancelled() { return {Cancelled, {}}; }
};

// Told how many of `total` items are done, now and then and once at the end; returning false stops
// the work.
using OutputProgress = std::function<bool(int done, int total)>;

// A file written under a hidden temporary name in the folder of its place, and put in that place,
// in one step, only by commit(): a cancelled or failed output leaves no file behind, and one that
// was there before stays as it was until the new one is complete.
class PartFile {
public:
    explicit PartFile(const QString &path);
    // False, with `error` set, when the folder takes no file.
    bool open(QString &error);
    // The temporary file's name, to write to; empty before open().
    QString partPath() const { return m_part.fileName(); }
    // Puts the written file in its place; false, with `error` set, when it cannot be.
    bool commit(QString &error);

private:
    QString m_path;
    QTemporaryFile m_part;
};

// A file name for an output: "工资条-2026-12-研发部.pdf". `months` of one month name it; of several,
// the first and the last ("2026-01至2026-12"); none or no department name the whole
// ("全部月份", "全部部门"). Characters that a file name cannot hold become "_".
QString OutputFileName(const QString &kind, const QStringList &months,
                       const std::optional<QString> &department, const QString &suffix);
// The months and departments of the items, for a file name or a title: each once, in the order met.
QString MonthsLabel(const QStringList &months);
QString DepartmentLabel(const std::optional<QString> &department);
