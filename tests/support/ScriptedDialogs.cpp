/*
 * Stands in for the user: each call first records what was asked, then takes the next answer from
 * the queue of its kind, or a fixed default when that is empty. Tests fill the queues beforehand
 * and read the records afterwards.
 */
#include "ScriptedDialogs.h"

#include "ConnectionBoxes.h"

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::install(this);
    // They stay installed: once this is gone they ask the silent Dialogs, as before any was here.
    InstallConnectionBoxes();
}

Dialogs::Button ScriptedDialogs::message(const QString &text, Buttons buttons, Icon icon,
                                         const QString &title)
{
    messages.append({text, buttons, icon, title});
    if (!answers.isEmpty())
        return answers.dequeue();
    // The order of this list decides, not the caller's: a box with Yes and No gets Yes, one with
    // Ok and Cancel gets Ok.
    for (Button b : {Ok, Yes, No, Cancel})
        if (buttons.testFlag(b))
            return b;
    return Ok;
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &prefilled,
                               bool masked)
{
    prompts.append({prompt, title, prefilled, masked});
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

int ScriptedDialogs::choose(const QString &text, const QStringList &offered, const QString &)
{
    choices.append({text, offered});
    return chosen.isEmpty() ? -1 : chosen.dequeue();
}

QString ScriptedDialogs::saveFileName(const QString &title, const QString &proposedPath,
                                      const QString &filter)
{
    saveQuestions.append({title, proposedPath, filter});
    // A queued empty path is returned as it is, a cancel; only an empty queue accepts the
    // proposal.
    return savePaths.isEmpty() ? proposedPath : savePaths.dequeue();
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Message &m : messages)
        texts << m.text;
    return texts;
}

// Drops unused answers along with the records, or a leftover would answer the next test's first
// box.
void ScriptedDialogs::clear()
{
    messages.clear();
    prompts.clear();
    choices.clear();
    saveQuestions.clear();
    beeps = 0;
    answers.clear();
    inputs.clear();
    chosen.clear();
    savePaths.clear();
}
