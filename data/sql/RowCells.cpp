#include "RowCells.h"

#include "SystemLibrary.h"

#include <QSqlResult>
#include <libpq-fe.h>

#include <cmath>
#include <type_traits>

namespace {

// A double as Amount::fromVariant reads it. SQLite hands amounts with places over as doubles,
// which that reads through their shortest decimal text; a double that is the nearest one to a
// number of ten-thousandths has that number as its shortest text (below 10^11 two such numbers
// are further apart than the double's precision), so the number is taken as it is, without
// writing and parsing the text.
std::optional<Amount> amountOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::Double && !value.isNull()) {
        const double d = value.toDouble();
        if (std::abs(d) < 1e11) {
            const double units = std::nearbyint(d * Amount::UnitsPerWhole);
            if (units / Amount::UnitsPerWhole == d)
                return Amount::fromUnits(qint64(units));
        }
    }
    return Amount::fromVariant(value);
}

// The server's types whose text the driver hands over as it stands (its own numbers: integers and
// numeric; its strings), by their fixed object ids. Other types, such as a double's text with an
// exponent or a boolean's "t", the driver turns into something else first.
constexpr Oid Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Bpchar = 1042, Varchar = 1043, Numeric = 1700;

bool isNumber(unsigned type)
{
    return type == Numeric || type == Int4 || type == Int8 || type == Int2;
}

bool isString(unsigned type)
{
    return type == Varchar || type == Text || type == Bpchar;
}

} // namespace

// The client library's functions for reading a result, from the library the driver has loaded. The
// program does not link it: loading it and what it needs (TLS, Kerberos, LDAP) at every start added
// about 10 ms to the 37 ms the login window takes to come up, on every engine. A result from the
// driver means the library is loaded already.
struct RowCells::LibPq {
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQfformat) fformat = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;

    bool complete() const
    {
        return ntuples && nfields && fformat && ftype && getisnull && getvalue && getlength;
    }
};

const RowCells::LibPq &RowCells::libPq()
{
    static const LibPq lib = [] {
        LibPq found;
        SystemLibrary library(u"pq"_qs, 5, u"libpq"_qs);
        if (!library.loaded())
            return found;
        library.resolve(found.ntuples, "PQntuples");
        library.resolve(found.nfields, "PQnfields");
        library.resolve(found.fformat, "PQfformat");
        library.resolve(found.ftype, "PQftype");
        library.resolve(found.getisnull, "PQgetisnull");
        library.resolve(found.getvalue, "PQgetvalue");
        library.resolve(found.getlength, "PQgetlength");
        return found.complete() ? found : LibPq();
    }();
    return lib;
}

RowCells::RowCells(const QSqlQuery &rows) : m_rows(rows)
{
    // The PostgreSQL driver hands its result out through QSqlResult::handle(). A forward-only
    // query gets its rows one result at a time, each of one row; otherwise the one result holds
    // them all.
    const QSqlResult *result = rows.result();
    if (!result || !rows.isValid())
        return;
    const QVariant handle = result->handle();
    // Registered under the struct's own name; Qt's documentation writes the typedef's.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0))
        return;
    const PGresult *pg = *static_cast<PGresult *const *>(handle.constData());
    const LibPq &pq = libPq();
    if (!pg || !pq.complete())
        return;
    m_pq = &pq;
    const int rowCount = pq.ntuples(pg);
    const int row = rowCount == 1 ? 0 : rows.at();
    if (row < 0 || row >= rowCount)
        return;
    m_result = pg;
    m_row = row;
}

bool RowCells::inResult(int column) const
{
    return m_result && column >= 0 && column < m_pq->nfields(m_result);
}

bool RowCells::direct(int column, bool (*ofType)(unsigned)) const
{
    // Text, as the driver asks for it; a binary value goes through the driver.
    return inResult(column) && m_pq->fformat(m_result, column) == 0 && ofType(m_pq->ftype(m_result, column));
}

bool RowCells::isNull(int column) const
{
    if (inResult(column))
        return m_pq->getisnull(m_result, m_row, column) == 1;
    return m_rows.isNull(column);
}

QString RowCells::text(int column) const
{
    if (!direct(column, isString))
        return m_rows.value(column).toString();
    if (m_pq->getisnull(m_result, m_row, column))
        return {};
    // The driver asks the server for UTF-8.
    return QString::fromUtf8(m_pq->getvalue(m_result, m_row, column),
                             m_pq->getlength(m_result, m_row, column));
}

std::optional<Amount> RowCells::amount(int column) const
{
    if (!direct(column, isNumber))
        return amountOf(m_rows.value(column));
    if (m_pq->getisnull(m_result, m_row, column))
        return std::nullopt;
    // Numbers come as their decimal text, which is what the driver would have handed over.
    return Amount::parse(
        QLatin1StringView(m_pq->getvalue(m_result, m_row, column), m_pq->getlength(m_result, m_row, column)));
}
