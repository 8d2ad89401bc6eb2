#pragma once

#include <QString>
#include <QVariant>

// The stored form of a user's password: an Argon2id hash (libsodium crypto_pwhash_str), which
// carries its own salt and limits, e.g. "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>".

struct HashLimits {
    unsigned long long opsLimit;
    size_t memLimit;
    static HashLimits interactive();
    // Much cheaper limits for tests that hash many passwords; never used by the program itself.
    static HashLimits cheapForTests();
};

// A freshly salted hash of the UTF-8 bytes of the password as typed (possibly empty), in the stored
// form. Throws std::runtime_error when the hash cannot be computed (not enough memory).
QString HashPassword(const QString &password, const HashLimits &limits = HashLimits::interactive());
// True exactly for a value in the stored hash form; a clear-text password that merely starts like
// one is not a hash.
bool IsPasswordHash(const QString &stored);
// For a hash: whether the typed password hashes to it. For any other stored text: exact equality
// (letter case and blanks count). A NULL stored value never matches.
bool VerifyPassword(const QString &typed, const QVariant &stored);
