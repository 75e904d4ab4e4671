/*
 * Reads a recipe of students, lessons and word units and writes one dated, scored study result per
 * student and month as a JSON seed file. The recipe is checked whole before a row is made, then
 * two nested loops build the rows, and the file is written at the end. One number sequence and one
 * id counter run through both loops, so the order of students and months decides which id and
 * which score variation a row gets. Error must point to a string, since each failure path writes
 * to it.
 */
#include "TeacherContent.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace
{
// A fixed linear congruential sequence: the same numbers at every build.
class TSequence
{
public:
    explicit TSequence(quint32 Seed) : FState(Seed) {}
    // A number in [0, 1).
    double Next()
    {
        // The unsigned product wraps at 2^32, which is the sequence's modulus. Next drops the low
        // 8 bits and divides the other 24 by 2^24, so the largest result stays below 1.
        FState = FState * 1664525u + 1013904223u;
        return double(FState >> 8) / double(1u << 24);
    }

private:
    quint32 FState;
};

double Clamp(double Score)
{
    // Doubling, rounding and halving gives steps of half a point: 83.3 becomes 166.6, 167, then
    // 83.5. Both limits are such steps themselves, so rounding cannot leave the range.
    return std::round(std::clamp(Score, 40.0, 99.5) * 2.0) / 2.0;
}
}

bool BuildTeacherContent(const TContentRun& Run, QString* Error)
{
    QFile Source(QDir(Run.Source).filePath(QStringLiteral("sources/months.json")));
    if (!Source.open(QIODevice::ReadOnly))
    {
        *Error = QStringLiteral("cannot read %1").arg(Source.fileName());
        return false;
    }
    const QJsonObject Recipe = QJsonDocument::fromJson(Source.readAll()).object();
    const qint64 FirstId = Recipe.value(QLatin1String("firstId")).toInteger();
    const int Months = Recipe.value(QLatin1String("months")).toInt();
    const QJsonArray Lessons = Recipe.value(QLatin1String("lessons")).toArray();
    const QJsonArray Units = Recipe.value(QLatin1String("wordUnits")).toArray();
    const QJsonArray Students = Recipe.value(QLatin1String("students")).toArray();
    // Text that is not a JSON object yields an empty recipe and is refused here too. The loops
    // below take remainders by the list sizes, so an empty list must not pass.
    if (FirstId <= 0 || Months <= 0 || Months > 12 || Lessons.isEmpty() || Units.isEmpty() || Students.isEmpty())
    {
        *Error = QStringLiteral("%1: firstId, months (1 to 12), lessons, wordUnits and students").arg(Source.fileName());
        return false;
    }
    TSequence Random(20260101u);
    QJsonArray Rows;
    qint64 Id = FirstId;
    for (int S = 0; S < Students.size(); ++S)
    {
        const QJsonObject Student = Students.at(S).toObject();
        const qint64 Uid = Student.value(QLatin1String("uid")).toInteger();
        const double Level = Student.value(QLatin1String("level")).toDouble(60);
        const double Gain = Student.value(QLatin1String("gain")).toDouble(1);
        for (int M = 0; M < Months; ++M)
        {
            // Month M of the year counted back from the latest: about a month apart,
            // each student on a day of its own, at a time after school.
            const int DaysBack = 25 + 30 * M + S % 5;
            // Month 0 is the latest, so it carries the whole gain: level 60 with gain 2 over 12
            // months runs from 60 in the oldest month to 82 in the latest.
            const double Score = Level + Gain * (Months - 1 - M);
            const QString At = QStringLiteral("today-%1 %2:%3:00")
                                   .arg(DaysBack)
                                   .arg(16 + S % 4)
                                   .arg((S * 7) % 60, 2, 10, QLatin1Char('0'));
            const qint64 Lesson = Lessons.at((S + M) % Lessons.size()).toInteger();
            const qint64 Unit = Units.at((S + M) % Units.size()).toInteger();
            const struct
            {
                const char* Type;
                int Case;
                qint64 Object;
            } Kinds[] = {{"L", 5, Lesson}, {"L", 7, Lesson}, {"W", 3, Unit}};
            // One result a month, the kinds taking turns.
            const auto& K = Kinds[(S + M) % 3];
            Rows.append(QJsonObject{{QStringLiteral("id"), Id++},
                                        {QStringLiteral("uid"), Uid},
                                        {QStringLiteral("achiveType"), QLatin1String(K.Type)},
                                        {QStringLiteral("pointCaseType"), K.Case},
                                        {QStringLiteral("objectId"), K.Object},
                                        {QStringLiteral("score"), Clamp(Score + (Random.Next() - 0.5) * 12.0)},
                                        {QStringLiteral("content"), QJsonValue()},
                                        {QStringLiteral("created"), At}});
        }
    }
    const QJsonObject Seed{{QStringLiteral("results"), Rows}};
    QDir().mkpath(Run.Output);
    // The old file is replaced at commit, so a failed write leaves it as it was.
    QSaveFile Out(QDir(Run.Output).filePath(QStringLiteral("teacher-months.json")));
    if (!Out.open(QIODevice::WriteOnly) || Out.write(QJsonDocument(Seed).toJson(QJsonDocument::Indented)) < 0
        || !Out.commit())
    {
        *Error = QStringLiteral("cannot write %1: %2").arg(Out.fileName(), Out.errorString());
        return false;
    }
    return true;
}
