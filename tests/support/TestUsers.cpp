/*
 * Arranges and reads tblUser directly through a TestCatalog, without going through the program's
 * own user handling. Statements run by exec() and scalar() throw DbError when refused, so a failed
 * arrangement ends the test at once.
 */
#include "TestUsers.h"

#include "PasswordHash.h"
#include "TestCatalog.h"

#include <QSqlQuery>

void AddUser(const TestCatalog &catalog, const QString &name, const QString &password, int level,
             bool clearText)
{
    const QString stored = clearText ? password : HashPassword(password, HashLimits::cheapForTests());
    catalog.exec(u"insert into tblUser (UserName, Password, UserID, UserLevel) values (?, ?, ?, ?)"_qs,
                 {name, stored, level, level});
}

QVariant StoredPassword(const TestCatalog &catalog, const QString &name)
{
    return catalog.scalar(u"select Password from tblUser where UserName = ?"_qs, {name});
}

QStringList StoredUserNames(const TestCatalog &catalog)
{
    QStringList names;
    QSqlQuery query(catalog.db());
    query.exec(u"select UserName from tblUser"_qs);
    while (query.next())
        names << query.value(0).toString();
    // Sorted here rather than in SQL, so the order does not depend on the engine's collation.
    names.sort();
    return names;
}

void RefuseWrites(const TestCatalog &catalog, const QString &statementKind)
{
    // "DELETE" gives the trigger refuse_delete, so each kind has a trigger of its own and several
    // can be refused together.
    const QString trigger = u"refuse_"_qs + statementKind.toLower();
    if (catalog.engine() == Engine::Sqlite) {
        catalog.exec(
            u"CREATE TRIGGER %1 BEFORE %2 ON tblUser BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_qs
                .arg(trigger, statementKind));
        return;
    }
    // PostgreSQL triggers call a function instead of holding the statement. All kinds share this
    // one, hence OR REPLACE for a second call.
    catalog.exec(u"CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$"_qs);
    catalog.exec(
        u"CREATE TRIGGER %1 BEFORE %2 ON tblUser FOR EACH ROW EXECUTE FUNCTION refuse_write()"_qs.arg(
            trigger, statementKind));
}
