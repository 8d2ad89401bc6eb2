#pragma once

#include "Amount.h"
#include "SalaryRecords.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The salary calculation of one salary record, apart from any window: the tax on the basic pay and
// the six derived amounts, each computed from the record's own columns.

// The income tax withheld on a basic pay: the progressive table over the pay less the allowance of
// 2000, each bound belonging to the lower step, worked out exactly and rounded once to cents, a half
// going away from zero.
Amount gz(Amount basicPay);

// A salary record's amount columns as the calculation reaches them, by column name; nullopt is NULL.
// Either may throw (std::runtime_error or a kind of it) when the column cannot be read or written.
struct SalaryRecordFields {
    std::function<std::optional<Amount>(const QString &column)> read;
    std::function<void(const QString &column, const std::optional<Amount> &value)> write;
};

// The seven steps, in order: gross pay, tax, the four contributions, net pay. Each step reads the
// record as the steps before it left it; a NULL operand gives NULL, except that no basic pay leaves
// the tax as it was. A step that fails leaves its column alone, and the next step runs all the same.
// A result equal to what its column holds is not written, so that a second run on the same inputs
// writes nothing and a window that recalculates on every change comes to rest.
void CalculateSalary(const SalaryRecordFields &record);
