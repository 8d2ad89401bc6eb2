/*
 * Sets up the reward window and loads its records before upGLShowingError() runs.
 */
#include "gzxx_jl.h"

#include "RollUp.h"

gzxx_jl::gzxx_jl(QWidget *parent)
    : DetailRecordEditor({u"gzxx_jl"_qs, u"员工奖励表"_qs, {5820, 4275}, 2520, u"奖励项目"_qs},
                         RewardRollUp(), parent)
{
    Load();
    upGLShowingError();
}
