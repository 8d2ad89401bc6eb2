#pragma once

#include "Database.h"
#include "PayRules.h"

#include <QList>
#include <QString>

// 工资规则 and 税率表: the payroll rule sets, each in force from its month, and the rows of each
// set's tax table.
namespace PayRuleSets {

inline const QString Table = QStringLiteral("工资规则");
inline const QString TaxRowsTable = QStringLiteral("税率表");

// Every rule set with its tax table, in month order. Throws DbError.
QList<PayRules> all(const ConnectionPtr &connection);
QList<PayRules> all();
// Replaces every rule set by these, in one transaction: a failure leaves the old ones. Throws
// DbError.
void replaceAll(const QList<PayRules> &sets);

// The set in force for a month among `sets` (in month order): the last one from that month or
// before; OldTableRules() when there is none, or for a month not written yyyy-MM.
PayRules inForce(const QList<PayRules> &sets, const QString &month);

} // namespace PayRuleSets
