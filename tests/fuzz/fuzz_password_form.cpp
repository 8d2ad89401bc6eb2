// Stored passwords as any text: the hash-form check agrees with libsodium's own reading of an
// Argon2id hash, clear text compares exactly, and a fixed hash takes only its own password.
#include "FuzzCheck.h"
#include "PasswordHash.h"

#include <sodium.h>

namespace {

const QString Password = u"工资 Secret1"_qs;

// Made once: hashing on every input would leave the fuzzer a fraction of its runs.
const QString &StoredHash()
{
    static const QString hash = HashPassword(Password, HashLimits::cheapForTests());
    return hash;
}

// libsodium reads the limits, salt and hash of the text without hashing anything; -1 is no hash.
bool SodiumReadsAsHash(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return crypto_pwhash_str_needs_rehash(bytes.constData(), crypto_pwhash_OPSLIMIT_MIN,
                                          crypto_pwhash_MEMLIMIT_MIN) != -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);
    if (IsPasswordHash(text)) {
        FUZZ_REQUIRE(SodiumReadsAsHash(text));
    } else {
        FUZZ_REQUIRE(VerifyPassword(text, text));
        FUZZ_REQUIRE(!VerifyPassword(text + u' ', text));
    }
    FUZZ_REQUIRE(!VerifyPassword(text, QVariant(QMetaType::fromType<QString>())));
    FUZZ_REQUIRE(VerifyPassword(text, StoredHash()) == (text == Password));
    return 0;
}
