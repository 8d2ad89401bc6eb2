#pragma once

#include <QString>
#include <optional>

// Protects the stored server password with a per-user key (libsodium crypto_secretbox). The key
// lives in the per-user configuration folder (Karvelin/secret.key), created on first use with mode
// 0600. The protected form is the prefix "sbx1:" followed by the unpadded base64 of the nonce and
// the sealed secret.

// The file that holds this user's key; empty when the system names no configuration folder.
QString SecretKeyPath();
// True when the text is in the protected form: the prefix followed by a well-formed sealed value.
bool IsProtectedSecret(const QString &text);
// The protected form of a plain secret; empty optional when no key could be made or read.
std::optional<QString> ProtectSecret(const QString &plain);
// The plain secret, or empty optional when the text is not in the protected form or cannot be
// unprotected with this user's key (another user's or machine's, or a damaged key file).
std::optional<QString> UnprotectSecret(const QString &text);
