/*
 * Runs the five entries through a table of tests and collects at most one message for each entry.
 */
#include "EmployeeChecks.h"

#include "DatabaseOperations.h"

#include <QList>

QStringList EntryProblems(const EmployeeEntries &entries)
{
    const QString id = TrimmedBlanks(entries.id);
    const QString idCard = TrimmedBlanks(entries.idCard);
    // Per entry, its checks in order; an entry fails by its first.
    const QList<QList<std::pair<bool, QString>>> checks = {
        {{id.isEmpty(), u"员工ID为空； "_qs}, {id.size() != 5, u"员工ID不是5位； "_qs}},
        {{TrimmedBlanks(entries.name).isEmpty(), u"姓名为空； "_qs}},
        {{TrimmedBlanks(entries.sex).isEmpty(), u"性别为空； "_qs}},
        {{idCard.isEmpty(), u"身份证号为空； "_qs}, {idCard.size() != 18, u"身份证号不是18位； "_qs}},
        {{TrimmedBlanks(entries.department).isEmpty(), u"所属部门ID为空； "_qs}},
    };
    QStringList problems;
    for (const auto &entry : checks)
        for (const auto &[fails, message] : entry)
            if (fails) {
                problems << message;
                // An empty id fails both its tests, since its size 0 is not 5 either; stopping
                // here keeps only the first message.
                break;
            }
    return problems;
}

QString FirstEntryProblem(const EmployeeEntries &entries)
{
    // With no problems, value(0) returns an empty string instead of reading past the list.
    return EntryProblems(entries).value(0);
}
