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

#include <QList>
#include <QPair>
#include <QString>

// The form fields of an upload address reply (12): its "fields" member, an object or the
// JSON text of one, as (name, value) pairs in the order the reply's text gives them, which
// a file server that checks a signed policy may rely on (a QJsonObject keeps its members
// sorted). A text value is decoded; a number, true, false or null is posted as the reply
// wrote it; an object or array as its compact JSON text. Empty when there are no fields or the
// reply is not JSON.
FUNDORA_EXPORT QList<QPair<QString, QString>> UploadFormFields(const QString& ReplyText);
