#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Records every box, prompt, save dialog and beep, and answers from scripted queues, so that no
// test ever blocks on a modal box. A box without a scripted answer gets its first button; a prompt
// without one gets empty text (as Cancel would), and so does a choice (-1); a save dialog without
// one saves where it proposes.
// The connection's prompts and box come here too, as in the program.
class ScriptedDialogs final : public Dialogs {
public:
    struct Message {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
    };
    struct Prompt {
        QString prompt;
        QString title;
        QString prefilled;
        bool masked;
    };
    struct Choice {
        QString text;
        QStringList choices;
    };
    struct SaveQuestion {
        QString title;
        QString proposedPath;
        QString filter;
    };

    // Also installs the program's connection boxes, which then ask through this.
    ScriptedDialogs();
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    Button message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &prefilled,
                  bool masked) override;
    int choose(const QString &text, const QStringList &choices, const QString &title) override;
    QString saveFileName(const QString &title, const QString &proposedPath, const QString &filter) override;
    void beep() override { ++beeps; }

    QList<Message> messages;
    QList<Prompt> prompts;
    QList<Choice> choices;
    QList<SaveQuestion> saveQuestions;
    int beeps = 0;
    QQueue<Button> answers;
    QQueue<QString> inputs;
    QQueue<int> chosen; // -1 cancels; a choice without one is cancelled
    QQueue<QString> savePaths; // an empty one cancels

    QStringList messageTexts() const;
    void clear();
};
