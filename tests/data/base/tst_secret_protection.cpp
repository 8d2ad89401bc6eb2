/*
 * Checks that secrets are sealed under a key kept in a file, and what happens when the key or the
 * sealed text is wrong. An environment variable points the code at a temporary folder, and the
 * first ProtectSecret() there makes the key file. The tests swap the key by overwriting that file,
 * so they count on the next call reading it again. A failure shows as no value.
 */
#include "SecretProtection.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestSecretProtection : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void keyFileIsPrivate();
    void otherKeyCannotUnprotect();
    void wrongSizeKeyIsKept();
    void plainTextIsNotProtected_data();
    void plainTextIsNotProtected();

private:
    // Has to name the very file the program makes below the folder set in init().
    QString keyPath() const { return config->path() + u"/config/Karvelin/secret.key"_qs; }
    void replaceKey(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> config;
};

// Every test gets a fresh configuration folder that does not exist yet, so the key is made anew
// and the real home is never touched.
void TestSecretProtection::init()
{
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    // The variable takes bytes, so the path goes through the encoding used for file names.
    qputenv(UserConfigVariable, QFile::encodeName(config->path() + u"/config"_qs));
}

void TestSecretProtection::replaceKey(const QByteArray &bytes)
{
    QFile file(keyPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes may still be buffered here. They reach the disk when the QFile is destroyed at the
    // end of the function, before the caller's next step.
    QCOMPARE(file.write(bytes), bytes.size());
}

void TestSecretProtection::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("latin") << "sa-Password1";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks and separators") << " a;b}c=d ";
    QTest::newRow("chinese") << u"数据库密码"_qs;
}

void TestSecretProtection::roundTrip()
{
    QFETCH(QString, plain);
    const std::optional<QString> first = ProtectSecret(plain);
    const std::optional<QString> second = ProtectSecret(plain);
    QVERIFY(first && second);
    QVERIFY(IsProtectedSecret(*first));
    // Every string contains the empty one, so the check makes sense only for other texts.
    QVERIFY(plain.isEmpty() || !first->contains(plain));
    QVERIFY2(*first != *second, "each protection takes a fresh nonce");
    QCOMPARE(UnprotectSecret(*first), plain);
    QCOMPARE(UnprotectSecret(*second), plain);
}

void TestSecretProtection::keyFileIsPrivate()
{
    // Shows that the key is made by the call below and was not there before.
    QVERIFY(!QFile::exists(keyPath()));
    QVERIFY(ProtectSecret(u"x"_qs));
    QCOMPARE(QFileInfo(keyPath()).size(), 32);
    // Stands after the size check, so that the size is tested on every platform.
    SKIP_WITHOUT_FILE_MODES();
    QCOMPARE(FileMode(keyPath()), 0600);
}

void TestSecretProtection::otherKeyCannotUnprotect()
{
    const std::optional<QString> protectedText = ProtectSecret(u"secret"_qs);
    QVERIFY(protectedText);
    // The new key has the right length, so what fails is the opening of the secret, not the
    // loading of the key.
    replaceKey(QByteArray(32, 'k'));
    // Recognising the form needs no key, so this stays true under the wrong one.
    QVERIFY(IsProtectedSecret(*protectedText));
    QCOMPARE(UnprotectSecret(*protectedText), std::nullopt);

    // A tampered value fails too, even under its own key.
    const std::optional<QString> mine = ProtectSecret(u"secret"_qs);
    QVERIFY(mine);
    QString tampered = *mine;
    // A becomes B and everything else becomes A, so the character always changes.
    tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == u'A' ? u'B' : u'A';
    QCOMPARE(UnprotectSecret(tampered), std::nullopt);
}

void TestSecretProtection::wrongSizeKeyIsKept()
{
    QVERIFY(ProtectSecret(u"x"_qs));
    // One byte short of the 32 a key has.
    const QByteArray damaged(31, 'k');
    replaceKey(damaged);
    // The call fails instead of making a new key, since overwriting the file would lose whatever
    // the old bytes could still open.
    QCOMPARE(ProtectSecret(u"x"_qs), std::nullopt);
    QFile file(keyPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

void TestSecretProtection::plainTextIsNotProtected_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain password") << "sa-Password1";
    QTest::newRow("empty") << "";
    QTest::newRow("prefix alone") << "sbx1:";
    // A password that happens to start with the prefix is still plain text: what follows is too
    // short for a sealed value.
    QTest::newRow("prefix and a short password") << "sbx1:secret";
    QTest::newRow("prefix and non-base64")
        << "sbx1:not base64 at all, but long enough to hold a sealed value";
    // Long enough and all base64, so only the case of the prefix can refuse it.
    QTest::newRow("prefix in other case") << "SBX1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
}

void TestSecretProtection::plainTextIsNotProtected()
{
    QFETCH(QString, text);
    QVERIFY(!IsProtectedSecret(text));
    QCOMPARE(UnprotectSecret(text), std::nullopt);
}

QTEST_APPLESS_MAIN(TestSecretProtection)
#include "tst_secret_protection.moc"
