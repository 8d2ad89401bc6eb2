#include "SecretProtection.h"

#include "PlatformFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sodium.h>

namespace {

// Tells a protected value from a plain password in the settings file; short, because the value
// shares a settings line with its key.
const QLatin1String ProtectedPrefix("sbx1:");
constexpr qsizetype SealOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

// This user's secretbox key, wiped when it goes out of scope.
struct SecretKey {
    unsigned char bytes[crypto_secretbox_KEYBYTES];
    ~SecretKey() { sodium_memzero(bytes, sizeof bytes); }
};

void wipe(QByteArray &bytes)
{
    sodium_memzero(bytes.data(), size_t(bytes.size()));
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// A key file of any other size is left alone: it may be a damaged key whose owner wants it back.
bool readKey(const QString &path, SecretKey &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    char bytes[sizeof key.bytes + 1];
    const qint64 read = file.read(bytes, sizeof bytes);
    const bool whole = read == qint64(sizeof key.bytes);
    if (whole)
        memcpy(key.bytes, bytes, sizeof key.bytes);
    sodium_memzero(bytes, sizeof bytes);
    return whole;
}

enum class Created { Yes, AlreadyThere, Failed };

// The key is written whole into a private temporary file and only then put under its name, never
// over a key there, so nobody else can ever read it and another copy of the program never sees a
// half-written key.
Created createKey(const QString &path, SecretKey &key)
{
    HeldFile file;
    QString error;
    const QFileInfo place(path);
    if (!file.create(place.path(), place.fileName() + u'.', QString(), error))
        return Created::Failed;
    randombytes_buf(key.bytes, sizeof key.bytes);
    const auto size = qint64(sizeof key.bytes);
    if (file.device().write(reinterpret_cast<const char *>(key.bytes), size) != size || !file.sync(error))
        return Created::Failed;
    bool taken = false;
    if (file.putInPlace(path, false, taken, error))
        return Created::Yes;
    return taken ? Created::AlreadyThere : Created::Failed;
}

// This user's key, made on first use.
bool loadKey(SecretKey &key)
{
    if (!sodiumReady())
        return false;
    const QString path = SecretKeyPath();
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (QFile::exists(path))
        return readKey(path, key);
    switch (createKey(path, key)) {
    case Created::Yes:
        return true;
    case Created::AlreadyThere: // another copy of the program made it meanwhile
        return readKey(path, key);
    case Created::Failed:
        break;
    }
    return false;
}

// Nonce followed by the sealed secret, when the text is in the protected form.
std::optional<QByteArray> sealedBytes(const QString &text)
{
    if (!text.startsWith(ProtectedPrefix))
        return std::nullopt;
    const QByteArray encoded = QStringView(text).mid(ProtectedPrefix.size()).toLatin1();
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < SealOverhead)
        return std::nullopt;
    return std::move(decoded.decoded);
}

unsigned char *bytesOf(QByteArray &array)
{
    return reinterpret_cast<unsigned char *>(array.data());
}

} // namespace

QString SecretKeyPath()
{
    const QString folder = UserKarvelinFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1String("/secret.key");
}

bool IsProtectedSecret(const QString &text)
{
    return sealedBytes(text).has_value();
}

std::optional<QString> ProtectSecret(const QString &plain)
{
    SecretKey key;
    if (!loadKey(key))
        return std::nullopt;
    QByteArray message = plain.toUtf8();
    QByteArray sealed(SealOverhead + message.size(), Qt::Uninitialized);
    unsigned char *nonce = bytesOf(sealed);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, bytesOf(message), size_t(message.size()),
                          nonce, key.bytes);
    wipe(message);
    return ProtectedPrefix + QString::fromLatin1(sealed.toBase64(QByteArray::OmitTrailingEquals));
}

std::optional<QString> UnprotectSecret(const QString &text)
{
    std::optional<QByteArray> sealed = sealedBytes(text);
    SecretKey key;
    if (!sealed || !loadKey(key))
        return std::nullopt;
    unsigned char *nonce = bytesOf(*sealed);
    QByteArray message(sealed->size() - SealOverhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(bytesOf(message), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed->size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   key.bytes) != 0)
        return std::nullopt;
    const QString plain = QString::fromUtf8(message);
    wipe(message);
    return plain;
}
