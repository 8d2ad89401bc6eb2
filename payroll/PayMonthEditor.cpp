// The pay month's rules kept apart from the generic record editor, which knows nothing of months.
#include "PayMonthEditor.h"

#include "BoundLineEdit.h"
#include "DatabaseOperations.h"
#include "DbError.h"
#include "DetailRecords.h"
#include "Dialogs.h"
#include "MonthClosings.h"
#include "PayRules.h"

PayMonthEditor::PayMonthEditor(RecordEditorDesign design, QWidget *parent)
    : RecordEditor(std::move(design), parent)
{
    // Months are compared as text with their penalties and rewards: one form only, so that they meet.
    for (BoundLineEdit *box : std::as_const(txtFields))
        if (box->dataField() == DetailColumn::Month)
            box->setTextCheck([this](const QString &text) { return acceptsMonthText(text); });
}

bool PayMonthEditor::acceptsMonthText(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (!IsSalaryMonth(text)) {
        ShowMessage(MonthFormRefusal(), Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    if (m_closedMonths.contains(text)) {
        ShowMessage(MonthClosings::Refusal(text), Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    return acceptsMonth(text);
}

void PayMonthEditor::rowsRead()
{
    readClosedMonths();
}

void PayMonthEditor::readClosedMonths()
{
    try {
        m_closedMonths = MonthClosings::closed();
    } catch (const DbError &) {
        // Without the list every month looks open; the catalog still refuses a closed one.
        m_closedMonths.clear();
    }
}

QString PayMonthEditor::closedMonthOf(int row) const
{
    if (!adoPrimaryRS)
        return {};
    const int column = adoPrimaryRS->fieldIndex(DetailColumn::Month);
    for (const QVariant &month :
         {adoPrimaryRS->storedValueAt(row, column), adoPrimaryRS->valueAt(row, column)})
        if (m_closedMonths.contains(FieldText(month)))
            return FieldText(month);
    return {};
}

QString PayMonthEditor::rowRefusal(int row) const
{
    const QString closed = closedMonthOf(row);
    return closed.isEmpty() ? QString() : MonthClosings::Refusal(closed);
}

QString PayMonthEditor::refusalText(const DbError &error)
{
    if (MonthClosings::RefusalOf(error.description(), {}).isEmpty())
        return error.description();
    // Another copy closed the month since the window read the list: read it again, so that the
    // window refuses the month itself from now on and can name it where the catalog did not.
    readClosedMonths();
    const QString month = adoPrimaryRS ? closedMonthOf(adoPrimaryRS->currentRow()) : QString();
    return MonthClosings::RefusalOf(error.description(), month);
}
