/*
 * Turns each save, each message box and the end of a driver's run into one tab-separated line, and
 * reads such lines back into an EditLog. The first field names the kind of line and fixes its
 * number of fields, so the Format functions and ReadEditLog must change together. The Stamp
 * functions build the typed salary values from process and round, and ofStamp takes them apart
 * again; detailAmount needs only the remark.
 */
#include "EditLog.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QChar Tab = u'\t';
const QString Landed = QStringLiteral("landed");
const QString Refused = QStringLiteral("refused: ");

// Message texts may span lines; the log keeps one line per entry.
QString oneLine(const QString &text)
{
    // A tab inside a text would add a field and make ReadEditLog reject the line, so it becomes a
    // space too.
    return QString(text).replace(u'\n', u' ').replace(u'\r', u' ').replace(Tab, u' ');
}

// "column=from>to|column=from>to": no value a copy types holds '|', '=' or '>'.
QString formatChanges(const QList<CellChange> &changes)
{
    QStringList parts;
    for (const CellChange &c : changes)
        parts << c.column + u'=' + c.from + u'>' + c.to;
    return parts.join(u'|');
}

// An empty text gives an empty list, which is what formatChanges writes for a save without
// changes; nullopt means that a part lacks its '=' or a '>' after it.
std::optional<QList<CellChange>> parseChanges(const QString &text)
{
    QList<CellChange> changes;
    for (const QString &part : text.split(u'|', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        const qsizetype arrow = part.indexOf(u'>', equals + 1);
        if (equals < 0 || arrow < 0)
            return std::nullopt;
        changes.append({part.left(equals), part.mid(equals + 1, arrow - equals - 1), part.mid(arrow + 1)});
    }
    return changes;
}

// Undoes base + process × 100 + round: with base 3000, 3307 leaves 307, so process 3 and round 7.
// Fractions, values not above the base and a remainder of 0, as in 3300, give nullopt, because
// rounds start at 1.
std::optional<std::pair<int, int>> ofStamp(const Amount &value, int base)
{
    const Amount offset = value - Amount::fromInt(base);
    if (offset.units() % Amount::UnitsPerWhole != 0 || offset.units() <= 0)
        return std::nullopt;
    const qint64 whole = offset.units() / Amount::UnitsPerWhole;
    if (whole % 100 == 0)
        return std::nullopt;
    return std::pair{int(whole / 100), int(whole % 100)};
}

} // namespace

QString FormatSave(const SaveEntry &s)
{
    return QStringList{u"save"_qs,
                       QString::number(s.process),
                       QString::number(s.round),
                       s.table,
                       s.key,
                       s.operation,
                       formatChanges(s.changes),
                       s.landed ? Landed : Refused + oneLine(s.refusal)}
        .join(Tab);
}

QString FormatMessage(const MessageEntry &m)
{
    return QStringList{u"message"_qs, QString::number(m.process), QString::number(m.round), m.moment,
                       oneLine(m.text)}
        .join(Tab);
}

QString FormatDone(int process, int rounds)
{
    return QStringList{u"done"_qs, QString::number(process), QString::number(rounds)}.join(Tab);
}

EditLog ReadEditLog(const QString &path)
{
    EditLog log;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return log;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        // The split keeps empty fields, so a save without a key or changes still counts eight.
        const QStringList f = line.split(Tab);
        if (f.value(0) == u"save" && f.size() == 8) {
            const std::optional<QList<CellChange>> changes = parseChanges(f[6]);
            if (!changes || !(f[7] == Landed || f[7].startsWith(Refused)))
                return {};
            log.saves.append({f[1].toInt(), f[2].toInt(), f[3], f[4], f[5], *changes, f[7] == Landed,
                              f[7] == Landed ? QString() : f[7].mid(Refused.size())});
        } else if (f.value(0) == u"message" && f.size() == 5) {
            log.messages.append({f[1].toInt(), f[2].toInt(), f[3], f[4]});
        } else if (f.value(0) == u"done" && f.size() == 3) {
            log.complete = true;
        } else {
            // One line of another shape also drops the entries read before it, and complete is
            // false in the result.
            return {};
        }
    }
    return log;
}

namespace Stamp {

QString basicPay(int process, int round)
{
    return QString::number(3000 + process * 100 + round);
}

QString postAllowance(int process, int round)
{
    return QString::number(500 + process * 100 + round);
}

std::optional<std::pair<int, int>> ofBasicPay(const Amount &value)
{
    return ofStamp(value, 3000);
}

std::optional<std::pair<int, int>> ofPostAllowance(const Amount &value)
{
    return ofStamp(value, 500);
}

QString remark(int process, int round, const QString &command)
{
    return u"p%1 r%2 %3"_qs.arg(process).arg(round).arg(command);
}

QString detailAmount(const QString &remark)
{
    static const QRegularExpression shape(QStringLiteral(R"(^p(\d+) r(\d+) (add|edit)$)"));
    const QRegularExpressionMatch m = shape.match(remark);
    if (!m.hasMatch())
        return {};
    // An edit's amount lies above every amount an add types.
    const int whole = m.captured(1).toInt() + (m.captured(3) == u"edit"_qs ? 50 : 0);
    // Padding to two digits keeps rounds apart: round 7 gives .07, not the .7 that would equal
    // round 70. "p3 r7 add" thus gives 3.07 and "p3 r7 edit" 53.07.
    return u"%1.%2"_qs.arg(whole).arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'));
}

} // namespace Stamp
