// Connection strings, the connection prompts, and opening connections on every engine.
#include "ConnectionInteraction.h"
#include "Database.h"
#include "DbError.h"
#include "ScriptedDialogs.h"
#include "SecretProtection.h"
#include "Settings.h"
#include "SettingsFolder.h"
#include "TestCatalog.h"
#include "TestFiles.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

// Each test runs between init and cleanup, with a settings folder of its own and an empty record
// of dialogs, so the tests do not depend on the order they run in.
class TstConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode moves Qt's standard paths to folders for tests, so that the user's own files
        // are left alone.
        QStandardPaths::setTestModeEnabled(true);
        KARVELIN_REQUIRE_ENGINE();
    }
    void init()
    {
        m_settings.emplace();
        QVERIFY(m_settings->isValid());
        // The dialogs object lives as long as the class, so what one test recorded would otherwise
        // be counted in the next.
        m_dialogs.clear();
    }
    void cleanup() { m_settings.reset(); }

    void quotedValuesKeepTheirPlace_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"secret"_qs;
        QTest::newRow("empty") << QString();
        QTest::newRow("semicolon adds a key") << u"pw;Data Source=evil"_qs;
        QTest::newRow("equals") << u"a=b"_qs;
        QTest::newRow("braces") << u"{x}};"_qs;
        QTest::newRow("double quotes") << u"say \"hi\""_qs;
        QTest::newRow("single quote first") << u"'abc"_qs;
        QTest::newRow("outer blanks") << u"  spaced  "_qs;
        QTest::newRow("chinese") << u"密码；123"_qs;
    }
    void quotedValuesKeepTheirPlace()
    {
        QFETCH(QString, value);
        // The value stands twice in the middle, with two more keys after it, so a value that broke
        // out of its quotes would change the host or the number of pairs. With "pw;Data
        // Source=evil" the data source must still be "host".
        const QString text = u"Provider=PostgreSQL;User ID="_qs + QuoteConnectionValue(value) +
                             u";Password="_qs + QuoteConnectionValue(value) +
                             u";Initial Catalog=db_rlgl;Data Source=host"_qs;
        const QMap<QString, QString> pairs = ParseConnectionString(text);
        QCOMPARE(pairs.value(u"user id"_qs), value);
        QCOMPARE(pairs.value(u"password"_qs), value);
        QCOMPARE(pairs.value(u"data source"_qs), u"host"_qs);
        QCOMPARE(pairs.size(), 5);

        const QString odbc = OdbcConnectionString(u"FreeTDS"_qs, u"host"_qs, u"db_rlgl"_qs, value, value);
        // With no port in the server, 1433 is filled in. The check stops at UID={ because what
        // follows depends on how the value is escaped.
        QVERIFY2(odbc.startsWith(u"DRIVER={FreeTDS};SERVER={host};PORT=1433;DATABASE={db_rlgl};UID={"_qs),
                 qPrintable(odbc));
        QVERIFY(odbc.contains(u"TDS_Version=7.4;"_qs));
    }

    void unclosedQuoteIsRefused()
    {
        // The open quote takes in the semicolon and what follows it, so that the Data Source would
        // be lost in the password.
        QVERIFY_THROWS_EXCEPTION(DbError, ParseConnectionString(u"Password=\"abc;Data Source=x"_qs));
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // A port of -1 is QSqlDatabase's own sign for no port set, which leaves the choice to the
        // driver.
        QTest::newRow("local") << u"(local)"_qs << u"localhost"_qs << -1;
        QTest::newRow("empty") << QString() << u"localhost"_qs << -1;
        QTest::newRow("host") << u"db.example"_qs << u"db.example"_qs << -1;
        QTest::newRow("host and port") << u"127.0.0.1:5433"_qs << u"127.0.0.1"_qs << 5433;
        QTest::newRow("ipv6 bracketed") << u"[::1]:5433"_qs << u"::1"_qs << 5433;
        // Without brackets the last colon of an IPv6 address must not be taken for the one before
        // a port.
        QTest::newRow("ipv6 bare") << u"::1"_qs << u"::1"_qs << -1;
        // A text after the colon that is no number stays part of the host.
        QTest::newRow("bad port kept") << u"host:abc"_qs << u"host:abc"_qs << -1;
    }
    void serverAddresses()
    {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(int, port);
        const ConnectionParams params = ConnectionParamsFor(
            u"Provider=PostgreSQL;User ID=u;Password=p;Initial Catalog=db_rlgl;Data Source="_qs +
            QuoteConnectionValue(server));
        QCOMPARE(params.driver, u"QPSQL"_qs);
        QCOMPARE(params.hostName, host);
        QCOMPARE(params.port, port);
        QCOMPARE(params.databaseName, u"db_rlgl"_qs);
    }

    // On Windows the newest of Microsoft's drivers that ODBC lists is taken.
    void newestMicrosoftDriver_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("none but Windows' own") << QStringList{u"SQL Server"_qs} << u"SQL Server"_qs;
        // "SQL Server" is also the answer when the list is empty, so the caller has a name to try
        // even then.
        QTest::newRow("nothing listed") << QStringList() << u"SQL Server"_qs;
        QTest::newRow("17 and 18, the higher number")
            << QStringList{u"SQL Server"_qs, u"ODBC Driver 18 for SQL Server"_qs, u"ODBC Driver 17 for SQL Server"_qs}
            << u"ODBC Driver 18 for SQL Server"_qs;
        // Compared as text, 9 would come after 13 and win.
        QTest::newRow("numbers compared as numbers")
            << QStringList{u"ODBC Driver 9 for SQL Server"_qs, u"ODBC Driver 13 for SQL Server"_qs}
            << u"ODBC Driver 13 for SQL Server"_qs;
        // The Access driver is Microsoft's too but must be passed over, and the Native Client goes
        // ahead of the plain SQL Server driver.
        QTest::newRow("the Native Client before the oldest")
            << QStringList{u"SQL Server"_qs, u"SQL Server Native Client 11.0"_qs, u"Microsoft Access Driver (*.mdb)"_qs}
            << u"SQL Server Native Client 11.0"_qs;
    }
    void newestMicrosoftDriver()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, chosen);
        QCOMPARE(ChooseSqlServerOdbcDriver(installed), chosen);
        QVERIFY(!IsFreeTdsDriver(chosen));
    }

    // SQL Server's own server forms reach the driver as FreeTDS takes them: a named instance with no
    // port, for the browser service to tell; "host,port" and "host:port" as host and port. Microsoft's
    // drivers on Windows take those forms themselves, all but "host:port".
    void sqlServerAddresses_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("odbcServer");
        QTest::addColumn<QString>("port"); // empty: no PORT attribute at all
        QTest::addColumn<QString>("microsoftServer");
        QTest::newRow("host") << u"db.example"_qs << u"db.example"_qs << u"1433"_qs << u"db.example"_qs;
        QTest::newRow("local") << u"(local)"_qs << u"localhost"_qs << u"1433"_qs << u"(local)"_qs;
        QTest::newRow("host:port") << u"db.example:1500"_qs << u"db.example"_qs << u"1500"_qs
                                   << u"db.example,1500"_qs;
        QTest::newRow("host,port") << u"db.example,1501"_qs << u"db.example"_qs << u"1501"_qs
                                   << u"db.example,1501"_qs;
        QTest::newRow("ip,port") << u"10.0.0.7,14330"_qs << u"10.0.0.7"_qs << u"14330"_qs << u"10.0.0.7,14330"_qs;
        QTest::newRow("named instance") << u"DBHOST\\SQLEXPRESS"_qs << u"DBHOST\\SQLEXPRESS"_qs << QString()
                                        << u"DBHOST\\SQLEXPRESS"_qs;
        QTest::newRow("local named instance")
            << u"(local)\\SQLEXPRESS"_qs << u"localhost\\SQLEXPRESS"_qs << QString() << u"(local)\\SQLEXPRESS"_qs;
        // FreeTDS gets host and port without the instance, while Microsoft's drivers get the text
        // unchanged.
        QTest::newRow("instance and port: the port wins")
            << u"DBHOST\\SQLEXPRESS,1502"_qs << u"DBHOST"_qs << u"1502"_qs << u"DBHOST\\SQLEXPRESS,1502"_qs;
        // x is no port, so the text stays whole as the server and the default port goes with it.
        QTest::newRow("not a port after the comma") << u"db,x"_qs << u"db,x"_qs << u"1433"_qs << u"db,x"_qs;
    }
    void sqlServerAddresses()
    {
        QFETCH(QString, server);
        QFETCH(QString, odbcServer);
        QFETCH(QString, port);
        QMap<QString, QString> attributes;
        // The pairs go into a map to be looked up by key; their order is not checked for FreeTDS,
        // unlike for Microsoft's driver below.
        for (const auto &[key, value] :
             SqlServerOdbcAttributes(u"FreeTDS"_qs, server, u"db_rlgl"_qs, u"sa"_qs, u"pw"_qs))
            attributes.insert(key, value);
        QCOMPARE(attributes.value(u"SERVER"_qs), odbcServer);
        // value() gives an empty text both for no PORT and for an empty one, so contains() tells
        // the two apart.
        QCOMPARE(attributes.contains(u"PORT"_qs), !port.isEmpty());
        QCOMPARE(attributes.value(u"PORT"_qs), port);
        QCOMPARE(attributes.value(u"DATABASE"_qs), u"db_rlgl"_qs);

        QFETCH(QString, microsoftServer);
        // The whole list is compared, order included, so a PORT or another attribute added for
        // this driver fails the test.
        const QList<std::pair<QString, QString>> microsoft{
            {u"DRIVER"_qs, u"ODBC Driver 18 for SQL Server"_qs}, {u"SERVER"_qs, microsoftServer},
            {u"DATABASE"_qs, u"db_rlgl"_qs}, {u"UID"_qs, u"sa"_qs}, {u"PWD"_qs, u"pw"_qs}};
        QCOMPARE(SqlServerOdbcAttributes(u"ODBC Driver 18 for SQL Server"_qs, server, u"db_rlgl"_qs, u"sa"_qs, u"pw"_qs),
                 microsoft);

        // The same parameters reach the driver from the settings.
        const ConnectionParams params = ConnectionParamsFor(
            u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=pw;Initial Catalog=db_rlgl;"
            "Data Source="_qs +
            QuoteConnectionValue(server));
        QCOMPARE(params.driver, u"QODBC"_qs);
        // For QODBC the whole ODBC connection string travels as the database name, so server and
        // port are looked for there. The closing brace in the search makes sure that the server's
        // text ends where it should.
        QVERIFY2(params.databaseName.contains(u"SERVER={"_qs + odbcServer + u"};"_qs),
                 qPrintable(params.databaseName));
        QCOMPARE(params.databaseName.contains(u"PORT="_qs), !port.isEmpty());
    }

    void sqlServerStringIsTheDocumentedText()
    {
        WriteIni(u"SqlUser"_qs, u"sa"_qs);
        // The password is stored protected, so that BuildConnectString has to undo it to show pw
        // in the result.
        WriteIni(u"SqlPSW"_qs, *ProtectSecret(u"pw"_qs));
        WriteIni(u"SqlServer"_qs, u"(local)"_qs);
        QCOMPARE(BuildConnectString(),
                 u"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=pw;"
                 "Initial Catalog=db_rlgl;Data Source=(local)"_qs);
        QCOMPARE(ConnectString(), BuildConnectString());
        QVERIFY(m_dialogs.prompts.isEmpty());
    }

    // First start, and a stored server with an empty login: the three prompts with their fixed
    // pre-filled texts, then all three keys written and no more prompts.
    void promptsWhenLoginIsEmpty_data()
    {
        QTest::addColumn<QString>("storedServer");
        QTest::newRow("no settings file") << QString();
        QTest::newRow("server stored, login empty") << u"oldhost"_qs;
    }
    void promptsWhenLoginIsEmpty()
    {
        QFETCH(QString, storedServer);
        if (!storedServer.isEmpty()) {
            WriteIni(u"SqlServer"_qs, storedServer);
            WriteIni(u"SqlUser"_qs, QString());
        }
        // Answers are used in the order user, password, server. The password holds a semicolon and
        // ends in a blank, which both the stored form and the connection string must keep.
        m_dialogs.inputs << u"karvelin"_qs << u"p;w "_qs << u"dbhost"_qs;
        const QString text = BuildConnectString();

        QCOMPARE(m_dialogs.prompts.size(), 3);
        const QStringList texts = {u"请输入您的sqlserver登陆的用户名!"_qs,
                                   u"请输入您的sqlserver登陆的密码!"_qs,
                                   u"请输入您的sqlserver所在的机器名!"_qs};
        // The machine name is offered as (local) in the second row too, though oldhost is stored.
        const QStringList prefilled = {u"sa"_qs, QString(), u"(local)"_qs};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(m_dialogs.prompts[i].prompt, texts[i]);
            QCOMPARE(m_dialogs.prompts[i].prefilled, prefilled[i]);
            QCOMPARE(m_dialogs.prompts[i].masked, i == 1);
            QCOMPARE(m_dialogs.prompts[i].title, u"Karvelin"_qs);
        }
        QCOMPARE(ReadIni(u"SqlUser"_qs), u"karvelin"_qs);
        QCOMPARE(ReadIni(u"SqlServer"_qs), u"dbhost"_qs);
        const QString stored = ReadIniWhole(u"SqlPSW"_qs);
        QVERIFY(IsProtectedSecret(stored));
        QCOMPARE(UnprotectSecret(stored), std::optional<QString>(u"p;w "_qs));
        const QMap<QString, QString> pairs = ParseConnectionString(text);
        QCOMPARE(pairs.value(u"password"_qs), u"p;w "_qs);
        QCOMPARE(pairs.value(u"data source"_qs), u"dbhost"_qs);

        // The script has no answers left, and the count of 3 shows that none was asked for: the
        // stored login was enough.
        BuildConnectString();
        QCOMPARE(m_dialogs.prompts.size(), 3);
    }

    void cancelAtTheFirstPromptAsksAgainNextTime()
    {
        BuildConnectString(); // every prompt cancelled: empty texts
        QCOMPARE(m_dialogs.prompts.size(), 3);
        QCOMPARE(ReadIni(u"SqlUser"_qs), QString());
        BuildConnectString();
        QCOMPARE(m_dialogs.prompts.size(), 6);
    }

    // Without a key the typed password cannot be kept, and neither is the login: the prompts come
    // back at the next connection rather than every connection failing without a password. The user
    // is told once, with the key's file.
    void passwordThatCannotBeKeptAsksAgain()
    {
        QTemporaryDir config;
        // Qt's test mode has its own fixed folders, so it must be off for the config path to
        // follow the variable set below.
        QStandardPaths::setTestModeEnabled(false);
        // qgetenv gives an empty array both for an unset and for an empty variable, so this is
        // asked separately to restore the right one.
        const bool configWasSet = qEnvironmentVariableIsSet(UserConfigVariable);
        const QByteArray configBefore = qgetenv(UserConfigVariable);
        qputenv(UserConfigVariable, QFile::encodeName(config.path()));
        // The guard also runs when a failed check returns early. It is declared after config, so
        // it puts the environment back before the temporary folder is removed.
        const auto restore = qScopeGuard([&] {
            if (configWasSet)
                qputenv(UserConfigVariable, configBefore);
            else
                qunsetenv(UserConfigVariable);
            QStandardPaths::setTestModeEnabled(true);
        });
        QVERIFY(QDir().mkpath(config.path() + u"/Karvelin"_qs));
        // The path is asked for after the variable is set, since it has to lie in the temporary
        // folder.
        QFile damaged(SecretKeyPath());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(31, 'k')); // a key of the wrong size is never used, nor replaced
        damaged.close();

        for (int round = 0; round < 2; ++round)
            m_dialogs.inputs << u"karvelin"_qs << u"pw"_qs << u"dbhost"_qs;
        const QMap<QString, QString> pairs = ParseConnectionString(BuildConnectString());
        QCOMPARE(pairs.value(u"password"_qs), u"pw"_qs); // this connection has it
        // SqlUser is left empty, which brings the prompts back; the server is kept all the same.
        QCOMPARE(ReadIni(u"SqlUser"_qs), QString());
        QCOMPARE(ReadIniWhole(u"SqlPSW"_qs), QString());
        QCOMPARE(ReadIni(u"SqlServer"_qs), u"dbhost"_qs);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QVERIFY2(m_dialogs.messages[0].text.contains(QDir::toNativeSeparators(SecretKeyPath())),
                 qPrintable(m_dialogs.messages[0].text));

        BuildConnectString();
        QCOMPARE(m_dialogs.prompts.size(), 6);
        QCOMPARE(m_dialogs.messages.size(), 1);
    }

    // A password found in plain text is used as it is for this connection and written back
    // protected by the same call, without a prompt.
    void plainPasswordIsRewrittenProtected()
    {
        WriteIni(u"SqlUser"_qs, u"sa"_qs);
        WriteIni(u"SqlPSW"_qs, u"plain secret"_qs);
        const QMap<QString, QString> pairs = ParseConnectionString(BuildConnectString());
        QCOMPARE(pairs.value(u"password"_qs), u"plain secret"_qs);
        const QString stored = ReadIniWhole(u"SqlPSW"_qs);
        QVERIFY(IsProtectedSecret(stored));
        QCOMPARE(UnprotectSecret(stored), std::optional<QString>(u"plain secret"_qs));
        QVERIFY(m_dialogs.prompts.isEmpty());
    }

    // A password protected under another user's key is never overwritten, not even by the prompts.
    void unreadableProtectedPasswordFailsAndStays()
    {
        // The foreign key is imitated: the text is protected with the key at hand and then one
        // character is changed, so that it can no longer be undone.
        const QString foreign = *ProtectSecret(u"theirs"_qs);
        QString tampered = foreign;
        // Swapping A for B, and anything else for A, makes sure that the character really differs.
        tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == u'A' ? u'B' : u'A';
        // No SqlUser is written, so the login is empty as well; still no prompt may come, since
        // its answer would overwrite the password.
        WriteIni(u"SqlPSW"_qs, tampered);
        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        QVERIFY(!connection);
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
        QVERIFY(m_dialogs.prompts.isEmpty());
        QCOMPARE(ReadIniWhole(u"SqlPSW"_qs), tampered);
    }

    // Each way a connection can fail ends in the same box, quickly, and OpenConnection throws
    // instead of showing anything.
    void connectionFailures_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::newRow("unknown engine") << QStringList{u"SqlEngine"_qs, u"oracle"_qs};
        QTest::newRow("sqlite file missing")
            << QStringList{u"SqlEngine"_qs, u"sqlite"_qs, u"SqlServer"_qs, u"missing.sqlite"_qs};
        // The user is set so that no prompt comes and the attempt reaches the network.
        QTest::newRow("postgresql nobody listening") << QStringList{
            u"SqlEngine"_qs, u"postgresql"_qs, u"SqlUser"_qs,
            u"postgres"_qs,  u"SqlServer"_qs,  u"127.0.0.1:"_qs + QString::number(unusedPort())};
        QTest::newRow("sql server nobody listening") << QStringList{
            u"SqlEngine"_qs, u"sqlserver"_qs, u"SqlUser"_qs,
            u"sa"_qs,        u"SqlServer"_qs, u"127.0.0.1:"_qs + QString::number(unusedPort())};
    }
    void connectionFailures()
    {
        QFETCH(QStringList, settings);
        for (int i = 0; i + 1 < settings.size(); i += 2)
            WriteIni(settings[i], settings[i + 1]);
        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        QVERIFY(!connection);
        QCOMPARE(m_dialogs.messages.size(), 1);
        QCOMPARE(m_dialogs.messages[0].text, u"连接数据库失败！请重新连接！"_qs);
        QCOMPARE(m_dialogs.messages[0].buttons, Dialogs::Buttons(Dialogs::Ok));
        QCOMPARE(m_dialogs.messages[0].icon, Dialogs::Icon::None);
        QCOMPARE(m_dialogs.messages[0].title, u"Karvelin"_qs);

        QVERIFY_THROWS_EXCEPTION(DbError, OpenConnection());
        QCOMPARE(m_dialogs.messages.size(), 1);
    }

    // Connecting asks for the missing login and reports its failure through what the program
    // installed, and shows no box of its own.
    void connectingAsksAndTellsTheInstalledInteraction()
    {
        struct Recording final : ConnectionInteraction {
            ServerLogin login;
            int asked = 0;
            int failures = 0;
            ServerLogin askServerLogin() override
            {
                ++asked;
                return login;
            }
            void passwordNotKept(const QString &) override {}
            void connectionFailed() override { ++failures; }
        } recording;
        // The login is good enough to be stored, but nobody listens on its port, so that a single
        // attempt runs through both asking and failing.
        recording.login = {u"karvelin"_qs, QString(), u"127.0.0.1:"_qs + QString::number(unusedPort())};
        // The one installed before is kept, because recording dies with this test and must not
        // stay installed.
        ConnectionInteraction &before = ConnectionInteraction::current();
        ConnectionInteraction::install(&recording);
        // Declared after recording, the guard runs before recording is destroyed.
        const auto restore = qScopeGuard([&] { ConnectionInteraction::install(&before); });
        WriteIni(u"SqlEngine"_qs, u"postgresql"_qs);

        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        QCOMPARE(recording.asked, 1);
        QCOMPARE(recording.failures, 1);
        // The login is stored before the connection succeeds, so it is found here despite the
        // failure.
        QCOMPARE(ReadIni(u"SqlUser"_qs), u"karvelin"_qs);
        QCOMPARE(ReadIni(u"SqlServer"_qs), recording.login.server);
        QVERIFY(m_dialogs.prompts.isEmpty());
        QVERIFY(m_dialogs.messages.isEmpty());
    }

    // A server that takes the connection and then says nothing must not hold the window: the
    // login timeout ends the attempt.
    void silentSqlServerTimesOut()
    {
        QTcpServer silent;
        // Listening is enough for the system to complete the TCP handshake; nothing here reads or
        // answers, so the client waits for a login reply.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        WriteIni(u"SqlUser"_qs, u"sa"_qs);
        WriteIni(u"SqlServer"_qs, u"127.0.0.1:"_qs + QString::number(silent.serverPort()));
        QElapsedTimer timer;
        timer.start();
        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        // The time is logged, not checked. What is tested is that the call returns at all, and as
        // a failure.
        qInfo("silent server refused after %lld ms", timer.elapsed());
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
    }

    void connectsToTheCatalogAndPools()
    {
        TestCatalog catalog;
        ConnectionPtr first;
        QVERIFY(ConnectDatabase(first));
        QVERIFY(m_dialogs.messages.isEmpty());
        QSqlQuery q(first->database());
        QVERIFY(q.exec(u"select count(*) from 工资表"_qs));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        const QString name = first->database().connectionName();
        // The query refers to the connection, so it is emptied before the connection goes back to
        // the pool.
        q = QSqlQuery();
        first.reset();

        // Released, the connection is kept and handed out again; one in use is never shared.
        ConnectionPtr again = OpenConnection();
        QCOMPARE(again->database().connectionName(), name);
        // again still holds the first connection, so a second one has to be opened under another
        // name.
        ConnectionPtr second = OpenConnection();
        QVERIFY(second->database().connectionName() != name);
    }

    // The settings are kept between calls, but an edit of the file by any program counts at the next.
    void editedSettingsCountAtTheNextCall()
    {
        TestCatalog catalog;
        // Opens and releases one connection, so that the settings have been read and the pool is
        // not empty when the file changes.
        OpenConnection().reset();
        QFile file(SettingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        file.close();
        const auto edit = [&file](const QByteArray &bytes) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
        };
        // The named SQLite file does not exist, so success here would mean that old settings or
        // the pooled connection had been used.
        edit("[UserDefault]\r\nSqlEngine=sqlite\r\nSqlServer=elsewhere.sqlite\r\n");
        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
        edit(kept);
        QVERIFY(ConnectDatabase(connection));
    }

    void deletedSqliteCatalogIsReportedAtTheNextCall()
    {
        if (TestEngine() != Engine::Sqlite)
            QSKIP("SQLite only");
        SKIP_WHERE_OPEN_FILES_STAY();
        TestCatalog catalog;
        OpenConnection().reset(); // leaves one connection in the pool
        // The catalog's own connection is closed before its file is deleted, which leaves the
        // pooled one to be tested.
        catalog.db().close();
        QVERIFY(QFile::remove(catalog.folder() + u"db_rlgl.sqlite"_qs));
        // The two side files exist only in some states of the database, so whether they could be
        // removed is not checked.
        QFile::remove(catalog.folder() + u"db_rlgl.sqlite-wal"_qs);
        QFile::remove(catalog.folder() + u"db_rlgl.sqlite-shm"_qs);
        ConnectionPtr connection;
        QVERIFY(!ConnectDatabase(connection));
        QCOMPARE(m_dialogs.messageTexts(), QStringList{u"连接数据库失败！请重新连接！"_qs});
        // SQLite by default creates a file that is not there when it opens one, and an empty
        // catalog would then hide the loss.
        QVERIFY(!QFile::exists(catalog.folder() + u"db_rlgl.sqlite"_qs)); // and no empty one made
    }

    // The SQL Server path runs through QODBC; here the SQLite ODBC driver stands in for a server.
    void odbcPathOpensAndReads()
    {
        if (TestEngine() != Engine::Sqlite)
            QSKIP("SQLite only");
        TestCatalog catalog;
        catalog.exec(u"insert into 部门表 (部门编号, 部门名称, 部门主管) values (?, ?, ?)"_qs,
                     {u"01"_qs, u"财务部"_qs, u"王芳"_qs});
        ConnectionParams params;
        // The engine is set to SQL Server by hand together with a databaseName that names the
        // SQLite driver, so OpenDatabase takes the ODBC path against a file.
        params.engine = Engine::SqlServer;
        params.driver = u"QODBC"_qs;
        params.databaseName = u"DRIVER={SQLite3};DATABASE="_qs + catalog.folder() + u"db_rlgl.sqlite;"_qs;
        {
            // The block ends db and q before removeDatabase below, since Qt warns and leaves
            // queries unusable when a connection is removed while in use.
            QSqlDatabase db = OpenDatabase(params, u"odbc-test"_qs);
            QSqlQuery q(db);
            // SQLite takes the square brackets of SQL Server's names as well.
            QVERIFY(q.exec(u"select 部门名称 from [部门表] where 部门编号 = '01'"_qs));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), u"财务部"_qs);
        }
        QSqlDatabase::removeDatabase(u"odbc-test"_qs);
    }

private:
    static quint16 unusedPort()
    {
        QTcpServer probe;
        // listen without a port lets the system choose a free one.
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort(); // closed again when probe goes
    }

    std::optional<SettingsFolder> m_settings;
    ScriptedDialogs m_dialogs;
};

QTEST_GUILESS_MAIN(TstConnection)
#include "tst_connection.moc"
