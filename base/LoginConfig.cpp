/*
 * Turns the login record into ini text held in a single archive entry, and back again. Reading
 * goes from file to archive to entry to ini to record and gives up at the first step that yields
 * nothing; writing takes the same path the other way. Both functions spell out the section and key
 * names themselves, so a name changed in one must be changed in the other.
 */
#include "LoginConfig.h"

#include "AppPath.h"
#include "IniFile.h"
#include "JclArchive.h"

#include <QBuffer>
#include <QFileInfo>

namespace {

const char* const EntryName = "LoginInfo.ini";

} // namespace

QString LoginConfigFile()
{
    return TAppPath::ProgramPath(QStringLiteral("Login.cfg"));
}

bool ReadLoginConfig(const QString& File, const QString& ArchivePassword, TLoginConfig* Config)
{
    if (!QFileInfo(File).isFile())
        return false;
    const IArchivePtr archive = OpenArchive(File, ArchivePassword);
    const std::unique_ptr<QBuffer> entry = archive ? archive->ExtractFileToStream(QString::fromLatin1(EntryName)) : nullptr;
    // Catches both an archive that did not open and an entry that could not be extracted.
    if (!entry)
        return false;
    const TIniFile ini = TIniFile::FromBytes(entry->data());
    // Values gather in a local record, and Config, which must not be null, is assigned only at the
    // end.
    TLoginConfig c;
    c.RememberLoginInfo = ini.ReadBool(QStringLiteral("Login Config"), QStringLiteral("Remember Login Info"), false);
    c.Student = ini.ReadBool(QStringLiteral("Login Config"), QStringLiteral("Student"), false);
    c.UserID = ini.ReadString(QStringLiteral("LoginInfo"), QStringLiteral("UserID"));
    c.Password = ini.ReadString(QStringLiteral("LoginInfo"), QStringLiteral("Password"));
    c.Address = ini.ReadString(QStringLiteral("Server"), QStringLiteral("Address")).trimmed();
    const int port = ini.ReadInteger(QStringLiteral("Server"), QStringLiteral("Port"), 0);
    // A port outside 1 to 65535 counts as none: 70000 and -1 both become 0.
    c.Port = port > 0 && port <= 65535 ? port : 0;
    *Config = c;
    return true;
}

bool WriteLoginConfig(const QString& File, const QString& ArchivePassword, const TLoginConfig& Config)
{
    TIniFile ini;
    ini.WriteBool(QStringLiteral("Login Config"), QStringLiteral("Remember Login Info"), Config.RememberLoginInfo);
    ini.WriteBool(QStringLiteral("Login Config"), QStringLiteral("Student"), Config.Student);
    ini.WriteString(QStringLiteral("LoginInfo"), QStringLiteral("UserID"), Config.UserID.trimmed());
    ini.WriteString(QStringLiteral("LoginInfo"), QStringLiteral("Password"), Config.Password);
    ini.WriteString(QStringLiteral("Server"), QStringLiteral("Address"), Config.Address);
    ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("Port"), Config.Port);
    QByteArray bytes = ini.ToBytes();
    // The buffer works directly on bytes without owning it, so bytes has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const IArchivePtr archive = OpenArchive(File, ArchivePassword);
    // The archive is updated only when the entry was added.
    return archive && archive->AddFileStream(QString::fromLatin1(EntryName), &buffer, false) && archive->UpdateArchive();
}
