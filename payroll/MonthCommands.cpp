/*
 * Runs the commands on a whole salary month: making its records from another month's, closing or
 * reopening it, and recalculating it. Each prompts through askMonth and stops at an empty answer.
 * Making and recalculating read the connection parameters first, then work on a connection of
 * their own inside RunLongWork and InSalaryWrite; the work fills locals captured by reference,
 * which are read once the outcome shows neither a cancel nor an error. Closing and reopening run
 * directly, without RunLongWork.
 */
#include "MonthCommands.h"

#include "DbError.h"
#include "Dialogs.h"
#include "LongWork.h"
#include "MonthClosings.h"
#include "PayRecalculation.h"
#include "PayRules.h"
#include "RollUp.h"
#include "SalaryMonths.h"

namespace {

const QString NewMonthTitle = QStringLiteral("新建月份");

// The month `months` away, across year ends: 2026-01 with -1 gives 2025-12. A month that does not
// parse gives an empty string, so the prompt using it starts blank.
QString monthBeside(const QString &month, int months)
{
    const std::optional<QDate> date = SalaryMonthDate(month);
    return date ? SalaryMonthKey(date->addMonths(months)) : QString();
}

// A month typed into a prompt: empty after a cancel, refused (and empty) when not yyyy-MM.
QString askMonth(const QString &prompt, const QString &title, const QString &prefilled)
{
    const QString month = Dialogs::current().input(prompt, title, prefilled, false).trimmed();
    if (!month.isEmpty() && !IsSalaryMonth(month)) {
        ShowMessage(MonthFormRefusal(), Dialogs::Ok, Dialogs::Icon::Exclamation);
        return {};
    }
    return month;
}

// "、"-joined, the first fifty of a long list.
QString listed(const QStringList &employees)
{
    constexpr qsizetype Shown = 50;
    QString text = employees.mid(0, Shown).join(u"、"_qs);
    // The count is of the whole list, not of the names left out: 60 names give the first fifty and
    // then 等 60 人.
    if (employees.size() > Shown)
        text += u" 等 %1 人"_qs.arg(employees.size());
    return text;
}

} // namespace

bool NewMonth(const QString &latest)
{
    const QString target =
        askMonth(u"新建哪个月份的工资（yyyy-MM）？"_qs, NewMonthTitle, monthBeside(latest, 1));
    if (target.isEmpty())
        return false;
    // The source suggested is the month before the target just typed, not `latest`: a target of
    // 2026-05 suggests 2026-04.
    const QString source =
        askMonth(u"从哪个月份的工资记录复制（yyyy-MM）？"_qs, NewMonthTitle, monthBeside(target, -1));
    if (source.isEmpty())
        return false;
    if (source == target) {
        ShowMessage(u"复制的月份不能是要新建的月份。"_qs, Dialogs::Ok, Dialogs::Icon::Exclamation);
        return false;
    }
    ConnectionParams params;
    try {
        // Asked before the long work, so that a closed target is refused without starting it; an
        // error about a closed month during the work is recognised by RefusalOf below.
        if (MonthClosings::closed().contains(target)) {
            ShowMessage(MonthClosings::Refusal(target), Dialogs::Ok, Dialogs::Icon::Exclamation);
            return false;
        }
        params = ProgramConnectionParams();
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return false;
    }
    SalaryRecords::NewMonth made;
    const LongWorkOutcome outcome =
        RunLongWork(u"正在新建 %1 的工资记录……"_qs.arg(target), [&](const auto &progress) {
            const ConnectionPtr connection = OpenPrivateConnection(params);
            InSalaryWrite(connection, [&] {
                made = SalaryRecords::createMonth(connection, source, target, progress);
                PayRecalculation(connection).records(made.created);
            });
        });
    if (outcome.cancelled) {
        ShowMessage(u"新建月份已取消，没有建立任何工资记录。"_qs);
        return false;
    }
    if (!outcome.error.isEmpty()) {
        // An empty refusal means the error was not about a closed month, and its own text is shown
        // instead.
        const QString refusal = MonthClosings::RefusalOf(outcome.error, target);
        ShowMessage(refusal.isEmpty() ? outcome.error : refusal);
        return false;
    }
    QString text = u"已新建 %1 的工资记录 %2 条。"_qs.arg(target).arg(made.created.size());
    if (!made.alreadyThere.isEmpty())
        text += u"\n以下员工在 %1 已有工资记录，没有复制：%2"_qs.arg(target, listed(made.alreadyThere));
    if (!made.notEmployed.isEmpty())
        text += u"\n以下员工编号已不在员工基本信息表中，没有复制：%1"_qs.arg(listed(made.notEmployed));
    ShowMessage(text);
    // When every employee was skipped, the message still lists them, but the result is false
    // because no record was made.
    return !made.created.isEmpty();
}

bool CloseOrReopenMonth(const QString &suggested)
{
    const QString month = askMonth(u"结账或重新开账的月份（yyyy-MM）："_qs, u"结账"_qs, suggested);
    if (month.isEmpty())
        return false;
    try {
        if (!MonthClosings::closed().contains(month)) {
            if (ShowMessage(
                    u"结账后，%1 的工资、考勤和奖励记录都不能再添加、修改或删除。现在结账吗？"_qs.arg(month),
                    Dialogs::Yes | Dialogs::No, Dialogs::Icon::Question) != Dialogs::Yes)
                return false;
            // The month closes with the totals of every penalty and reward entered for it.
            RunRollUp(PenaltyRollUp());
            RunRollUp(RewardRollUp());
            // Closing comes last: a DbError thrown by either roll-up goes to the catch below and
            // the month stays open.
            MonthClosings::close(month);
            ShowMessage(u"%1 已结账。"_qs.arg(month));
            return true;
        }
        const QString reason =
            Dialogs::current()
                .input(u"%1 已结账。重新开账的原因："_qs.arg(month), u"重新开账"_qs, {}, false)
                .trimmed();
        if (reason.isEmpty())
            return false;
        MonthClosings::reopen(month, reason);
        ShowMessage(u"%1 已重新开账。"_qs.arg(month));
        return true;
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return false;
    }
}

std::optional<QList<qint64>> RecalculateMonth(const QString &suggested)
{
    const QString month = askMonth(u"核算哪个月份的工资（yyyy-MM）？"_qs, u"核算本月"_qs, suggested);
    if (month.isEmpty())
        return std::nullopt;
    ConnectionParams params;
    try {
        params = ProgramConnectionParams();
    } catch (const DbError &error) {
        ShowMessage(error.description());
        return std::nullopt;
    }
    QList<qint64> changed;
    QList<PayRecalculation::NotCalculated> notCalculated;
    const LongWorkOutcome outcome =
        RunLongWork(u"正在核算 %1 的工资……"_qs.arg(month), [&](const auto &progress) {
            const ConnectionPtr connection = OpenPrivateConnection(params);
            InSalaryWrite(connection, [&] {
                // Totals come first, so that the recalculation works from the updated records; it
                // uses the same connection and the same write.
                changed = RollUpMonth(connection, month);
                PayRecalculation::MonthResult result = PayRecalculation(connection).month(month, progress);
                changed << result.changed;
                notCalculated = std::move(result.notCalculated);
            });
        });
    if (outcome.cancelled) {
        ShowMessage(u"核算已取消，工资记录没有改动。"_qs);
        return std::nullopt;
    }
    if (!outcome.error.isEmpty()) {
        ShowMessage(outcome.error);
        return std::nullopt;
    }
    // A record changed by both the roll-up and the recalculation is in the list twice. std::unique
    // drops only neighbours, hence the sort: 7, 3, 7 becomes 3, 7 and counts as two records.
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    QString text = u"%1 的工资已核算，%2 条记录有改动。"_qs.arg(month).arg(changed.size());
    if (!notCalculated.isEmpty()) {
        QStringList records;
        for (const PayRecalculation::NotCalculated &record : std::as_const(notCalculated))
            records << u"%1（%2）"_qs.arg(record.employee, record.missing.join(u"、"_qs));
        text += u"\n%1 条记录缺少输入，没有核算，计算结果已清空：%2"_qs.arg(notCalculated.size())
                    .arg(listed(records));
    }
    // An empty `changed` is a result too: the run finished and no record differed, unlike nullopt.
    ShowMessage(text);
    return changed;
}
