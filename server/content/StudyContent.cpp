#include "StudyContent.h"

#include "EduPackage.h"
#include "PackageWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace
{
constexpr int PictureSide = 150;

QJsonArray ArrayOf(const QJsonObject& O, const char* Key)
{
    return O.value(QLatin1String(Key)).toArray();
}

qint64 IdOf(const QJsonObject& O, const char* Key)
{
    return static_cast<qint64>(O.value(QLatin1String(Key)).toDouble());
}

// A colour per lesson, from its id: lessons of one book look apart, and stay the same.
QColor LessonColour(qint64 LessonId)
{
    const QByteArray Digest = QCryptographicHash::hash(QByteArray::number(LessonId), QCryptographicHash::Sha1);
    return QColor::fromHsv(static_cast<unsigned char>(Digest[0]) * 359 / 255, 150, 210);
}

// Builds one package from its lesson.json; the entries go to Package.
bool BuildLessonPackage(const TContentRun& Run, const QString& Folder, TPackageWriter& Package, QString* Error)
{
    QByteArray Text;
    if (!ContentKit::ReadFile(QDir(Folder).filePath(QStringLiteral("lesson.json")), Text, Error))
        return false;
    QJsonParseError Parse{};
    const QJsonDocument Doc = QJsonDocument::fromJson(Text, &Parse);
    if (!Doc.isObject())
    {
        *Error = QStringLiteral("%1/lesson.json is not a JSON object: %2").arg(Folder, Parse.errorString());
        return false;
    }
    QJsonObject Book = Doc.object();
    QJsonArray Units;
    for (const QJsonValue& UnitValue : ArrayOf(Book, "Units"))
    {
        QJsonObject Unit = UnitValue.toObject();
        const qint64 UnitId = IdOf(Unit, "lessonId");
        QJsonArray Lessons;
        qint64 UnitSize = 0;
        for (const QJsonValue& LessonValue : ArrayOf(Unit, "Lessons"))
        {
            QJsonObject Lesson = LessonValue.toObject();
            const qint64 LessonId = IdOf(Lesson, "lessonId");
            const QString LessonPath = QStringLiteral("%1/%2/").arg(UnitId).arg(LessonId);
            QJsonArray Parts;
            qint64 PartsSize = 0;
            int PartOrder = 0;
            for (const QJsonValue& LessonPartValue : ArrayOf(Lesson, "Parts"))
            {
                QJsonObject LessonPart = LessonPartValue.toObject();
                const qint64 PartId = IdOf(LessonPart, "lessonPartId");
                QJsonArray Sentences;
                qint64 SentencesSize = 0;
                int SentenceOrder = 0;
                for (const QJsonValue& SentenceValue : ArrayOf(LessonPart, "Sentences"))
                {
                    QJsonObject Sentence = SentenceValue.toObject();
                    const QString Content = Sentence.value(QLatin1String("content")).toString();
                    const QString Clean = TeduPack_Sentence::CleanContent(Content);
                    if (Clean.isEmpty() || Clean.contains(QLatin1Char('/')) || Clean.contains(QLatin1Char('\\')))
                    {
                        *Error = QStringLiteral("sentence %1: its text cannot name an audio entry")
                                     .arg(IdOf(Sentence, "sentenceId"));
                        return false;
                    }
                    QByteArray Mp3;
                    if (!ContentKit::SpeakMp3(Run.Tools, Content, Mp3, Error))
                        return false;
                    Package.Add(LessonPath + QStringLiteral("%1/%2.mp3").arg(PartId).arg(Clean), Mp3);
                    Sentence.insert(QStringLiteral("lessonPartId"), PartId);
                    Sentence.insert(QStringLiteral("orderId"), ++SentenceOrder);
                    Sentence.insert(QStringLiteral("origiVoiceSize"), Mp3.size());
                    Sentence.insert(QStringLiteral("PackSize"), Mp3.size());
                    Sentence.insert(QStringLiteral("PackType"), QStringLiteral("mp3"));
                    SentencesSize += Mp3.size();
                    Sentences.append(Sentence);
                }
                LessonPart.insert(QStringLiteral("Sentences"), Sentences);
                LessonPart.insert(QStringLiteral("SentenceCount"), Sentences.size());
                LessonPart.insert(QStringLiteral("SentenceTotalSize"), SentencesSize);
                LessonPart.insert(QStringLiteral("PackSize"), SentencesSize);
                LessonPart.insert(QStringLiteral("PackType"), QStringLiteral("part"));
                LessonPart.insert(QStringLiteral("orderId"), ++PartOrder);
                PartsSize += SentencesSize;
                Parts.append(LessonPart);
            }
            const QString Picture = Lesson.value(QLatin1String("courseCode")).toString();
            qint64 PictureSize = 0;
            if (!Picture.isEmpty())
            {
                const QByteArray Png = ContentKit::LessonPicture(LessonColour(LessonId), PictureSide);
                Package.Add(LessonPath + Picture, Png);
                PictureSize = Png.size();
            }
            Lesson.insert(QStringLiteral("Parts"), Parts);
            Lesson.insert(QStringLiteral("PartCount"), Parts.size());
            Lesson.insert(QStringLiteral("PartTotalSize"), PartsSize);
            Lesson.insert(QStringLiteral("PackSize"), PartsSize + PictureSize);
            Lesson.insert(QStringLiteral("PackType"), QStringLiteral("lesson"));
            UnitSize += PartsSize + PictureSize;
            Lessons.append(Lesson);
        }
        Unit.insert(QStringLiteral("Lessons"), Lessons);
        Unit.insert(QStringLiteral("LessonCount"), Lessons.size());
        Unit.insert(QStringLiteral("LessonTotalSize"), UnitSize);
        Unit.insert(QStringLiteral("PackSize"), UnitSize);
        Unit.insert(QStringLiteral("PackType"), QStringLiteral("unit"));
        Units.append(Unit);
    }
    if (Units.isEmpty())
    {
        *Error = QStringLiteral("%1/lesson.json has no \"Units\"").arg(Folder);
        return false;
    }
    Book.insert(QStringLiteral("Units"), Units);
    Book.insert(QStringLiteral("UnitCount"), Units.size());
    // Qt writes object keys in order, so the same book gives the same text.
    Package.Add(QStringLiteral("data.json"), QJsonDocument(Book).toJson(QJsonDocument::Indented));
    return true;
}
}

bool BuildStudyContent(const TContentRun& Run, QString* Error)
{
    const QDir Packages(QDir(Run.Source).filePath(QStringLiteral("packages")));
    for (const QString& Name : Packages.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    {
        const QString Folder = Packages.filePath(Name);
        if (!QFileInfo::exists(QDir(Folder).filePath(QStringLiteral("lesson.json"))))
            continue;
        TPackageWriter Package;
        QString Why;
        const QString Archive = QDir(Run.Output).filePath(QStringLiteral("files/package/%1.7z").arg(Name));
        if (!BuildLessonPackage(Run, Folder, Package, &Why) || !Package.Write(Archive, Run.Password, &Why))
        {
            *Error = QStringLiteral("package %1: %2").arg(Name, Why);
            return false;
        }
        std::printf("vocendo-content: %s (%lld entries)\n", qPrintable(Archive), static_cast<long long>(Package.Count()));
    }
    return true;
}
