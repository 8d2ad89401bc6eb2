#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
// Windows holds an administrator to a file's read-only attribute as it holds any user: there is
// nothing to give up.
class PermissionBitsBindRoot {
public:
    PermissionBitsBindRoot() = default;
    PermissionBitsBindRoot(const PermissionBitsBindRoot &) = delete;
    PermissionBitsBindRoot &operator=(const PermissionBitsBindRoot &) = delete;
};
#else
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Root reads and writes whatever the permission bits say: without CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH in its effective set, this thread meets them as any user does. The
// capabilities stay permitted, so they come back at the end; for a user other than root nothing
// changes. The database and settings code runs on this thread, the test's only one.
class PermissionBitsBindRoot {
public:
    PermissionBitsBindRoot() { setEffective(false); }
    ~PermissionBitsBindRoot() { setEffective(true); }
    PermissionBitsBindRoot(const PermissionBitsBindRoot &) = delete;
    PermissionBitsBindRoot &operator=(const PermissionBitsBindRoot &) = delete;

private:
    static void setEffective(bool on)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct sets[2]{};
        if (syscall(SYS_capget, &header, sets) != 0)
            return;
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
            __user_cap_data_struct &set = sets[capability / 32];
            const quint32 bit = 1u << (capability % 32);
            set.effective = on ? set.effective | (set.permitted & bit) : set.effective & ~bit;
        }
        syscall(SYS_capset, &header, sets);
    }
};
#endif
