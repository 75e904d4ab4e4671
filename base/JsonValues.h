#pragma once
// Reading members of server JSON the way every decoder needs: a missing member gives the
// default, and a number sent as text (or text sent as a number) is still read.

#include "FundoraGlobal.h"

#include <QJsonObject>

FUNDORA_EXPORT qint64 JsonInt64(const QJsonObject& Object, const QString& Key, qint64 Default = 0);
FUNDORA_EXPORT int JsonInt(const QJsonObject& Object, const QString& Key, int Default = 0);
FUNDORA_EXPORT double JsonDouble(const QJsonObject& Object, const QString& Key, double Default = 0);
FUNDORA_EXPORT QString JsonString(const QJsonObject& Object, const QString& Key, const QString& Default = {});
FUNDORA_EXPORT bool JsonBool(const QJsonObject& Object, const QString& Key, bool Default = false);
