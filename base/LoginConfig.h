#pragma once
// Login.cfg beside the program: the remembered login and the server of the first
// connection. A 7z archive protected with the settings-archive password, holding the
// one entry LoginInfo.ini. It is read and written in memory; the ini is never laid
// beside the program.

#include "FundoraGlobal.h"

struct TLoginConfig
{
    bool RememberLoginInfo = false; // [Login Config] Remember Login Info
    bool Student = false;           // [Login Config] Student
    QString UserID;                 // [LoginInfo] UserID
    QString Password;               // [LoginInfo] Password, as stored (the login screen protects it)
    QString Address;                // [Server] Address; empty when the file names none
    int Port = 0;                   // [Server] Port; 0 when the file names none
};

// <program folder>/Login.cfg
FUNDORA_EXPORT QString LoginConfigFile();

// Reads Login.cfg. False (Config left alone) when the file is missing or cannot be read
// with the password.
FUNDORA_EXPORT bool ReadLoginConfig(const QString& File, const QString& ArchivePassword, TLoginConfig* Config);

// Writes Login.cfg anew with Config as its one entry; the old file stays when writing fails.
FUNDORA_EXPORT bool WriteLoginConfig(const QString& File, const QString& ArchivePassword, const TLoginConfig& Config);
