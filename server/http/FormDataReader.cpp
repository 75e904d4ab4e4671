/*
 * Splits a multipart/form-data body held wholly in memory into its parts. The caller first takes
 * the boundary from the Content-Type header with FormDataBoundary and passes it to ParseFormData,
 * which walks from delimiter to delimiter and copies each part's headers and bytes. No state is
 * kept between calls.
 */
#include "FormDataReader.h"

namespace {

// The value of a parameter (name="value" or name=value) in a header line.
QByteArray Parameter(const QByteArray& Line, const QByteArray& Name)
{
    // The loop starts at 1 because the first item is the media type or "form-data", not a
    // parameter. Name must be given in lower case, as only the line's side is lowered.
    const QList<QByteArray> items = Line.split(';');
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QByteArray item = items[i].trimmed();
        const int eq = item.indexOf('=');
        if (eq <= 0 || item.left(eq).trimmed().toLower() != Name)
            continue;
        QByteArray value = item.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

QByteArray FormDataBoundary(const QByteArray& ContentType)
{
    if (!ContentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    return Parameter(ContentType, "boundary");
}

// Parts is cleared first, but after a false result it may hold the parts read before the error.
bool ParseFormData(const QByteArray& Body, const QByteArray& Boundary, QList<TFormPart>* Parts)
{
    Parts->clear();
    if (Boundary.isEmpty() || Boundary.size() > 200)
        return false;
    // The first delimiter has no line break before it, so the body must begin with it; text ahead
    // of it is refused. Bytes after the closing delimiter are ignored.
    const QByteArray first = "--" + Boundary;
    const QByteArray delimiter = "\r\n--" + Boundary;
    if (!Body.startsWith(first))
        return false;
    qsizetype pos = first.size();
    for (;;) {
        // After a delimiter: "--" closes the body, CR LF opens a part.
        if (Body.mid(pos, 2) == "--")
            return true;
        if (Body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headerEnd = Body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            return false;
        TFormPart part;
        // Splitting at LF leaves a CR at the end of each line, which trimmed removes.
        const QList<QByteArray> lines = Body.mid(pos, headerEnd - pos).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.Name = Parameter(value, "name");
                part.FileName = Parameter(value, "filename");
            } else if (name == "content-type") {
                part.ContentType = value;
            }
        }
        const qsizetype dataStart = headerEnd + 4;
        // A delimiter is the boundary followed by "--" or a line end; the same bytes
        // followed by anything else are data.
        qsizetype next = Body.indexOf(delimiter, dataStart);
        while (next >= 0) {
            const QByteArray after = Body.mid(next + delimiter.size(), 2);
            if (after == "--" || after == "\r\n")
                break;
            next = Body.indexOf(delimiter, next + 1);
        }
        if (next < 0)
            return false;
        // The line break before a delimiter belongs to the delimiter: with boundary B,
        // "abc\r\n--B--" gives the data "abc".
        part.Data = Body.mid(dataStart, next - dataStart);
        Parts->append(part);
        pos = next + delimiter.size();
    }
}
