#include "Program.h"

#include "WindowRegistry.h"
#include "dfgz.h"
#include "frmUser.h"
#include "gzgz.h"
#include "gzt.h"
#include "gzxx.h"
#include "gzxx_cf.h"
#include "gzxx_cx.h"
#include "gzxx_hz.h"
#include "gzxx_jl.h"
#include "sjbf.h"
#include "sjdr.h"
#include "xgjl.h"
#include "xgmm.h"
#include "ygxx.h"
#include "zngl_bm.h"

// The one list of the windows the menus open: each window adds its line here, as
// RegisterWindow(u"menu entry"_qs, [] { return new TheWindow; }); and "部门管理" (m1(0)) gets the
// department window. An entry without a line opens nothing.
void RegisterProgramWindows()
{
    RegisterWindow(u"m1(0)"_qs, [] { return new zngl_bm; });
    RegisterWindow(u"menu_info"_qs, [] { return new ygxx; });
    RegisterWindow(u"menuAddpay"_qs, [] { return new gzxx; });
    RegisterWindow(u"menuInquirepay"_qs, [] { return new gzxx_cx; });
    RegisterWindow(u"menuPayslip"_qs, [] { return new gzt; });
    RegisterWindow(u"menuSummary"_qs, [] { return new gzxx_hz; });
    RegisterWindow(u"menuBankList"_qs, [] { return new dfgz; });
    RegisterWindow(u"menu_jl"_qs, [] { return new gzxx_jl; });
    RegisterWindow(u"menu_cf"_qs, [] { return new gzxx_cf; });
    RegisterWindow(u"menuPayRules"_qs, [] { return new gzgz; });
    RegisterWindow(u"menu_jia"_qs, [] { return new frmUser; });
    RegisterWindow(u"menu_modify"_qs, [] { return new xgmm; });
    RegisterWindow(u"menuImport"_qs, [] { return new sjdr; });
    RegisterWindow(u"menuBackup"_qs, [] { return new sjbf; });
    RegisterWindow(u"menu_history"_qs, [] { return new xgjl; });
}
