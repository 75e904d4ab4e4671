/*
 * Builds the JSON of a course-list reply and records what a home view is asked to show. The item
 * functions each return one object with fixed filler fields, a test collects such objects in the
 * arrays of the list struct, and that struct turns them into the text of one reply. The recording
 * view draws nothing: its calls become lines of text in order, which a test reads whole or by
 * prefix.
 */
#pragma once
// Course lists and a recording course-home view for the study home's and the packages'
// tests.

#include "StudyHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// A book item of a course list.
inline QJsonObject BookItem(qint64 Id, const QString& Name, const QString& Type, const QString& Pic = QString(),
                            const QString& Package = QString())
{
    // With an empty Package the url is derived from the id: Id 7 gives the code C7 and
    // package/book-7.7z.
    return QJsonObject{{"uid", 30001},
                       {"lessonId", Id},
                       {"lessonName", Name},
                       {"courseType", Type},
                       {"packagePic", Pic},
                       {"courseCode", "C" + QString::number(Id)},
                       {"url", Package.isEmpty() ? QStringLiteral("package/book-%1.7z").arg(Id) : Package},
                       {"version", "1.0.0"},
                       {"versionNo", 1},
                       {"orderId", 1},
                       {"isRecommend", "0"}};
}

inline QJsonObject GoodsItem(qint64 Id, const QString& Name, const QString& Pic = QString(), qint64 LessonId = 0)
{
    return QJsonObject{{"goodsId", Id},       {"goodsName", Name}, {"goodsPic", Pic},       {"description", "about"},
                       {"goodsLevel", 1},     {"isRecomm", 1},     {"lessonId", LessonId}, {"memo", "memo"},
                       {"wordCount", 0}};
}

inline QJsonObject MaterialItem(qint64 Id, const QString& Title, const QString& Pic = QString())
{
    return QJsonObject{{"uid", 30001},       {"materialId", Id}, {"teacherId", 20001},
                       {"title", Title},     {"picture", Pic},   {"origiVoice", "material/20001/m.mp3"},
                       {"isNetMate", 0}};
}

struct TCourseList
{
    QJsonArray UserBooks, Outside, Usually, Vocendo, Self, Recommended;

    QString Text() const
    {
        // Arrays left unfilled are still written, as empty arrays, so no key of the reply goes
        // missing. Vocendo and Self sit one level deeper than the others, inside userMaterials.
        const QJsonObject reply{{"apiCode", 2004},
                                {"errorCode", 0},
                                {"userBooks", UserBooks},
                                {"outsideBooks", Outside},
                                {"userBooksRequently", Usually},
                                {"userMaterials", QJsonObject{{"userOwnMaterialsVocendo", Vocendo}, {"userOwnMaterialsSelf", Self}}},
                                {"recommBooks", Recommended}};
        return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
};

inline QString JsonText(const QJsonObject& Object)
{
    return QString::fromUtf8(QJsonDocument(Object).toJson(QJsonDocument::Compact));
}

// Notes what the course home's logic asks of its widgets, one line a call.
class TRecordingHomeView : public IStudyHomeView
{
public:
    QStringList Calls;

    void TilesBuilt(TTileList List) override { Calls << QStringLiteral("built %1").arg(List); }
    void ShowTilePicture(TTileList List, int Index, const QString& File, const QString& Entry) override
    {
        // File wins over Entry, so the line holds one name and does not say which of the two it
        // came from.
        Calls << QStringLiteral("picture %1 %2 %3").arg(List).arg(Index).arg(File.isEmpty() ? Entry : File);
    }
    void OpenSection(TCouserType Section) override { Calls << QStringLiteral("section %1").arg(Section); }
    void ChooseMyBookFilter(TBookType Filter) override { Calls << QStringLiteral("filter %1").arg(Filter); }
    void ShowRecommandMessage(const QString& Text) override { Calls << QStringLiteral("message ") + Text; }

    // This is a plain prefix match: "picture 0 1" also finds tile 10, so end the prefix with a
    // space to select tile 1 alone.
    QStringList Starting(const QString& Prefix) const
    {
        QStringList out;
        for (const QString& call : Calls)
            if (call.startsWith(Prefix))
                out << call;
        return out;
    }
};
