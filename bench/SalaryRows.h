#pragma once

#include "TestCatalog.h"

#include <QSqlQuery>

// Salary records with every column filled, spread over 900 employees and twelve months: the large
// table the recordset and export benchmarks read.
inline void InsertSalaryRows(const TestCatalog &catalog, int rows)
{
    QSqlDatabase db = catalog.db();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into 工资表 (员工编号, 员工姓名, 所属工资月份, 基本工资, 职务津贴, 工龄工资, 奖励总额, "
                             "惩罚总额, 应发工资, 代缴税款, 医疗保险, 养老保险, 住房公积金, 失业保险, 应扣工资, 实发工资) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QString::number(10000 + i % 900));
        q.addBindValue(QStringLiteral("员工%1").arg(i % 900));
        q.addBindValue(QStringLiteral("2026-%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        for (int c = 0; c < 13; ++c)
            q.addBindValue(QString::number(3000 + (i * 7 + c * 13) % 5000) + QStringLiteral(".25"));
        q.exec();
    }
    db.commit();
}
