#pragma once

#include "Amount.h"

#include <QSqlQuery>
#include <QString>

#include <optional>

struct pg_result;

// The values of the current row of a query, as QSqlQuery::value() would hand them over. PostgreSQL's
// driver makes a string and a QVariant of every value it is asked for, which on a read of a year of
// salary records costs more than everything else the program does with the rows; there the values
// are read straight from the driver's result instead, as the same text, and only amounts and text
// are asked for. Elsewhere, and whenever the result is not the driver's own, through value().
// Made anew after each next().
class RowCells {
public:
    explicit RowCells(const QSqlQuery &rows);

    bool isNull(int column) const;
    // As value(column).toString().
    QString text(int column) const;
    // As Amount::fromVariant(value(column)): NULL, and a value that is no amount the program can
    // hold, give nullopt.
    std::optional<Amount> amount(int column) const;

private:
    bool inResult(int column) const;                         // read from the driver's result
    bool direct(int column, bool (*ofType)(unsigned)) const; // and of a type read as its text

    struct LibPq;
    static const LibPq &libPq();

    const QSqlQuery &m_rows;
    const LibPq *m_pq = nullptr;
    const pg_result *m_result = nullptr;
    int m_row = 0;
};
