#pragma once
// Reading the small files of one value a line that keep results for re-sending. Each
// conversion checks its line; the first line that does not convert fails the whole
// read, and the caller then keeps its record as it was, so a damaged file is never sent
// as half one result, half another. Used inside libFundora only.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "LineFile.h"
#include <cmath>
#include <limits>

class TLineReader
{
public:
    explicit TLineReader(const QStringList& Lines) : FLines(Lines) {}

    bool Failed() const { return !FError.isEmpty(); }
    QString Error() const { return FError; }

    QString Text(const char* Name = "text") { return Next(Name); }

    qint64 Int64(const char* Name)
    {
        bool ok = false;
        const qint64 n = Next(Name).trimmed().toLongLong(&ok);
        if (!ok)
            Fail(Name);
        return ok ? n : 0;
    }

    int Int(const char* Name)
    {
        const qint64 n = Int64(Name);
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            Fail(Name);
            return 0;
        }
        return static_cast<int>(n);
    }

    double Double(const char* Name)
    {
        bool ok = false;
        const double d = Next(Name).trimmed().toDouble(&ok); // "." whatever the user's locale
        if (!ok || !std::isfinite(d)) {                      // the writers never write inf or nan
            Fail(Name);
            return 0;
        }
        return d;
    }

    bool Flag(const char* Name) { return Next(Name) == QLatin1String("1"); }

private:
    QString Next(const char* Name)
    {
        ++FIndex;
        if (FIndex > FLines.size()) {
            Fail(Name);
            return QString();
        }
        return FLines.at(FIndex - 1);
    }

    void Fail(const char* Name)
    {
        if (FError.isEmpty())
            FError = QStringLiteral("line %1 (%2) does not convert").arg(FIndex).arg(QLatin1String(Name));
    }

    const QStringList& FLines;
    int FIndex = 0;
    QString FError;
};

// A request's "content" as it is kept in a file: a string as it is, an object or an
// array as its compact JSON text.
inline QString ContentText(const QJsonValue& Value)
{
    if (Value.isObject())
        return QString::fromUtf8(QJsonDocument(Value.toObject()).toJson(QJsonDocument::Compact));
    if (Value.isArray())
        return QString::fromUtf8(QJsonDocument(Value.toArray()).toJson(QJsonDocument::Compact));
    return Value.toString();
}

// Makes the folder a file is about to be written in; false with Error when it cannot.
inline bool MakeFolderOf(const QString& FileName, QString* Error)
{
    const QString folder = QFileInfo(FileName).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    if (Error)
        *Error = QStringLiteral("cannot make the folder ") + folder;
    return false;
}

// Reads a file of LineCount lines into a record: Fill reads the lines in order into it,
// and the record reaches Out only when every line converted. False, with Error, when the
// file cannot be read or a line does not convert.
template <class TRecord, class TFill>
bool ReadLineRecord(const QString& FileName, int LineCount, TRecord* Out, QString* Error, TFill Fill)
{
    QStringList lines;
    if (!ReadLineFile(FileName, LineCount, lines, Error))
        return false;
    TLineReader in(lines);
    TRecord record;
    Fill(in, record);
    if (in.Failed()) {
        if (Error)
            *Error = in.Error() + QStringLiteral(": ") + FileName;
        return false;
    }
    if (Out)
        *Out = record;
    return true;
}
