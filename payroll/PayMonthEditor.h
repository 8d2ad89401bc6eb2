#pragma once

#include "RecordEditor.h"

#include <QSet>

// The record editor of a pay month's records (salaries, penalties, rewards): a month is typed in
// one form only, and a closed month's records are neither changed nor deleted, in the window's own
// words before the catalog refuses them.
class PayMonthEditor : public RecordEditor {
    Q_OBJECT
protected:
    explicit PayMonthEditor(RecordEditorDesign design, QWidget *parent = nullptr);

    // A salary month typed into the row, in the form yyyy-MM; false keeps it out of the row. A
    // window may ask more of it (the salary window: a second record of the employee's month).
    virtual bool acceptsMonth(const QString &) { return true; }

    // The closed month a row belongs to, as the table holds it or as it is being changed to; empty
    // when its months are open. The closed months are those read when the rows were last read or
    // a write was refused for one; the catalog itself refuses what another copy closed meanwhile.
    QString closedMonthOf(int row) const;

    void rowsRead() override;
    QString rowRefusal(int row) const override;
    // A closed month's refusal in the window's own words, with the month.
    QString refusalText(const DbError &error) override;

private:
    bool acceptsMonthText(const QString &text);
    void readClosedMonths();

    QSet<QString> m_closedMonths;
};
