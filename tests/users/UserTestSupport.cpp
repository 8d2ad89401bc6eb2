/*
 * Sets up the user table, the login state and the main window for tests of the user windows. The
 * table helpers run their SQL through the test catalog, so a test can compare what a window shows
 * with what is stored. LogInAs looks the user up in the database, so a row has to be added before
 * its owner is logged in. OpenMainWindow registers both window factories before it builds the main
 * window.
 */
#include "UserTestSupport.h"

#include "Database.h"
#include "DbError.h"
#include "LoginState.h"
#include "PasswordHash.h"
#include "TestCatalog.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmUser.h"
#include "xgmm.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTest>

void AddUser(const TestCatalog &catalog, const QString &name, const QString &password, int level,
             bool clearText)
{
    const QString stored = clearText ? password : HashPassword(password, HashLimits::cheapForTests());
    // The level fills both UserID and UserLevel, so two users of level 3 both carry UserID 3.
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
    // Sorted so that two lists compare equal whatever order the engine returns the rows in.
    names.sort();
    return names;
}

void RefuseWrites(const TestCatalog &catalog, const QString &statementKind)
{
    const QString trigger = u"refuse_"_qs + statementKind.toLower();
    if (catalog.engine() == Engine::Sqlite) {
        catalog.exec(
            u"CREATE TRIGGER %1 BEFORE %2 ON tblUser BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_qs
                .arg(trigger, statementKind));
        return;
    }
    catalog.exec(u"CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$ BEGIN RAISE EXCEPTION 'refused by the test'; END $$"_qs);
    // As a row trigger it fires for rows the statement touches; one that matches no row passes.
    catalog.exec(
        u"CREATE TRIGGER %1 BEFORE %2 ON tblUser FOR EACH ROW EXECUTE FUNCTION refuse_write()"_qs.arg(
            trigger, statementKind));
}

void LogInAs(const QString &name)
{
    LoginState::CurrentUser = name;
    LoginState::LoggedIn = !name.isEmpty();
    // The row the login would match, the only one of that name, found on a connection of its own: one
    // left in the program's pool would outlive a fault a test puts on the catalog afterwards.
    LoginState::CurrentUserKey = QVariant();
    if (name.isEmpty())
        return;
    const QString connectionName = u"karvelin-test-login-key"_qs;
    try {
        QSqlDatabase db = OpenDatabase(ConnectionParamsFor(BuildConnectString()), connectionName);
        QSqlQuery query(db);
        query.prepare(u"select ID from tblUser where UserName = ?"_qs);
        query.addBindValue(name);
        QVariantList keys;
        if (query.exec())
            while (query.next())
                keys << query.value(0);
        // No match or several leave the key null, while LoggedIn stays true.
        if (keys.size() == 1)
            LoginState::CurrentUserKey = keys.first();
    } catch (const DbError &) {
        // No catalog to be found: nobody's row is his.
    }
    // The database and query objects ended with the try block; Qt warns when a connection is
    // removed while still in use.
    QSqlDatabase::removeDatabase(connectionName);
}

frmMain *OpenMainWindow(const QTemporaryDir &settings)
{
    // Comes before the main window is built, since the path affects only QSettings objects created
    // after it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    RegisterWindow(u"menu_jia"_qs, [] { return new frmUser; });
    RegisterWindow(u"menu_modify"_qs, [] { return new xgmm; });
    auto *main = new frmMain;
    main->show();
    if (!QTest::qWaitForWindowExposed(main))
        qFatal("the main window did not show");
    return main;
}
