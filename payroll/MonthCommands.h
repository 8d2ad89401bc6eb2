#pragma once

#include <QString>

// The salary window's work on whole months, for super administrators: a new month's records made
// from another month's, and closing or reopening a month. Each asks what it needs through the
// program's boxes, runs in one transaction and tells what it did; true when it changed what the
// window shows.

// `latest` is the window's latest month, from which the new month and its source are suggested.
bool NewMonth(const QString &latest);
// `suggested`: the month of the window's current record.
bool CloseOrReopenMonth(const QString &suggested);
