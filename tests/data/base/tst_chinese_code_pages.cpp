/*
 * Runs the program's GB18030 and GBK converters over fixed tables of text and bytes, then over
 * large sweeps of characters and byte sequences that are checked against ICU. The tables run
 * everywhere, while init() skips the sweeps where Qt has no ICU converter. Both sides of a check
 * are first turned into hex text, so a failure shows the exact bytes or UTF-16 units, and a
 * missing encoding stays distinct from an empty one. Decoding is judged on two results, the text
 * and the validity flag, because bad bytes still give text.
 */
#include "ChineseCodePages.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <optional>

// The program's GB18030 and GBK converters, compared with Qt's ICU converters where this Qt has them
// (which the tables were made from), and with a few codes known by heart everywhere else.

namespace {

// Built from raw UTF-16 units so that a test can hold a lone surrogate, which a string literal
// can't. The cast works because QChar is a single 16-bit unit, and QString copies the units before
// the list goes away.
QString text(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(std::data(units)), qsizetype(units.size()));
}

// Above U+FFFF the result is two units: 0x10000 becomes D800 DC00.
QString character(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

// No value gives "none" and an empty array gives empty text, so a refused encoding can't pass for
// the encoding of an empty text.
QString hex(const std::optional<QByteArray> &bytes)
{
    return bytes ? QString::fromLatin1(bytes->toHex(' ')) : u"none"_qs;
}

// Lists the UTF-16 units in hex, which keeps lone surrogates and look-alike characters apart in a
// failure message.
QString units(const QString &text)
{
    QStringList list;
    for (const QChar c : text)
        list += QString::number(c.unicode(), 16);
    return list.join(u' ');
}

// The converter is looked up by name, and GB18030 is not among Qt's built-in encodings, so a valid
// one means ICU is there.
bool haveIcu()
{
    return QStringDecoder("GB18030").isValid();
}

// A new converter each time: Qt's ICU converters keep an error once they have had one.
QByteArray icuEncoded(const char *codec, QStringView text, bool &valid)
{
    QStringEncoder encoder(codec, QStringConverter::Flag::Stateless);
    // encode() returns a lazy object and the work is done when it becomes a QByteArray. With auto
    // here, hasError() would be asked before anything was converted.
    const QByteArray bytes = encoder.encode(text);
    valid = !encoder.hasError();
    return bytes;
}

// Turns an encoding error into no value, the form in which ToGbk() reports a text it can't encode.
std::optional<QByteArray> icuEncoded(const char *codec, QStringView text)
{
    bool valid = false;
    const QByteArray bytes = icuEncoded(codec, text, valid);
    return valid ? std::optional(bytes) : std::nullopt;
}

QString icuDecoded(QByteArrayView bytes, bool &valid)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    // As in encoding, naming the type QString runs the conversion before the error is read.
    const QString text = decoder.decode(bytes);
    valid = !decoder.hasError();
    return text;
}

// `text` both ways as ICU has it: GB18030 bytes, read back, and GBK bytes.
void compareWithIcu(const QString &text)
{
    const std::optional<QByteArray> bytes = icuEncoded("GB18030", text);
    // Has to come before the dereference below. It also means callers may only pass text that
    // GB18030 can encode, so no lone surrogates.
    QVERIFY2(bytes, qPrintable(units(text)));
    QCOMPARE(hex(ToGb18030(text)), hex(bytes));
    // Starts as false so that the decoder itself has to report success.
    bool valid = false;
    QCOMPARE(units(FromGb18030(*bytes, &valid)), units(text));
    QVERIFY2(valid, qPrintable(hex(bytes)));
    // Many characters have no GBK code. Then both sides read "none", and agreeing on that counts
    // as a pass.
    QCOMPARE(hex(ToGbk(text)), hex(icuEncoded("GBK", text)));
}

// Compares text and validity in one step so that the message can show the bytes with both results.
// The message is built only on a mismatch, which matters over the many thousand calls of the
// sweeps.
void compareDecodingWithIcu(const QByteArray &bytes)
{
    bool valid = true, icuValid = false;
    const QString decoded = FromGb18030(bytes, &valid);
    const QString icu = icuDecoded(bytes, icuValid);
    if (decoded != icu || valid != icuValid)
        QFAIL(qPrintable(u"%1: %2 (%3), ICU %4 (%5)"_qs.arg(hex(bytes), units(decoded))
                             .arg(valid)
                             .arg(units(icu))
                             .arg(icuValid)));
}

} // namespace

class TestChineseCodePages : public QObject {
    Q_OBJECT

private slots:
    void init();
    void knownCodes_data();
    void knownCodes();
    void knownGbk_data();
    void knownGbk();
    void badBytes_data();
    void badBytes();
    void loneSurrogates_data();
    void loneSurrogates();
    void mixedTextRoundTrips_data();
    void mixedTextRoundTrips();
    void everyBmpCharacterAsIcu();
    void supplementaryCharactersAsIcu();
    void allCharactersInOneTextAsIcu();
    void everyBytePairAsIcu();
    void fourByteRangesAsIcu();
};

void TestChineseCodePages::init()
{
    // The ending of the function's name decides: a new test that can't do without ICU must end in
    // AsIcu. Tests that also have fixed expectations ask haveIcu() themselves, so their own part
    // still runs.
    if (QByteArrayView(QTest::currentTestFunction()).endsWith("AsIcu") && !haveIcu())
        QSKIP("this Qt has no ICU converters to compare with");
}

void TestChineseCodePages::knownCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << u"Name,1234.50\r\n"_qs << QByteArray("Name,1234.50\r\n");
    QTest::newRow("中文") << u"中文"_qs << QByteArray::fromHex("D6D0CEC4");
    QTest::newRow("first two-byte code") << u"丂"_qs << QByteArray::fromHex("8140");
    // 0x80 is valid as a trail byte, although badBytes() shows it refused where a character
    // starts.
    QTest::newRow("trail byte 0x80") << u"亐"_qs << QByteArray::fromHex("8180");
    QTest::newRow("euro") << u"€"_qs << QByteArray::fromHex("A2E3");
    QTest::newRow("ideographic space") << u"\u3000"_qs << QByteArray::fromHex("A1A1");
    QTest::newRow("ḿ has a two-byte code") << u"ḿ"_qs << QByteArray::fromHex("A8BC");
    QTest::newRow("U+E7C7 took its four-byte code") << u"\uE7C7"_qs << QByteArray::fromHex("8135F437");
    QTest::newRow("U+0080 first four-byte code") << u"\u0080"_qs << QByteArray::fromHex("81308130");
    QTest::newRow("U+FFFD") << u"\uFFFD"_qs << QByteArray::fromHex("8431A437");
    QTest::newRow("U+FFFF last of the BMP") << u"\uFFFF"_qs << QByteArray::fromHex("8431A439");
    // Four-byte codes count up with the last byte fastest: ten values of the fourth byte, 126 of
    // the third, ten of the second. 90 30 81 30 is thus number 15 * 12600 = 189000, where U+10000
    // starts.
    QTest::newRow("U+10000") << character(0x10000) << QByteArray::fromHex("90308130");
    // Number 98 * 12600 + 2 * 1260 + 25 * 10 + 5 = 1237575, less 189000, is 0xFFFFF, the last
    // offset above U+10000.
    QTest::newRow("U+10FFFF") << character(0x10FFFF) << QByteArray::fromHex("E3329A35");
    // Codes of two, one, four and two bytes in a row, so a converter that takes the wrong length
    // at one of them garbles the rest.
    QTest::newRow("mixed") << (u"张三 A"_qs + character(0x20000) + u"€"_qs)
                           << QByteArray::fromHex("D5C5C8FD2041"
                                                  "95328236"
                                                  "A2E3");
}

void TestChineseCodePages::knownCodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(hex(ToGb18030(text)), hex(bytes));
    bool valid = false;
    QCOMPARE(units(FromGb18030(bytes, &valid)), units(text));
    QVERIFY(valid);
}

void TestChineseCodePages::knownGbk_data()
{
    // The expected side is in the form hex() gives, so that one column can hold bytes as well as
    // "none".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gbk");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("中文") << u"A中文"_qs << u"41 d6 d0 ce c4"_qs;
    QTest::newRow("euro is 0x80") << u"€"_qs << u"80"_qs;
    // The same two bytes mean ḿ in GB18030, so the GBK table can't simply be the two-byte part of
    // the other.
    QTest::newRow("U+E7C7 at A8BC") << u"\uE7C7"_qs << u"a8 bc"_qs;
    QTest::newRow("U+F8F5 is 0xFF") << u"\uF8F5"_qs << u"ff"_qs;
    // One character without a code refuses the whole text, even though the A before it has one.
    QTest::newRow("ḿ has none") << u"Aḿ"_qs << u"none"_qs;
    QTest::newRow("U+0080 has none") << u"\u0080"_qs << u"none"_qs;
    QTest::newRow("beyond the BMP none") << character(0x20000) << u"none"_qs;
    QTest::newRow("lone surrogate none") << text({u'A', 0xD800}) << u"none"_qs;
}

void TestChineseCodePages::knownGbk()
{
    QFETCH(QString, text);
    QFETCH(QString, gbk);
    QCOMPARE(hex(ToGbk(text)), gbk);
}

void TestChineseCodePages::badBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Each sequence that can't be decoded gives one U+FFFD, and the rows fix how many bytes it
    // swallows.
    const QString bad = u"\uFFFD"_qs;
    const auto row = [](const char *name, const char *bytes, const QString &text) {
        QTest::newRow(name) << QByteArray::fromHex(bytes) << text;
    };
    row("0x80", "41 80 42", u"A"_qs + bad + u"B"_qs);
    row("0xFF", "ff", bad);
    // An ASCII byte that can't be a trail byte is not swallowed: 81 is bad and 20 is read again as
    // a blank.
    row("lead and ASCII", "81 20", bad + u" "_qs);
    row("lead and 0x7F", "81 7f", bad + u"\x7f"_qs);
    // Unlike 7F, FF is swallowed together with the lead byte, so the two give a single U+FFFD.
    row("lead and 0xFF", "81 ff 41", bad + u"A"_qs);
    row("four bytes without their third", "81 30 41", bad + u"0A"_qs);
    row("four bytes with 0xFF third", "81 30 ff 30", bad + u"0"_qs + bad + u"0"_qs);
    // Only 81 is dropped. Reading goes on at 30, which is "0", and then 81 41 is a good two-byte
    // code.
    row("four bytes with a lead byte fourth", "81 30 81 41", bad + u"0丄"_qs);
    // A well-formed code one past U+FFFF's 84 31 A4 39, with no character assigned, so all four
    // bytes make one U+FFFD.
    row("past the BMP's codes", "84 31 a5 30", bad);
    // Number 14 * 12600 + 9 * 1260 + 125 * 10 + 9 = 188999, just before the code of U+10000.
    row("between the BMP and beyond", "8f 39 fe 39", bad);
    row("past U+10FFFF", "e3 32 9a 36", bad);
    row("last four-byte code", "fe 39 fe 39", bad);
    // A character cut off by the end is left out.
    row("lead byte at the end", "41 81", u"A"_qs);
    row("two of four at the end", "81 30", QString());
    row("three of four at the end", "41 81 30 81", u"A"_qs);
    row("bad, then cut off", "80 81 30", bad);
}

void TestChineseCodePages::badBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Starts as true so that the decoder has to clear it. This also covers the cut-off rows, whose
    // text alone shows no sign of an error.
    bool valid = true;
    QCOMPARE(units(FromGb18030(bytes, &valid)), units(text));
    QVERIFY(!valid);
    if (haveIcu())
        compareDecodingWithIcu(bytes);
}

void TestChineseCodePages::loneSurrogates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Qt leaves out a high surrogate at the end, awaiting its other half.
    QTest::addColumn<bool>("atTheEnd");

    // Each lone surrogate becomes one byte 1A. The literal is split because B is a hex digit and
    // would be taken into the \x escape.
    QTest::newRow("high") << text({u'A', 0xD800, u'B'})
                          << QByteArray("A\x1a"
                                        "B")
                          << false;
    QTest::newRow("low") << text({u'A', 0xDC00, u'B'})
                         << QByteArray("A\x1a"
                                       "B")
                         << false;
    // A low surrogate before a high one is no pair, so each gets its own byte.
    QTest::newRow("swapped") << text({0xDC00, 0xD800, u'B'})
                             << QByteArray("\x1a\x1a"
                                           "B")
                             << false;
    QTest::newRow("high at the end") << text({u'A', 0xD800}) << QByteArray("A\x1a") << true;
}

void TestChineseCodePages::loneSurrogates()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, atTheEnd);
    QCOMPARE(hex(ToGb18030(text)), hex(bytes));
    if (haveIcu() && !atTheEnd) {
        bool valid = true;
        // Takes the overload that returns the bytes even after an error, since the other would
        // drop the very bytes to compare. The flag is not looked at.
        QCOMPARE(hex(icuEncoded("GB18030", text, valid)), hex(bytes));
    }
}

void TestChineseCodePages::mixedTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("CSV line") << u"\"张三\",财务部,\"1,234.50\",€,ḿ\r\n"_qs;
    QTest::newRow("every kind") << (u"a\u0080丂\uE7C7\uFFFF"_qs + character(0x10000) + u"Z"_qs +
                                    character(0x10FFFF));
    QTest::newRow("four-byte codes side by side") << u"\u00A5\u00A6\u00A7\u0100\u2014\uFE10\uFFE6"_qs;
}

void TestChineseCodePages::mixedTextRoundTrips()
{
    QFETCH(QString, text);
    bool valid = false;
    QCOMPARE(units(FromGb18030(ToGb18030(text), &valid)), units(text));
    QVERIFY(valid);
    if (haveIcu())
        compareWithIcu(text);
}

void TestChineseCodePages::everyBmpCharacterAsIcu()
{
    for (char32_t c = 0; c < 0x10000; ++c) {
        // Surrogates have no encoding of their own, so compareWithIcu() would fail on them.
        if (!QChar::isSurrogate(c))
            compareWithIcu(character(c));
        // A failed check inside the helper returns only from the helper. Without this test the
        // loop would go on and report failure after failure.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestChineseCodePages::supplementaryCharactersAsIcu()
{
    // 97 shares no factor with 10 or 126, so the steps vary every byte of the code. The last one
    // taken is U+10FFFA, which is why the final character is compared after the loop.
    for (char32_t c = 0x10000; c < 0x10FFFF; c += 97) {
        compareWithIcu(character(c));
        if (QTest::currentTestFailed())
            return;
    }
    compareWithIcu(character(0x10FFFF));
}

void TestChineseCodePages::allCharactersInOneTextAsIcu()
{
    QString all;
    // Every BMP character, then every 31st. As 0xFFFFF is 31 * 33825, the steps land exactly on
    // U+10FFFF. One long text shows errors that depend on neighbouring characters or on length.
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 31)
        if (!QChar::isSurrogate(c))
            all += character(c);
    compareWithIcu(all);
}

void TestChineseCodePages::everyBytePairAsIcu()
{
    // Alone, and with an ASCII byte after it, which ends a four-byte code begun there.
    for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second) {
            const char bytes[] = {char(first), char(second), 'A'};
            // The length is passed because either byte may be 0, which would end a C string.
            compareDecodingWithIcu(QByteArray(bytes, 2));
            compareDecodingWithIcu(QByteArray(bytes, 3));
            if (QTest::currentTestFailed())
                return;
        }
}

void TestChineseCodePages::fourByteRangesAsIcu()
{
    // The first and last four-byte code of every first byte, and each side of where the BMP's and
    // the supplementary planes' codes end.
    for (int first = 0x81; first <= 0xFE; ++first)
        for (const char *rest : {"\x30\x81\x30", "\x39\xFE\x39", "\x30\x81\x39", "\x39\xFE\x30"}) {
            // None of the endings holds a zero byte, so the plain constructor takes all three
            // bytes.
            compareDecodingWithIcu(char(first) + QByteArray(rest));
            if (QTest::currentTestFailed())
                return;
        }
    // 84 31 A5 30 directly follows 84 31 A4 39: after 39 the fourth byte returns to 30 and the
    // third goes up by one.
    for (const char *code : {"8431A439", "8431A530", "E3329A35", "E3329A36", "8F39FE39", "90308130"})
        compareDecodingWithIcu(QByteArray::fromHex(code));
}

QTEST_GUILESS_MAIN(TestChineseCodePages)
#include "tst_chinese_code_pages.moc"
