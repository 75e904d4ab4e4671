#include "PaperReference.h"

#include "ExamJsonText.h"
#include "JsonValues.h"
#include "TeacherText.h"

#include <QJsonArray>

#include <map>

namespace {

QString Str(const QJsonObject& O, const char* Key)
{
    return JsonValueText(O.value(QLatin1String(Key)));
}

bool IsRight(const QJsonObject& O)
{
    return Str(O, "isRight").compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// An accepted answer as it reads without its closing stop or letter case, so that a
// sample "Billy loves America." and an accepted "Billy loves America" are one line.
QString Plain(QString Line)
{
    Line = Line.trimmed();
    while (!Line.isEmpty() && (Line.back() == QLatin1Char('.') || Line.back() == QLatin1Char('!') ||
                               Line.back() == QLatin1Char('?')))
        Line.chop(1);
    return Line.trimmed().toLower();
}

void AddUnlessThere(QStringList& Lines, const QString& Line)
{
    const QString Key = Plain(Line);
    if (Key.isEmpty())
        return;
    for (const QString& L : Lines)
        if (Plain(L) == Key)
            return;
    Lines << Line.trimmed();
}

// The pairs, orders or fills of a 10002, 10003 or 10004 part.
QStringList ItemLines(int Type, const QJsonArray& A, const QJsonValue& Items)
{
    QStringList Lines;
    switch (Type) {
    case 10004: {
        // One line per blank, in blank order: the options that fill it.
        std::map<int, QString> Blanks;
        for (const QJsonValue& V : A) {
            const QJsonObject O = V.toObject();
            Blanks[JsonInt(O, QStringLiteral("oid"))] += Str(O, "orderId") + QLatin1Char(' ');
        }
        for (const auto& [Oid, Text] : Blanks)
            Lines << Text;
        break;
    }
    case 10003:
        for (const QJsonValue& V : A)
            Lines << Str(V.toObject(), "orderId");
        break;
    default: {
        QJsonArray Options;
        ReadJsonArray(Items, &Options);
        auto OrderOf = [&Options](const QString& Oid) {
            for (const QJsonValue& I : Options)
                if (Str(I.toObject(), "oid") == Oid)
                    return Str(I.toObject(), "orderId");
            return QString();
        };
        for (const QJsonValue& V : A)
            Lines << OrderOf(Str(V.toObject(), "start")) + QStringLiteral("→") + OrderOf(Str(V.toObject(), "end"));
        break;
    }
    }
    return Lines;
}

// The entries of "answers" that are references.
QStringList AnswerLines(int Type, const QJsonArray& A)
{
    QStringList Lines;
    for (const QJsonValue& V : A) {
        const QJsonObject O = V.toObject();
        switch (Type) {
        case 5:
        case 10005:
            Lines << Str(O, "orderId") + QLatin1Char(' ') + Str(O, "content");
            break;
        case 10001:
            if (IsRight(O))
                Lines << Str(O, "serialNo") + QLatin1Char(' ') + Str(O, "content");
            break;
        case 3:
            // A spoken answer's references are sample answers, not lettered options: the
            // option letter in front ("A Billy loves America.") would read as part of it.
            if (IsRight(O))
                AddUnlessThere(Lines, Str(O, "content"));
            break;
        default:
            if (IsRight(O))
                Lines << Str(O, "orderId") + QLatin1Char(' ') + Str(O, "content");
            break;
        }
    }
    return Lines;
}

} // namespace

QStringList PaperReferenceLines(int Type, const QJsonObject& Item, const QJsonValue& Items)
{
    if (Type == 10002 || Type == 10003 || Type == 10004) {
        QJsonArray A;
        ReadJsonArray(Item.value(QLatin1String("rightAnswer")), &A);
        return ItemLines(Type, A, Items);
    }
    if (Type == 4) {
        const QString Standard = LocalTextCrlf(Str(Item, "standard")).trimmed();
        return Standard.isEmpty() ? QStringList() : QStringList{Standard};
    }
    QStringList Lines;
    const QString Answers = Str(Item, "answers");
    QJsonArray A;
    if (Answers.trimmed().startsWith(QLatin1Char('[')) && ParseJsonArray(Answers, &A))
        Lines = AnswerLines(Type, A);
    else if (!Answers.trimmed().isEmpty())
        Lines << Answers; // a reference written as text stands as it is
    if (Type == 3) {
        // The accepted answers: "^^^"-ended pieces, each with alternatives.
        const QString Accepted = Str(Item, "rightAnswer");
        for (const QString& Piece : Accepted.split(QStringLiteral("^^^")))
            for (const QString& Alternative : Piece.split(QLatin1Char('|')))
                AddUnlessThere(Lines, Alternative);
    }
    return Lines;
}
