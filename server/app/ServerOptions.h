#pragma once
// The command line of vocendo-server. Each service adds its option here and its start
// in main.cpp.

#include <QHostAddress>
#include <QString>
#include <QStringList>

struct TServerOptions
{
    bool HttpEnabled = false;
    QHostAddress HttpHost;
    quint16 HttpPort = 0;
    QString DataDir;
};

// "HOST:PORT" (port 0: any free port); "[v6]:PORT" for IPv6 addresses.
bool ParseHostPort(const QString& Text, QHostAddress* Host, quint16* Port);

// Parses the arguments (argv[0] first). False with *Error set on bad input.
bool ParseServerOptions(const QStringList& Arguments, TServerOptions* Options, QString* Error);
