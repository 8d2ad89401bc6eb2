// One copy of the program's payroll windows, run by a script instead of an operator: for a number of
// rounds it opens the salary, attendance and reward windows offscreen, edits, adds and deletes rows
// through their controls, and writes every save and every message box to a log. The several-copies
// test starts a number of these at once on one catalog.
//
//   edit_driver SETTINGS_FOLDER PROCESS ROUNDS LOG_FILE
#include "AttendanceWindow.h"
#include "BoundLineEdit.h"
#include "EditLog.h"
#include "FieldBoxes.h"
#include "RecordsetGrid.h"
#include "RecordsetModel.h"
#include "RewardWindow.h"
#include "SalaryWindow.h"
#include "ScriptedDialogs.h"
#include "Settings.h"
#include "TestWindows.h"
#include "TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {

// The attendance and reward windows differ, for the script, in their table and two columns.
struct DetailKind {
    QString table;
    QString amountColumn;
    QString item;
};
const DetailKind Attendance{u"员工考勤表"_qs, u"惩罚金额"_qs, u"迟到"_qs};
const DetailKind Rewards{u"员工奖励表"_qs, u"奖励金额"_qs, u"全勤奖"_qs};

const QStringList Months{u"2026-01"_qs, u"2026-02"_qs};

// Box indexes of the two detail windows.
constexpr int RemarkBox = 0;
constexpr int AmountBox = 1;
constexpr int ItemBox = 2;
constexpr int MonthBox = 4;
constexpr int NumberBox = 5;
// And of the salary window.
constexpr int BasicPayBox = 3;
constexpr int PostAllowanceBox = 16;

RecordsetGrid *grid(const QWidget *window)
{
    return ControlOf<RecordsetGrid>(window, u"grdDataGrid"_qs);
}

void press(const QWidget *window, const QString &button)
{
    ControlOf<QPushButton>(window, button)->click();
}

// An add or an edit is under way until the update command succeeds.
bool editing(const QWidget *window)
{
    return !ControlOf<QPushButton>(window, u"cmdUpdate"_qs)->isHidden();
}

// A column of the row the grid shows as current, as it shows it.
QString currentCell(const QWidget *window, const QString &column)
{
    const RecordsetGrid *g = grid(window);
    const QAbstractItemModel *model = g->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == column)
            return model->index(g->currentIndex().row(), c).data().toString();
    qFatal("no column %s", qPrintable(column));
}

bool gridHoldsKey(const QWidget *window, const QString &key)
{
    const QAbstractItemModel *model = grid(window)->model();
    int keyColumn = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == u"ID")
            keyColumn = c;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, keyColumn).data().toString() == key)
            return true;
    return false;
}

class Operator {
public:
    Operator(int process, QFile &log) : m_process(process), m_log(log), m_random(quint32(process) * 7919u) {}

    void runRound(int round)
    {
        m_round = round;
        editSalary();
        editDetails<AttendanceWindow>(Attendance);
        editDetails<RewardWindow>(Rewards);
    }

private:
    // Salary window: one row's basic pay and post allowance, typed and saved together.
    void editSalary()
    {
        QWidget *window = open<SalaryWindow>(u"open gzxx"_qs);
        pickRandomRow(window, u"gzxx"_qs, u"工资表"_qs);
        SaveEntry save = entry(u"工资表"_qs, FieldBox(window, 0)->text(), u"update"_qs);
        press(window, u"cmdEdit"_qs);
        save.changes = {retype(window, BasicPayBox, Stamp::basicPay(m_process, m_round)),
                        retype(window, PostAllowanceBox, Stamp::postAllowance(m_process, m_round))};
        pause();
        update(window, u"gzxx"_qs, save, false);
        writeSave(save);
        close(window, u"close gzxx"_qs);
    }

    // Attendance or reward window: a row added, a row edited and, every other round, a row deleted.
    template <typename Window> void editDetails(const DetailKind &kind)
    {
        const QString name = Window::staticMetaObject.className();
        QWidget *window = open<Window>(u"open "_qs + name);
        addDetail(window, name, kind);
        pause();
        if (grid(window)->model()->rowCount() > 0) {
            pickRandomRow(window, name, kind.table);
            editDetail(window, name, kind);
        }
        pause();
        if ((m_process + m_round) % 2 == 0 && grid(window)->model()->rowCount() > 0) {
            pickRandomRow(window, name, kind.table);
            deleteDetail(window, name, kind);
        }
        close(window, u"close "_qs + name);
    }

    void addDetail(QWidget *window, const QString &name, const DetailKind &kind)
    {
        press(window, u"cmdAdd"_qs);
        noteMessages(name + u" add"_qs);
        auto *names = ControlOf<QComboBox>(window, u"Combo1"_qs);
        const int employee = (m_process + m_round) % std::max(names->count(), 1);
        names->setCurrentIndex(employee);
        emit names->activated(employee);
        noteMessages(name + u" name pick"_qs);
        const QString remark = Stamp::remark(m_process, m_round, u"add"_qs);
        SaveEntry save = entry(kind.table, QString(), u"insert"_qs);
        const BoundLineEdit *number = FieldBox(window, NumberBox);
        save.changes = {{number->dataField(), QString(), number->text()},
                        retype(window, MonthBox, Months.at((m_process * 7 + m_round) % Months.size())),
                        retype(window, ItemBox, kind.item),
                        retype(window, AmountBox, Stamp::detailAmount(remark)),
                        retype(window, RemarkBox, remark)};
        pause();
        // The key is known once the row is stored.
        if (update(window, name, save, true))
            save.key = currentCell(window, u"ID"_qs);
        writeSave(save);
    }

    void editDetail(QWidget *window, const QString &name, const DetailKind &kind)
    {
        const QString remark = Stamp::remark(m_process, m_round, u"edit"_qs);
        SaveEntry save = entry(kind.table, currentCell(window, u"ID"_qs), u"update"_qs);
        press(window, u"cmdEdit"_qs);
        save.changes = {retype(window, AmountBox, Stamp::detailAmount(remark)),
                        retype(window, RemarkBox, remark)};
        pause();
        update(window, name, save, true);
        writeSave(save);
    }

    void deleteDetail(QWidget *window, const QString &name, const DetailKind &kind)
    {
        SaveEntry save = entry(kind.table, currentCell(window, u"ID"_qs), u"delete"_qs);
        press(window, u"cmdDelete"_qs);
        // The recordset lets go of the row only once the table has.
        save.landed = !gridHoldsKey(window, save.key);
        save.refusal = noteMessages(name + u" delete"_qs);
        writeSave(save);
    }

    // The update command; a refused save is given up, as an operator would after reading why: with
    // the cancel command, or by closing the window to see the rows as they now stand. The salary
    // window is closed: its cancel moves to the first row, which saves the calculation's columns of
    // the row cancelled, unseen. Returns whether the save landed.
    bool update(QWidget *window, const QString &name, SaveEntry &save, bool cancelWhenRefused)
    {
        press(window, u"cmdUpdate"_qs);
        save.landed = !editing(window);
        save.refusal = noteMessages(name + u" update"_qs);
        if (!save.landed && cancelWhenRefused) {
            press(window, u"cmdCancel"_qs);
            noteMessages(name + u" cancel"_qs);
        }
        return save.landed;
    }

    // A click on a row of the grid. Leaving a row with a pending change (the salary calculation
    // brings a row it shows into line with its inputs) saves it: that save is logged too.
    void pickRandomRow(QWidget *window, const QString &name, const QString &table)
    {
        RecordsetGrid *g = grid(window);
        const int rows = g->model()->rowCount();
        if (rows == 0)
            return;
        const int row = m_random.bounded(rows);
        const Recordset *rs = g->dataSource();
        const bool pending = rs && rs->isChanged() && g->currentIndex().row() != row;
        SaveEntry moved = entry(table, pending ? currentCell(window, u"ID"_qs) : QString(), u"move"_qs);
        const QModelIndex index = g->model()->index(row, 0);
        g->scrollTo(index);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(index).center());
        moved.refusal = noteMessages(name + u" pick row"_qs);
        if (pending) {
            moved.landed = g->currentIndex().row() == row;
            writeSave(moved);
        }
    }

    // Replaces a box's text as a user does, and reports what it showed before.
    CellChange retype(QWidget *window, int index, const QString &text)
    {
        BoundLineEdit *target = FieldBox(window, index);
        CellChange change{target->dataField(), target->text(), text};
        target->setFocus(Qt::OtherFocusReason);
        target->selectAll();
        TypeText(target, text);
        // Leaving the box hands the text to the row.
        target->commit();
        noteMessages(window->objectName() + u" type "_qs + change.column);
        return change;
    }

    template <typename Window> QWidget *open(const QString &moment)
    {
        QWidget *window = Shown(new Window);
        noteMessages(moment);
        pause();
        return window;
    }

    // With the close command, or with the window's close box while an edit is under way.
    void close(QWidget *window, const QString &moment)
    {
        if (editing(window))
            window->close();
        else
            press(window, u"cmdClose"_qs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        noteMessages(moment);
        pause();
    }

    // A short wait, so that the copies' steps interleave without one copy's locks ruling the rest.
    void pause()
    {
        QThread::msleep(m_random.bounded(2, 30));
        QCoreApplication::processEvents();
    }

    SaveEntry entry(const QString &table, const QString &key, const QString &operation) const
    {
        SaveEntry save;
        save.process = m_process;
        save.round = m_round;
        save.table = table;
        save.key = key;
        save.operation = operation;
        return save;
    }

    // Logs the boxes shown since the last call; returns their texts.
    QString noteMessages(const QString &moment)
    {
        QStringList texts;
        for (; m_seen < m_dialogs.messages.size(); ++m_seen) {
            texts << m_dialogs.messages[m_seen].text;
            write(FormatMessage({m_process, m_round, moment, texts.last()}));
        }
        return texts.join(u" / "_qs);
    }

    void writeSave(const SaveEntry &save) { write(FormatSave(save)); }

    void write(const QString &line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    const int m_process;
    QFile &m_log;
    QRandomGenerator m_random;
    ScriptedDialogs m_dialogs; // every box answered with OK, and kept
    qsizetype m_seen = 0;
    int m_round = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int process = args.value(2).toInt();
    const int rounds = args.value(3).toInt();
    if (args.size() != 5 || process <= 0 || rounds <= 0 || rounds > Stamp::MaxRounds) {
        std::fprintf(stderr,
                     "usage: edit_driver SETTINGS_FOLDER PROCESS ROUNDS LOG_FILE (1 <= ROUNDS <= %d)\n",
                     Stamp::MaxRounds);
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    SetAppFolder(args[1]);
    QFile log(args[4]);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[4]));
        return 2;
    }
    Operator op(process, log);
    for (int round = 1; round <= rounds; ++round)
        op.runRound(round);
    log.write(FormatDone(process, rounds).toUtf8() + '\n');
    return 0;
}
