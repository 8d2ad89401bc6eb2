/*
 * Configures the shared detail editor for reward records, then loads and totals them.
 */
#include "RewardWindow.h"

#include "DetailRecords.h"
#include "RollUp.h"

RewardWindow::RewardWindow(QWidget *parent)
    : DetailRecordEditor({u"gzxx_jl"_qs,
                          u"员工奖励表"_qs,
                          {5820, 4275},
                          2520,
                          RewardRecords::ItemColumn,
                          RewardRecords::openAll},
                         RewardRollUp(), parent)
{
    // From a base constructor, its virtual calls would miss this class's overrides.
    Load();
    upGLShowingError();
}
