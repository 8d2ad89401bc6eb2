// Dates as any text: a date or date-time that is read shows as text that reads back as itself, and
// every day the program can show reads back.
#include "DateText.h"
#include "FuzzCheck.h"

#include <cstring>

namespace {

void CheckDate(const QDate &date)
{
    FUZZ_REQUIRE(date.isValid());
    FUZZ_REQUIRE(ParseDateText(DateText(date)) == date);
}

void CheckDateTime(const QDateTime &dateTime)
{
    // A local time in a daylight-saving gap does not exist, and shows as empty text.
    if (!dateTime.isValid())
        return;
    const QTime time = dateTime.time();
    const QDateTime toTheSecond(dateTime.date(), QTime(time.hour(), time.minute(), time.second()));
    FUZZ_REQUIRE(ParseDateTimeText(DateTimeText(dateTime)) == toTheSecond);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    const std::optional<QDate> date = ParseDateText(text);
    const std::optional<QDateTime> dateTime = ParseDateTimeText(text);
    if (date) {
        CheckDate(*date);
        FUZZ_REQUIRE(dateTime && dateTime->date() == *date && dateTime->time() == QTime(0, 0));
    }
    if (dateTime)
        CheckDateTime(*dateTime);
    // SQLite hands dates back as this text.
    FUZZ_REQUIRE(DateFromVariant(text) == (dateTime ? std::optional(dateTime->date()) : std::nullopt));
    DateTimeFromVariant(FuzzBytes(data, size));

    // Any day of the years 1 to 9999, picked by the input's first bytes.
    if (size >= sizeof(quint32)) {
        quint32 pick = 0;
        std::memcpy(&pick, data, sizeof pick);
        const qint64 first = QDate(1, 1, 1).toJulianDay();
        const qint64 last = QDate(9999, 12, 31).toJulianDay();
        CheckDate(QDate::fromJulianDay(first + qint64(pick) % (last - first + 1)));
    }
    return 0;
}
