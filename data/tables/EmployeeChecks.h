#pragma once

#include <QString>
#include <QStringList>

// What the employee editor checks before it stores a row: the entries that must be there.
struct EmployeeEntries {
    QString id;
    QString name;
    QString sex;
    QString idCard;
    QString department;
};

// The message of the first check the entries fail, in the order the operator is told them; empty
// when they pass. Blanks (" ") around an entry do not count, a full-width space or a tab does, and
// lengths count characters.
QString FirstEntryProblem(const EmployeeEntries &entries);
// Every entry's first failing check, in the same order: what an import lists of a row at once.
QStringList EntryProblems(const EmployeeEntries &entries);
