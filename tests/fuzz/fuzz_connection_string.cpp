// Connection strings as any text: parsing and turning them into driver parameters either works or
// refuses with a DbError, and any text quoted as a value comes back whole, on every engine.
#include "ConnectionString.h"
#include "DbError.h"
#include "FuzzCheck.h"

namespace {

// The pairs of an ODBC connection string: KEY=value or KEY={value} with "}}" for a brace inside.
QMap<QString, QString> OdbcPairs(QStringView text)
{
    QMap<QString, QString> pairs;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype equals = text.indexOf(u'=', at);
        FUZZ_REQUIRE(equals > at);
        const QString key = text.sliced(at, equals - at).toString();
        at = equals + 1;
        QString value;
        if (at < text.size() && text[at] == u'{') {
            for (++at;; ++at) {
                FUZZ_REQUIRE(at < text.size());
                if (text[at] == u'}') {
                    if (at + 1 < text.size() && text[at + 1] == u'}') {
                        value += u'}';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += text[at];
            }
        } else {
            const qsizetype semicolon = text.indexOf(u';', at);
            value = text.sliced(at, (semicolon < 0 ? text.size() : semicolon) - at).toString();
            at += value.size();
        }
        FUZZ_REQUIRE(at == text.size() || text[at] == u';');
        ++at;
        FUZZ_REQUIRE(!pairs.contains(key));
        pairs.insert(key, value);
    }
    return pairs;
}

// The text as login, password and data source of a connection string as the program writes one.
void CheckQuotedValue(Engine engine, const QString &text)
{
    const QString quoted = QuoteConnectionValue(text);
    const ConnectionParams params = ConnectionParamsFor(
        u"Provider="_qs + ProviderOf(engine) + u";Persist Security Info=False;User ID="_qs + quoted +
        u";Password="_qs + quoted + u";Initial Catalog=db_rlgl;Data Source="_qs + quoted);
    FUZZ_REQUIRE(params.engine == engine);
    switch (engine) {
    case Engine::Sqlite:
        FUZZ_REQUIRE(params.databaseName == text);
        break;
    case Engine::PostgreSql:
        FUZZ_REQUIRE(params.userName == text && params.password == text);
        break;
    case Engine::SqlServer: {
        // Nothing in a login or password adds a key to what the ODBC driver reads. A named
        // instance goes without a port: FreeTDS asks the server's browser service for it.
        const QMap<QString, QString> odbc = OdbcPairs(params.databaseName);
        const bool namedInstance = !odbc.contains(u"PORT"_qs);
        FUZZ_REQUIRE(odbc.size() == (namedInstance ? 7 : 8));
        FUZZ_REQUIRE(!namedInstance || odbc.value(u"SERVER"_qs).contains(u'\\'));
        FUZZ_REQUIRE(odbc.value(u"UID"_qs) == text && odbc.value(u"PWD"_qs) == text);
        FUZZ_REQUIRE(odbc.value(u"DATABASE"_qs) == u"db_rlgl");
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    try {
        const QMap<QString, QString> pairs = ParseConnectionString(text);
        // The pairs written out again, each value quoted where it needs it, read as the same pairs.
        QString written;
        for (auto pair = pairs.cbegin(); pair != pairs.cend(); ++pair)
            written += pair.key() + u'=' + QuoteConnectionValue(pair.value()) + u';';
        FUZZ_REQUIRE(ParseConnectionString(written) == pairs);
        ConnectionParamsFor(text);
    } catch (const DbError &) {
        // An unclosed quote or an unknown provider: refused, as documented.
    }
    for (Engine engine : {Engine::Sqlite, Engine::PostgreSql, Engine::SqlServer})
        CheckQuotedValue(engine, text);
    return 0;
}
