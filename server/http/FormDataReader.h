#pragma once
// Reads a multipart/form-data body (RFC 7578) into its parts. Text parts are taken
// raw: the uploader marks them quoted-printable but writes them unchanged.

#include <QByteArray>
#include <QList>

struct TFormPart
{
    QByteArray Name;
    QByteArray FileName;
    QByteArray ContentType;
    QByteArray Data;
};

// The boundary parameter of a Content-Type header; empty when there is none.
QByteArray FormDataBoundary(const QByteArray& ContentType);
// False when the body is not well-formed multipart with this boundary.
bool ParseFormData(const QByteArray& Body, const QByteArray& Boundary, QList<TFormPart>* Parts);
