#include "Dialogs.h"

#include <QSet>

#include <cstdio>

namespace {

class SilentDialogs final : public Dialogs {
public:
    Button message(const QString &text, Buttons buttons, Icon, const QString &title) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
        // This order decides, not the flag values: Yes|No|Cancel answers Yes, though Cancel is the
        // lower bit.
        for (Button b : {Ok, Yes, No, Cancel})
            if (buttons.testFlag(b))
                return b;
        return Ok;
    }
    QString input(const QString &, const QString &, const QString &, bool) override { return {}; }
    int choose(const QString &text, const QStringList &, const QString &title) override
    {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
        return -1;
    }
    QString saveFileName(const QString &, const QString &proposedPath, const QString &) override
    {
        return proposedPath;
    }
    void beep() override {}
};

SilentDialogs silentDialogs;
// Null selects silentDialogs; an installed object must outlive its use here, since current()
// dereferences it.
Dialogs *installed = nullptr;

} // namespace

Dialogs &Dialogs::current()
{
    return installed ? *installed : silentDialogs;
}

void Dialogs::install(Dialogs *dialogs)
{
    installed = dialogs;
}

void WarnOnce(const QString &problem, const QString &text)
{
    // Keyed by problem alone: the same problem with another text stays unshown, even after
    // install() changes the implementation.
    static QSet<QString> told;
    // Marked before the box shows: work done while it is open may meet the problem again.
    if (told.contains(problem))
        return;
    told.insert(problem);
    ShowMessage(text, Dialogs::Ok, Dialogs::Icon::Exclamation);
}

Dialogs::Button ShowMessage(const QString &text, Dialogs::Buttons buttons, Dialogs::Icon icon,
                            const QString &title)
{
    return Dialogs::current().message(text, buttons, icon, title);
}
