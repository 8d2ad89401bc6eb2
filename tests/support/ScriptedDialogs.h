#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

// Records every box, prompt and beep, and answers from scripted queues, so that no test ever
// blocks on a modal box. A box without a scripted answer gets its first button; a prompt without
// one gets empty text (as Cancel would).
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

    ScriptedDialogs() { Dialogs::install(this); }
    ~ScriptedDialogs() override { Dialogs::install(nullptr); }

    Button message(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &prefilled, bool masked) override;
    void beep() override { ++beeps; }

    QList<Message> messages;
    QList<Prompt> prompts;
    int beeps = 0;
    QQueue<Button> answers;
    QQueue<QString> inputs;

    QStringList messageTexts() const;
    void clear();
};
