#include "Program.h"

#include "ConnectionBoxes.h"
#include "FirstStart.h"
#include "ProgressBoxes.h"
#include "QtDialogs.h"
#include "SessionWindows.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QIcon ProgramIcon()
{
#ifdef Q_OS_WIN
    // Windows' Qt draws no SVG: the sizes rendered when the program was built.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 256})
        icon.addFile(u":/karvelin/karvelin-%1.png"_qs.arg(size), QSize(size, size));
    return icon;
#else
    return QIcon(u":/karvelin/karvelin.svg"_qs);
#endif
}

} // namespace

void SetUpDesktop()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The resources of a static library register only when asked to.
    Q_INIT_RESOURCE(program);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Without the translations (qt6-translations-l10n) Qt's buttons keep their English texts.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(chinese, u"qtbase"_qs, u"_"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    QApplication::setWindowIcon(ProgramIcon());
    // Ties the windows to the desktop entry, whose icon the desktop shows for them.
    QGuiApplication::setDesktopFileName(u"karvelin"_qs);
}

LoginWindow *StartProgram()
{
    SetUpDesktop();
    static QtDialogs dialogs;
    Dialogs::install(&dialogs);
    InstallConnectionBoxes();
    InstallQtProgressBoxes();
    RegisterProgramWindows();
    if (OfferCatalogAtFirstStart() == FirstStartOutcome::Quit)
        return nullptr;
    return ShowLoginWindow();
}
