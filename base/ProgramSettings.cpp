/*
 * Turns one ini file into typed settings. Load or LoadFrom fills FIni; after that each getter
 * passes a "Section/Key" name and a default to Value, IntValue or BoolValue, which split the name
 * and ask FIni. No result is kept in this class, so a getter looks its key up again on each call.
 * The millisecond getters also raise a number that is too small to a floor, and two of them cap it
 * as well.
 */
#include "ProgramSettings.h"

#include "AppPath.h"

#include "IniFile.h"

#include <algorithm>

namespace {

// Keys of the settings file ("Section/Key").
const char* const KeyServerAddress = "Server/Address";
const char* const KeyServerPort = "Server/Port";
const char* const KeyReplyTimeout = "Server/ReplyTimeoutMs";
const char* const KeyHeartbeat = "Server/HeartbeatMs";
const char* const KeyConnectTimeout = "Server/ConnectTimeoutMs";
const char* const KeyEvaluatorHost = "Evaluator/Host";
const char* const KeyEvaluatorPort = "Evaluator/Port";
const char* const KeyEvaluatorAppKey = "Evaluator/AppKey";
const char* const KeySpeechModelDir = "Skegn/ModelDir";
const char* const KeyBridgeAppKey = "BridgeEngine/AppKey";
const char* const KeyBridgeSecretKey = "BridgeEngine/SecretKey";
const char* const KeyBridgeCloudHost = "BridgeEngine/CloudHost";
const char* const KeyBridgeFileWait = "BridgeEngine/FileWaitMs";
const char* const KeyLocalAppKey = "LocalEngine/AppKey";
const char* const KeyLocalSecretKey = "LocalEngine/SecretKey";
const char* const KeySkinPassword = "Archives/SkinPassword";
const char* const KeyPackagePassword = "Archives/PackagePassword";
const char* const KeySettingsPassword = "Archives/SettingsPassword";
const char* const KeyUpdaterEnabled = "Updater/Enabled";
const char* const KeyUpdaterToken = "Updater/Token";
const char* const KeyLame = "Tools/Lame";
const char* const KeyTransferConnect = "Transfer/ConnectTimeoutMs";
const char* const KeyDownloadRead = "Transfer/DownloadReadTimeoutMs";
const char* const KeyUploadRead = "Transfer/UploadReadTimeoutMs";
const char* const KeyQuietRead = "Transfer/QuietReadTimeoutMs";
const char* const KeyLameTimeout = "Tools/LameTimeout";
const char* const KeyLogoutWait = "Closing/LogoutWaitMs";
const char* const KeyChatLink = "Contact/ChatLink";

} // namespace

TProgramSettings TProgramSettings::Load()
{
    return LoadFrom(TAppPath::ProgramPath(QStringLiteral("config/Settings.ini")));
}

TProgramSettings TProgramSettings::LoadFrom(const QString& FileName)
{
    TProgramSettings s;
    // The object is returned even when the file is missing; the getters then yield their defaults,
    // and FileRead tells the two cases apart.
    s.FIni = TIniFile(FileName);
    return s;
}

QString TProgramSettings::Value(const QString& Key, const QString& Default) const
{
    // The part before the first slash is the section and everything after it is the key:
    // "Server/Port" reads key Port in section Server, and a further slash would stay in the key.
    return FIni.ReadString(Key.section(QLatin1Char('/'), 0, 0), Key.section(QLatin1Char('/'), 1), Default);
}

int TProgramSettings::IntValue(const QString& Key, int Default) const
{
    // Must split the name exactly as Value and BoolValue do, so that one name means the same entry
    // for all three types.
    return FIni.ReadInteger(Key.section(QLatin1Char('/'), 0, 0), Key.section(QLatin1Char('/'), 1), Default);
}

bool TProgramSettings::BoolValue(const QString& Key, bool Default) const
{
    return FIni.ReadBool(Key.section(QLatin1Char('/'), 0, 0), Key.section(QLatin1Char('/'), 1), Default);
}

QString TProgramSettings::DefaultServerAddress() const { return Value(KeyServerAddress, QStringLiteral("127.0.0.1")); }
int TProgramSettings::DefaultServerPort() const { return IntValue(KeyServerPort, 9001); }
// The floor is 100 ms: an entry of 0 or -5 becomes 100, while 9000 passes unchanged. There is no
// cap.
int TProgramSettings::ReplyTimeoutMs() const { return std::max(100, IntValue(KeyReplyTimeout, 9000)); }
int TProgramSettings::HeartbeatMs() const { return std::max(100, IntValue(KeyHeartbeat, 13000)); }
int TProgramSettings::ConnectTimeoutMs() const { return std::max(100, IntValue(KeyConnectTimeout, 10000)); }
QString TProgramSettings::EvaluatorHost() const { return Value(KeyEvaluatorHost, QStringLiteral("127.0.0.1")); }
int TProgramSettings::EvaluatorPort() const { return IntValue(KeyEvaluatorPort, 8085); }
// No default is passed, so a missing key comes back as an empty string, which a caller can test
// for.
QString TProgramSettings::EvaluatorAppKey() const { return Value(KeyEvaluatorAppKey); }
QString TProgramSettings::BridgeAppKey() const { return Value(KeyBridgeAppKey); }
QString TProgramSettings::BridgeSecretKey() const { return Value(KeyBridgeSecretKey); }
QString TProgramSettings::BridgeCloudHost() const { return Value(KeyBridgeCloudHost, QStringLiteral("127.0.0.1")); }
// Held between 5 seconds and 30 minutes: 1000 becomes 5000 and 3600000 becomes 1800000.
int TProgramSettings::BridgeFileWaitMs() const { return std::clamp(IntValue(KeyBridgeFileWait, 600000), 5000, 1800000); }
QString TProgramSettings::LocalEngineAppKey() const { return Value(KeyLocalAppKey); }
QString TProgramSettings::LocalEngineSecretKey() const { return Value(KeyLocalSecretKey); }
QString TProgramSettings::SkinPassword() const { return Value(KeySkinPassword); }
QString TProgramSettings::PackagePassword() const { return Value(KeyPackagePassword); }
QString TProgramSettings::SettingsPassword() const { return Value(KeySettingsPassword); }
bool TProgramSettings::UpdaterEnabled() const { return BoolValue(KeyUpdaterEnabled, false); }
QString TProgramSettings::UpdaterToken() const { return Value(KeyUpdaterToken); }
QString TProgramSettings::SpeechModelDir() const
{
    return Value(KeySpeechModelDir, QStringLiteral("/usr/share/pocketsphinx/model/en-us"));
}
QString TProgramSettings::LamePath() const { return Value(KeyLame, QStringLiteral("/usr/bin/lame")); }
// The four transfer time-outs have a floor of 1 instead of 100, so an entry of 0 or below is
// passed on as 1 ms.
int TProgramSettings::TransferConnectTimeoutMs() const { return std::max(1, IntValue(KeyTransferConnect, 10000)); }
int TProgramSettings::DownloadReadTimeoutMs() const { return std::max(1, IntValue(KeyDownloadRead, 5000)); }
int TProgramSettings::UploadReadTimeoutMs() const { return std::max(1, IntValue(KeyUploadRead, 10000)); }
int TProgramSettings::QuietDownloadReadTimeoutMs() const { return std::max(1, IntValue(KeyQuietRead, 10000)); }
// In seconds, unlike the other time-outs of this class, which are in milliseconds.
int TProgramSettings::LameTimeoutSeconds() const { return IntValue(KeyLameTimeout, 60); }

int TProgramSettings::LogoutWaitMs() const
{
    // Clamped at both ends, so an entry can neither drop the wait nor stretch it past a minute: 0
    // becomes 100 and 90000 becomes 60000.
    return std::clamp(IntValue(QLatin1String(KeyLogoutWait), 5000), 100, 60000);
}

QString TProgramSettings::ContactChatLink() const
{
    return Value(QLatin1String(KeyChatLink));
}

QString TProgramSettings::ContactAccount(int Index) const
{
    // The key is built from the number: Index 2 reads "Contact/Account2". The number is not
    // checked; one without an entry gives an empty string.
    return Value(QStringLiteral("Contact/Account%1").arg(Index));
}

QString TProgramSettings::ContactText(int Index) const
{
    return Value(QStringLiteral("Contact/Text%1").arg(Index));
}
