#pragma once

#include <QString>
#include <optional>

// Protects the stored server password with a per-user key (libsodium crypto_secretbox). The key
// lives in the per-user configuration folder, created on first use with mode 0600.

// True when the text is in the protected form (it carries the protected form's prefix).
bool IsProtectedSecret(const QString &text);
// The protected form of a plain secret; empty optional when no key could be made or read.
std::optional<QString> ProtectSecret(const QString &plain);
// The plain secret, or empty optional when the text cannot be unprotected with this user's key.
std::optional<QString> UnprotectSecret(const QString &text);
