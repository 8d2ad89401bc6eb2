#include "PaydayChoices.h"

#include "DbError.h"
#include "Departments.h"
#include "OutputFile.h"
#include "SalaryView.h"

#include <QComboBox>

void FillMonths(QComboBox *box)
{
    box->clear();
    try {
        box->addItems(SalaryView::months());
    } catch (const DbError &) {
        // No months to choose from: every output then tells that there are no records.
    }
    box->setCurrentIndex(box->count() - 1);
}

void FillDepartments(QComboBox *box)
{
    box->clear();
    box->addItem(AllDepartments);
    try {
        box->addItems(Departments::names());
    } catch (const DbError &) {
        // Every department then remains to choose.
    }
    box->setCurrentIndex(0);
}

std::optional<QString> ChosenDepartment(const QComboBox *box)
{
    if (box->currentIndex() <= 0)
        return std::nullopt;
    return box->currentText();
}

QString NoRecordsMessage(const QStringList &months, const std::optional<QString> &department)
{
    if (months.isEmpty())
        return u"没有工资记录。"_qs;
    return MonthsLabel(months) + (department ? u' ' + *department : QString()) + u" 没有工资记录。"_qs;
}
