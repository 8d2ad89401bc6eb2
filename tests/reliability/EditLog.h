#pragma once

// The log that one edit driver writes and the several-copies test reads back: a line per save and
// per message box, fields separated by tabs, UTF-8. It also fixes the values each copy types, so that
// a value found in the catalog tells which copy wrote it and in which round.

#include "Amount.h"

#include <QList>
#include <QString>
#include <optional>

// One column a save wrote: its text as the window showed it before, and the text typed.
struct CellChange {
    QString column;
    QString from;
    QString to;
};

// One save: an update command (op "update", or "insert" after an add), a delete command ("delete"),
// or a row left with a pending change, which the recordset saves on the move ("move"; it writes
// only what the salary calculation brought into line, so it carries no changes).
struct SaveEntry {
    int process = 0;
    int round = 0;
    QString table;
    QString key; // the row's ID; empty for an insert that was refused
    QString operation;
    QList<CellChange> changes;
    bool landed = false;
    QString refusal; // the message texts shown, when refused
};

// A message box shown at some moment of a round, whether or not a save was refused with it.
struct MessageEntry {
    int process = 0;
    int round = 0;
    QString moment;
    QString text;
};

QString FormatSave(const SaveEntry &save);
QString FormatMessage(const MessageEntry &message);
QString FormatDone(int process, int rounds);

struct EditLog {
    QList<SaveEntry> saves;
    QList<MessageEntry> messages;
    bool complete = false; // the driver wrote its last line
};
// An unreadable file or line gives an incomplete log.
EditLog ReadEditLog(const QString &path);

// The values a copy types. Rounds are numbered from 1 and stay below 100, so that a stamp tells
// process and round apart.
namespace Stamp {
constexpr int MaxRounds = 99;
QString basicPay(int process, int round);      // 基本工资: 3000 + process × 100 + round
QString postAllowance(int process, int round); // 职务津贴: 500 + process × 100 + round
// The process and round a salary input was typed by; nullopt for a value no copy types.
std::optional<std::pair<int, int>> ofBasicPay(const Amount &value);
std::optional<std::pair<int, int>> ofPostAllowance(const Amount &value);

// A detail record added or edited: its remark names the copy, the round and the command, and its
// amount follows from them, so a row whose two columns disagree was half written.
QString remark(int process, int round, const QString &command); // "p3 r7 add"
QString detailAmount(const QString &remark);                    // empty for a remark no copy writes
} // namespace Stamp
