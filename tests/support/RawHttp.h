#pragma once
// Sends one raw HTTP request to a loopback server and reads the whole answer (the
// servers under test close the connection after it).

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

inline QByteArray Exchange(quint16 Port, const QByteArray& Request, int ReadTimeoutMs = 10000)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, Port);
    if (!s.waitForConnected(5000))
        return {};
    s.write(Request);
    QByteArray answer;
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(ReadTimeoutMs))
        answer += s.readAll();
    answer += s.readAll();
    return answer;
}
