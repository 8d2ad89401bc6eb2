#pragma once

#include "PayMonthEditor.h"

struct RollUpTables;

// What tells the attendance window from the reward window, besides the amounts they roll up.
struct DetailWindowDesign {
    QString name;
    QString caption;
    QSize sizeTwips;
    int gridTopTwips;
    QString itemColumn; // what happened: 考勤项目 / 奖励项目
    std::function<std::unique_ptr<Recordset>(QString &message)> open; // the table's rows
};

// A record editor over an attendance or a reward table: one row per penalty or reward of an
// employee, counted toward a salary month, whose amounts roll up into the salary records' totals.
// Both windows roll up when they close; when else is each window's own.
class DetailRecordEditor : public PayMonthEditor {
    Q_OBJECT
public:
    // Writes the sum of the table's amounts of every (salary month, employee) pair into the pair's
    // salary records. Throws DbError.
    void upGL();

protected:
    DetailRecordEditor(const DetailWindowDesign &design, const RollUpTables &rollUp, QWidget *parent);

    // upGL at opening, where nothing else reports its error: the error is shown, and the window
    // opens all the same.
    void upGLShowingError();

    // An error is shown, and the window closes all the same.
    void onUnload() override { upGL(); }

private:
    const RollUpTables &m_rollUp;
};
