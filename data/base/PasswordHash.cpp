#include "PasswordHash.h"

#include <QByteArray>
#include <QRegularExpression>

#include <sodium.h>
#include <stdexcept>

namespace {

void requireSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

// Exactly what crypto_pwhash_str writes: the Argon2id prefix, version, limits, then a 16-byte salt
// and a 32-byte hash in unpadded standard base64 (22 and 43 characters).
const QRegularExpression &storedHashForm()
{
    static const QRegularExpression form(
        QStringLiteral(R"(\A\$argon2id\$v=19\$m=[1-9][0-9]{0,9},t=[1-9][0-9]{0,9},)"
                       R"(p=[1-9][0-9]{0,9}\$[A-Za-z0-9+/]{22}\$[A-Za-z0-9+/]{43}\z)"));
    return form;
}

} // namespace

HashLimits HashLimits::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashLimits HashLimits::cheapForTests()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

QString HashPassword(const QString &password, const HashLimits &limits)
{
    requireSodium();
    QByteArray bytes = password.toUtf8();
    char stored[crypto_pwhash_STRBYTES];
    const int result =
        crypto_pwhash_str(stored, bytes.constData(), size_t(bytes.size()), limits.opsLimit, limits.memLimit);
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (result != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QString::fromLatin1(stored);
}

bool IsPasswordHash(const QString &stored)
{
    if (!storedHashForm().match(stored).hasMatch())
        return false;
    // The form lets through text that libsodium cannot have written and refuses to verify: memory
    // below 8 KiB a lane, more lanes or memory than it takes, or stray bits in the last base64
    // character. Its own reading settles it, without hashing anything.
    requireSodium();
    const QByteArray bytes = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(bytes.constData(), crypto_pwhash_OPSLIMIT_MIN,
                                          crypto_pwhash_MEMLIMIT_MIN) != -1;
}

bool VerifyPassword(const QString &typed, const QVariant &stored)
{
    if (stored.isNull())
        return false;
    const QString storedText = stored.toString();
    if (!IsPasswordHash(storedText))
        return typed == storedText;

    requireSodium();
    QByteArray bytes = typed.toUtf8();
    const QByteArray hash = storedText.toLatin1();
    const bool matches =
        crypto_pwhash_str_verify(hash.constData(), bytes.constData(), size_t(bytes.size())) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return matches;
}
