#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

inline const QString AppTitle = QStringLiteral("Karvelin");

// How the data layer and the windows report and ask: message boxes, input prompts and the beep.
// The program installs the QMessageBox/QInputDialog implementation; tests install a scripted one.
class Dialogs {
public:
    enum class Icon { None, Information, Question, Exclamation, Critical };
    enum Button { NoButton = 0x0, Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Dialogs() = default;

    // A modal message box; returns the button that dismissed it.
    virtual Button message(const QString &text, Buttons buttons, Icon icon, const QString &title) = 0;
    // A modal one-line prompt with OK and Cancel; Cancel or closing the box yields empty text.
    virtual QString input(const QString &prompt, const QString &title, const QString &prefilled,
                          bool masked) = 0;
    // A modal "save as" dialog that proposes `proposedPath` and lists the files of `filter` ("Excel
    // 工作簿 (*.xlsx)"); a name typed without a suffix gets the proposed one's, and replacing a file
    // is asked first. Returns the chosen path, or empty text when the user cancels.
    // A modal box that offers `choices` as buttons, with Cancel; returns the index of the one chosen,
    // or -1 for Cancel or closing the box.
    virtual int choose(const QString &text, const QStringList &choices, const QString &title) = 0;
    virtual QString saveFileName(const QString &title, const QString &proposedPath,
                                 const QString &filter) = 0;
    virtual void beep() = 0;

    // The implementation in force. Before any is installed, a silent one that prints messages to
    // standard error, answers every box with its first button, every prompt with empty text and
    // every choice with Cancel, and saves where it is proposed.
    static Dialogs &current();
    // Not owned; pass nullptr to go back to the silent one.
    static void install(Dialogs *dialogs);
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Buttons)

// The common case: an information box with OK, no icon and the application title.
Dialogs::Button ShowMessage(const QString &text, Dialogs::Buttons buttons = Dialogs::Ok,
                            Dialogs::Icon icon = Dialogs::Icon::None, const QString &title = AppTitle);

// A warning with OK about a lasting problem that every later call would meet again (a settings file
// that cannot be read): shown the first time the program meets it, then never again while it runs.
// `problem` names the problem and its file.
void WarnOnce(const QString &problem, const QString &text);
