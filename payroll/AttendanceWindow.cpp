#include "AttendanceWindow.h"

#include "DetailRecords.h"
#include "RollUp.h"

AttendanceWindow::AttendanceWindow(QWidget *parent)
    : DetailRecordEditor({u"gzxx_cf"_qs,
                          u"考勤表"_qs,
                          {5775, 4275},
                          2415,
                          AttendanceRecords::ItemColumn,
                          AttendanceRecords::openAll},
                         PenaltyRollUp(), parent)
{
    // Penalties changed since the window last closed reach the salary records before it shows its rows.
    upGLShowingError();
    Load();
}
