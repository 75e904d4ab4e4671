/*
 * Turns a login password into a string fit for storing and back again, trying the desktop keyring
 * first and an AES-GCM value under a per-user key file second. Protect writes the keyring entry
 * through RunJob; if that fails it gets the key from UserKey, encrypts with Seal and returns the
 * result in base64. Unprotect reads the prefix to learn which way was taken and follows that one
 * alone, with Open as the counterpart of Seal. The two sides must agree on entry name, user name
 * bytes and sealed layout, or stored passwords can no longer be recovered.
 */
#include "PasswordVault.h"

#include "tools.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <qt6keychain/keychain.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

// Stored values look like "vocendo-protected:keyring" or "vocendo-protected:file:<base64>".
// Changing this text would make values already stored pass for plain ones.
const QString TPasswordVault::ProtectedPrefix = QStringLiteral("vocendo-protected:");

namespace {

const QString KeyringMarker = QStringLiteral("keyring");
const QString FilePrefix = QStringLiteral("file:");
const char* const KeyringService = "Vocendo";
// A keyring that does not answer within this time is taken as absent.
constexpr int KeyringWaitMs = 5000;
// AES-256 takes a 32-byte key. Nonce and tag lengths fix the sealed layout, so changing either one
// makes existing sealed values unreadable.
constexpr int KeyBytes = 32;
constexpr int NonceBytes = 12;
constexpr int TagBytes = 16;

// Runs a keyring job to its end within the bound; false on error or time-out.
bool RunJob(QKeychain::Job* Job)
{
    // Callers create the job on the stack, so it must not delete itself when it finishes.
    Job->setAutoDelete(false);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(Job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // Both the timer and the job merely quit the loop; this flag tells afterwards which of them
    // did.
    bool finished = false;
    QObject::connect(Job, &QKeychain::Job::finished, &loop, [&finished] { finished = true; });
    Job->start();
    // If the job finishes inside start(), its quit() reaches a loop that is not running yet;
    // entering the loop then would wait for the whole limit.
    if (!finished) {
        limit.start(KeyringWaitMs);
        // Clicks and keys are held back while waiting, so the user cannot start a second login
        // action from inside this call.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        procSaveLog(QStringLiteral("error:TPasswordVault keyring did not answer"));
        return false;
    }
    // A missing entry is an ordinary answer: it gives false like an error does, but leaves no log
    // line.
    if (Job->error() != QKeychain::NoError && Job->error() != QKeychain::EntryNotFound) {
        procSaveLog(QStringLiteral("info:TPasswordVault keyring: ") + Job->errorString());
        return false;
    }
    return Job->error() == QKeychain::NoError;
}

// This user's key: read from its file, or (Create) made and written with the file closed
// to everybody else from the start. Empty when there is none.
QByteArray UserKey(bool Create)
{
    const QString file = TPasswordVault::KeyFile();
    const QString folder = QFileInfo(file).path();
    if (Create && !QDir().mkpath(folder))
        return {};
    ::chmod(QFile::encodeName(folder).constData(), S_IRWXU);
    const QByteArray path = QFile::encodeName(file);
    // Two passes settle a race between processes: if the file appears between the failed read and
    // the exclusive create, the second pass reads the key the other process made.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // O_NOFOLLOW makes the open fail when the file name itself is a symbolic link.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            struct stat st {};
            QByteArray key(KeyBytes, '\0');
            // The checks use the open descriptor, not the path, so they concern the very file that
            // is read. Mode 0600 passes; 0640 fails on its group bit, and a file shorter than 32
            // bytes fails on the read.
            const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0
                            && ::read(fd, key.data(), KeyBytes) == KeyBytes;
            ::close(fd);
            if (ok)
                return key;
            // A rejected file is left in place, not replaced: a new key could not open values
            // sealed with the old one.
            procSaveLog(QStringLiteral("error:TPasswordVault the key file is not this user's own or is damaged: ") + file);
            return {};
        }
        if (!Create)
            return {};
        QByteArray key(KeyBytes, '\0');
        if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeyBytes) != 1)
            return {};
        // O_EXCL lets one process win the creation, and the owner-only mode applies from the
        // moment the file exists.
        const int out = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (out < 0)
            continue; // another process made it meanwhile: read that one
        // A partly written key is removed below, since later calls would find it too short and
        // refuse it.
        const bool written = ::write(out, key.constData(), KeyBytes) == KeyBytes;
        ::close(out);
        if (written)
            return key;
        ::unlink(path.constData());
        return {};
    }
    return {};
}

using TCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-256-GCM; the user name is bound in, so a value copied to another user fails.
QByteArray Seal(const QByteArray& Key, const QByteArray& Associated, const QByteArray& Plain)
{
    // A new random nonce for each call: GCM loses its protection if a nonce repeats under the same
    // key.
    QByteArray nonce(NonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), NonceBytes) != 1)
        return {};
    TCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(Plain.size(), '\0');
    QByteArray tag(TagBytes, '\0');
    int len = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The order matters: nonce length before key and nonce, associated data (null output) before
    // the text, and the tag only after the final step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(Key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) != 1
        || EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(Associated.constData()),
                             int(Associated.size())) != 1
        || EVP_EncryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(Plain.constData()), int(Plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), o + len, &len) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, tag.data()) != 1)
        return {};
    // Nonce, ciphertext, tag. An 8-byte password gives 12 + 8 + 16 = 36 bytes, which is 48
    // characters in base64.
    return nonce + out + tag;
}

bool Open(const QByteArray& Key, const QByteArray& Associated, const QByteArray& Sealed, QByteArray* Plain)
{
    // 28 bytes is the sealed form of an empty password; anything shorter cannot hold both nonce
    // and tag.
    if (Sealed.size() < NonceBytes + TagBytes)
        return false;
    const QByteArray nonce = Sealed.left(NonceBytes);
    const QByteArray body = Sealed.mid(NonceBytes, Sealed.size() - NonceBytes - TagBytes);
    QByteArray tag = Sealed.right(TagBytes);
    TCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(body.size(), '\0');
    int len = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // The expected tag has to be set before the final call, which compares it. Until that succeeds
    // the decrypted bytes are unverified, so *Plain is written only afterwards.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceBytes, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(Key.constData()),
                              reinterpret_cast<const unsigned char*>(nonce.constData())) != 1
        || EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(Associated.constData()),
                             int(Associated.size())) != 1
        || EVP_DecryptUpdate(ctx.get(), o, &len, reinterpret_cast<const unsigned char*>(body.constData()), int(body.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), o + len, &len) != 1)
        return false;
    *Plain = out;
    return true;
}

} // namespace

// Cleaning the path gives "/opt/app/" and "/opt/app" the same keyring entry.
TPasswordVault::TPasswordVault(const QString& ProgramFolder) : FProgramFolder(QDir::cleanPath(ProgramFolder)) {}

bool TPasswordVault::IsProtected(const QString& Stored)
{
    return Stored.startsWith(ProtectedPrefix);
}

bool TPasswordVault::KeyringReachable()
{
    // Shows only that a session bus is configured; whether a keyring answers on it is found out by
    // RunJob.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

QString TPasswordVault::KeyFile()
{
    // The path does not depend on the program folder, so installations run by the same user share
    // this key.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Vocendo/login.key");
}

QString TPasswordVault::EntryName(const QString& User) const
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the folder name is
    // not replaced by the user.
    return QStringLiteral("login %1 %2").arg(FProgramFolder, User);
}

QString TPasswordVault::Protect(const QString& User, const QString& Password)
{
    // Any keyring failure, time-out included, falls through to the key file.
    if (KeyringReachable()) {
        QKeychain::WritePasswordJob job(QString::fromLatin1(KeyringService));
        job.setKey(EntryName(User));
        job.setTextData(Password);
        if (RunJob(&job))
            return ProtectedPrefix + KeyringMarker;
    }
    const QByteArray key = UserKey(true);
    if (key.isEmpty())
        return {};
    const QByteArray sealed = Seal(key, User.toUtf8(), Password.toUtf8());
    if (sealed.isEmpty())
        return {};
    return ProtectedPrefix + FilePrefix + QString::fromLatin1(sealed.toBase64());
}

bool TPasswordVault::Unprotect(const QString& User, const QString& Stored, QString* Password)
{
    // A plain value also gives false, so callers need IsProtected to tell it from a password that
    // could not be recovered.
    if (!IsProtected(Stored))
        return false;
    const QString body = Stored.mid(ProtectedPrefix.size());
    if (body == KeyringMarker) {
        // The marker carries no password, so without the keyring there is nothing to fall back on.
        if (!KeyringReachable())
            return false;
        QKeychain::ReadPasswordJob job(QString::fromLatin1(KeyringService));
        job.setKey(EntryName(User));
        if (!RunJob(&job))
            return false;
        *Password = job.textData();
        return true;
    }
    if (!body.startsWith(FilePrefix))
        return false;
    // No key is created here: a fresh one could not open a value sealed earlier.
    const QByteArray key = UserKey(false);
    QByteArray plain;
    if (key.isEmpty()
        || !Open(key, User.toUtf8(), QByteArray::fromBase64(body.mid(FilePrefix.size()).toLatin1()), &plain))
        return false;
    *Password = QString::fromUtf8(plain);
    return true;
}

void TPasswordVault::Forget(const QString& User)
{
    // Only keyring entries are removed here; a value sealed with the key file lives in the stored
    // string itself, and the key file stays.
    if (!KeyringReachable())
        return;
    QKeychain::DeletePasswordJob job(QString::fromLatin1(KeyringService));
    job.setKey(EntryName(User));
    RunJob(&job);
}
