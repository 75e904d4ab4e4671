#pragma once
// The bytes of one entry of the skin archive: the one place that knows how the archive
// hands entries out.

#include "InterfaceArchive.h"

#include <QBuffer>
#include <QByteArray>

// False (and *Bytes untouched) when there is no archive or no such entry.
inline bool ExtractSkinEntry(const IArchivePtr& Archive, const QString& Name, QByteArray* Bytes)
{
    if (!Archive)
        return false;
    const std::unique_ptr<QBuffer> buffer = Archive->ExtractFileToStream(Name);
    if (!buffer)
        return false;
    *Bytes = buffer->data();
    return true;
}
