#pragma once
// The program's settings: config/Settings.ini beside the program. Every value the
// program would otherwise build in (server and evaluator addresses, archive passwords,
// service keys, the updater token, tool paths) is read here; a missing key takes its
// default. Secrets (passwords, keys, tokens) have no built-in value: they come from the
// shipped settings file, and they are never logged or shown.

#include "FundoraGlobal.h"

#include "IniFile.h"

class FUNDORA_EXPORT TProgramSettings
{
public:
    // Reads <program folder>/config/Settings.ini.
    static TProgramSettings Load();
    // Reads the given file; a missing or unreadable file gives the defaults.
    static TProgramSettings LoadFrom(const QString& FileName);

    // True when the file was found and read.
    bool FileRead() const { return FIni.Exists(); }
    QString FileName() const { return FIni.FileName(); }

    // Server of the first connection when Login.cfg names none.
    QString DefaultServerAddress() const;
    int DefaultServerPort() const;

    // The server link: the reply time-out (one re-send, then "no answer"), the
    // heartbeat interval, and how long a connect may take.
    int ReplyTimeoutMs() const;
    int HeartbeatMs() const;
    int ConnectTimeoutMs() const;

    // The cloud evaluator.
    QString EvaluatorHost() const;
    int EvaluatorPort() const;
    QString EvaluatorAppKey() const;

    // The speech library behind the native bridge.
    QString BridgeAppKey() const;
    QString BridgeSecretKey() const;
    QString BridgeCloudHost() const;
    // How long the bridge-backed engine waits for the result of a stored recording
    // scored as a whole (IFileEvaluator): a long retelling is scored after it was fed,
    // which can take longer than the bridge's own wait of a live answer.
    int BridgeFileWaitMs() const;

    // The speech scorer's model folder (the scorer libraries and vocendo-server's
    // cloud evaluator read it).
    QString SpeechModelDir() const;

    // The local speech-evaluation library.
    QString LocalEngineAppKey() const;
    QString LocalEngineSecretKey() const;

    // Archive passwords: the skin archive UI.data, lesson/paper/answer packages, Login.cfg.
    QString SkinPassword() const;
    QString PackagePassword() const;
    QString SettingsPassword() const;

    // The updater hand-over (off unless enabled) and its token.
    bool UpdaterEnabled() const;
    QString UpdaterToken() const;

    // The MP3 encoder program.
    QString LamePath() const;
    // How long one MP3 conversion may take before the encoder is stopped.
    int LameTimeoutSeconds() const;

    // HTTP transfers (milliseconds): connecting, and the longest stretch without data
    // for the two-part download, the uploader and the quiet download. Never below 1.
    int TransferConnectTimeoutMs() const;
    int DownloadReadTimeoutMs() const;
    int UploadReadTimeoutMs() const;
    int QuietDownloadReadTimeoutMs() const;

    // Closing: how long the logout's reply is waited for before the program closes anyway.
    int LogoutWaitMs() const;

    // The contact panel: the chat link of the instant messenger ("{account}" stands for
    // the account; only http and https links are opened) and the three service accounts
    // with the texts of their rows (Index 1 to 3).
    QString ContactChatLink() const;
    QString ContactAccount(int Index) const;
    QString ContactText(int Index) const;

    // Any value by "Section/Key", for settings that only one part of the program reads.
    QString Value(const QString& Key, const QString& Default = {}) const;
    int IntValue(const QString& Key, int Default) const;
    bool BoolValue(const QString& Key, bool Default) const;

private:
    TIniFile FIni;
};
