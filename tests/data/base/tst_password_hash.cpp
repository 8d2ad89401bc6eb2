/*
 * Checks the making, recognising and verifying of stored passwords, which may be Argon2id hash
 * strings or clear text. VerifyPassword() takes both kinds, and the form of the stored value
 * decides how it is compared. That is why much of the testing goes into IsPasswordHash(): a value
 * just short of the full form has to count as clear text. NULL is a case of its own and matches
 * nothing.
 */
#include "PasswordHash.h"

#include <QTest>

class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void hashVerifiesOnlyItsPassword_data();
    void hashVerifiesOnlyItsPassword();
    void hashesOfOnePasswordDiffer();
    void clearTextComparesExactly_data();
    void clearTextComparesExactly();
    void nullNeverMatches();
    void recognisesOnlyTheHashForm_data();
    void recognisesOnlyTheHashForm();
};

namespace {

QString cheapHash(const QString &password)
{
    // Low limits keep the tests quick. Verifying needs no limits passed, since an Argon2 string
    // carries its own parameters.
    return HashPassword(password, HashLimits::cheapForTests());
}

} // namespace

void TestPasswordHash::hashVerifiesOnlyItsPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("other");
    QTest::newRow("latin") << "Secret1"
                           << "secret1";
    // An empty password can be hashed like any other, and a blank does not match it.
    QTest::newRow("empty") << ""
                           << " ";
    // The two differ only in the last character, simplified against traditional.
    QTest::newRow("chinese") << u"工资管理密码"_qs << u"工资管理密碼"_qs;
    QTest::newRow("trailing blank") << "pass "
                                    << "pass";
}

void TestPasswordHash::hashVerifiesOnlyItsPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, other);
    const QString stored = cheapHash(password);
    // Comes first because a string not recognised as a hash would be compared as clear text.
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(password, stored));
    QVERIFY(!VerifyPassword(other, stored));
}

void TestPasswordHash::hashesOfOnePasswordDiffer()
{
    const QString first = cheapHash(u"admin"_qs);
    const QString second = cheapHash(u"admin"_qs);
    // Each hash has its own salt, so two stored hashes can't be compared to tell whether the
    // passwords are equal. Only VerifyPassword() can answer that.
    QVERIFY(first != second);
    QVERIFY(VerifyPassword(u"admin"_qs, first));
    QVERIFY(VerifyPassword(u"admin"_qs, second));
}

void TestPasswordHash::clearTextComparesExactly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same") << "admin"
                          << "admin" << true;
    QTest::newRow("letter case") << "Admin"
                                 << "admin" << false;
    QTest::newRow("trailing blank typed") << "admin "
                                          << "admin" << false;
    QTest::newRow("leading blank stored") << "admin"
                                          << " admin" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
    QTest::newRow("chinese") << u"密码"_qs << u"密码"_qs << true;
    // The prefix alone doesn't make a hash, so this is compared as clear text and matches itself.
    QTest::newRow("looks like a hash") << "$argon2id$x"
                                       << "$argon2id$x" << true;
}

void TestPasswordHash::clearTextComparesExactly()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, matches);
    // Makes sure that the row really tests the clear text comparison.
    QVERIFY(!IsPasswordHash(stored));
    QCOMPARE(VerifyPassword(typed, stored), matches);
}

void TestPasswordHash::nullNeverMatches()
{
    // A null QString reads as empty text, and empty matches empty in the table above. A stored
    // NULL must still match nothing, with or without a type.
    QVERIFY(!VerifyPassword(QString(), QVariant()));
    QVERIFY(!VerifyPassword(QString(), QVariant(QMetaType::fromType<QString>())));
    QVERIFY(!VerifyPassword(u"admin"_qs, QVariant(QMetaType::fromType<QString>())));
}

void TestPasswordHash::recognisesOnlyTheHashForm_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("isHash");

    const QString real = cheapHash(u"admin"_qs);
    // Made with the default limits, to show that the form is not tied to the cheap parameters.
    const QString interactive = HashPassword(u"admin"_qs);
    QTest::newRow("cheap hash") << real << true;
    QTest::newRow("interactive hash") << interactive << true;
    QTest::newRow("truncated") << real.chopped(1) << false;
    // Cuts from the last $ on, which leaves everything but the hash itself.
    QTest::newRow("salt only") << real.left(real.lastIndexOf(u'$')) << false;
    // replace() changes the string in place, so these rows work on a copy and leave the original
    // for the rows after them.
    QTest::newRow("argon2i variant") << QString(real).replace(u"$argon2id$"_qs, u"$argon2i$"_qs) << false;
    QTest::newRow("other version") << QString(real).replace(u"v=19"_qs, u"v=16"_qs) << false;
    QTest::newRow("extra character") << real + u"A"_qs << false;
    QTest::newRow("trailing blank") << real + u" "_qs << false;
    QTest::newRow("leading blank") << u" "_qs + real << false;
    QTest::newRow("trailing line break") << real + u"\n"_qs << false;
    QTest::newRow("padded base64") << real + u"="_qs << false;
    // The minus sign belongs to the URL variant of base64, not to the standard alphabet.
    QTest::newRow("character outside base64") << QString(real).replace(real.size() - 1, 1, u'-') << false;
    // Relies on the cheap hash being made with m=8. With other limits nothing would be replaced,
    // and the row would fail as a good hash.
    QTest::newRow("memory below the least") << QString(real).replace(u"m=8,"_qs, u"m=7,"_qs) << false;
    QString straySaltBits = real;
    // For a 16-byte salt, 22 base64 characters hold 132 bits for 128, so the last four bits must
    // be zero. B is 000001 and sets one of them.
    straySaltBits[real.lastIndexOf(u'$') - 1] = u'B';
    QTest::newRow("stray bits in the salt's last character") << straySaltBits << false;
    QTest::newRow("plain text with the prefix") << "$argon2id$mypassword" << false;
    QTest::newRow("prefix alone") << "$argon2id$" << false;
    QTest::newRow("empty") << "" << false;
}

void TestPasswordHash::recognisesOnlyTheHashForm()
{
    QFETCH(QString, stored);
    QFETCH(bool, isHash);
    QCOMPARE(IsPasswordHash(stored), isHash);
}

QTEST_APPLESS_MAIN(TestPasswordHash)
#include "tst_password_hash.moc"
