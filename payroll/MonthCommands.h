#pragma once

#include <QList>
#include <QString>
#include <optional>

// The salary window's work on whole months, for super administrators: a new month's records made
// from another month's, and closing or reopening a month. Each asks what it needs through the
// program's boxes, runs in one transaction and tells what it did; true when it changed what the
// window shows.

// `latest` is the window's latest month, from which the new month and its source are suggested.
bool NewMonth(const QString &latest);
// `suggested`: the month of the window's current record.
bool CloseOrReopenMonth(const QString &suggested);
// The month's totals brought in line with its penalties and rewards, and then every record of the
// month recalculated; `suggested` as above. The keys of the records changed, or nullopt when
// nothing was done.
std::optional<QList<qint64>> RecalculateMonth(const QString &suggested);
