#include "Program.h"

#include "AttendanceWindow.h"
#include "BackupRestore.h"
#include "BankListWindow.h"
#include "ChangeHistoryWindow.h"
#include "ChangePassword.h"
#include "DataImport.h"
#include "DepartmentTree.h"
#include "EmployeeList.h"
#include "MonthlySummaryWindow.h"
#include "PayRulesWindow.h"
#include "PayslipWindow.h"
#include "RewardWindow.h"
#include "SalarySearch.h"
#include "SalaryWindow.h"
#include "UserAdministration.h"
#include "WindowRegistry.h"

// The one list of the windows the menus open: each window adds its line here, as
// RegisterWindow(u"menu entry"_qs, [] { return new TheWindow; }); and "部门管理" (m1(0)) gets the
// department window. An entry without a line opens nothing.
void RegisterProgramWindows()
{
    RegisterWindow(u"m1(0)"_qs, [] { return new DepartmentTree; });
    RegisterWindow(u"menu_info"_qs, [] { return new EmployeeList; });
    RegisterWindow(u"menuAddpay"_qs, [] { return new SalaryWindow; });
    RegisterWindow(u"menuInquirepay"_qs, [] { return new SalarySearch; });
    RegisterWindow(u"menuPayslip"_qs, [] { return new PayslipWindow; });
    RegisterWindow(u"menuSummary"_qs, [] { return new MonthlySummaryWindow; });
    RegisterWindow(u"menuBankList"_qs, [] { return new BankListWindow; });
    RegisterWindow(u"menu_jl"_qs, [] { return new RewardWindow; });
    RegisterWindow(u"menu_cf"_qs, [] { return new AttendanceWindow; });
    RegisterWindow(u"menuPayRules"_qs, [] { return new PayRulesWindow; });
    RegisterWindow(u"menu_jia"_qs, [] { return new UserAdministration; });
    RegisterWindow(u"menu_modify"_qs, [] { return new ChangePassword; });
    RegisterWindow(u"menuImport"_qs, [] { return new DataImport; });
    RegisterWindow(u"menuBackup"_qs, [] { return new BackupRestore; });
    RegisterWindow(u"menu_history"_qs, [] { return new ChangeHistoryWindow; });
}
