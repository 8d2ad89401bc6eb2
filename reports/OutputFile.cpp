/*
 * Words the months and the department of an output, and joins them to its kind as a file name.
 */
#include "OutputFile.h"

QString MonthsLabel(const QStringList &months)
{
    if (months.isEmpty())
        return QStringLiteral("全部月份");
    if (months.size() == 1)
        return months.first();
    // These are the ends of the list as given, not the earliest and latest month: nothing here
    // sorts.
    return months.first() + u"至"_qs + months.last();
}

QString DepartmentLabel(const std::optional<QString> &department)
{
    return department ? *department : QStringLiteral("全部部门");
}

QString OutputFileName(const QString &kind, const QStringList &months,
                       const std::optional<QString> &department, const QString &suffix)
{
    QString name = kind + u'-' + MonthsLabel(months) + u'-' + DepartmentLabel(department);
    // Months and departments are typed text: nothing in them may reach another folder.
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    return name.trimmed() + u'.' + suffix;
}
