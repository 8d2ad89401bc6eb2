#pragma once

#include "SafeFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What every payday output shares: how its writing ends, its progress, where it goes (written
// through SafeFile, so that it appears only when complete), and the name it suggests.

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

// Where an output goes, and whether a file already there may be replaced: only one the user chose
// knowingly, in a save dialog that asked about it or with --force on the command line.
struct OutputTarget {
    OutputTarget(const QString &path, ExistingFile existing = ExistingFile::Refuse)
        : path(path), existing(existing)
    {
    }
    QString path;
    ExistingFile existing;
};

// A file name for an output: "工资条-2026-12-研发部.pdf". `months` of one month name it; of several,
// the first and the last ("2026-01至2026-12"); none or no department name the whole
// ("全部月份", "全部部门"). Characters that a file name cannot hold become "_".
QString OutputFileName(const QString &kind, const QStringList &months,
                       const std::optional<QString> &department, const QString &suffix);
// The months and departments of the items, for a file name or a title: each once, in the order met.
QString MonthsLabel(const QStringList &months);
QString DepartmentLabel(const std::optional<QString> &department);
