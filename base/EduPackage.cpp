/*
 * Reads a course package into a tree of units, lessons, parts and sentences, and later extracts
 * the audio of one sentence on request. funcDecodeResourceFile gets the parsed JSON from
 * getJBookFromFile, then walks four nested arrays, building each node and moving it into the
 * vector of its parent. On the way down it joins the ids into a path that ends as the entry name
 * stored in each sentence, beside the path of the package. SaveToFile works from those two strings
 * alone, so a sentence needs no way back to its book.
 */
#include "EduPackage.h"

#include "AppPath.h"
#include "JsonValues.h"
#include "ProgramSettings.h"
#include "SevenZip.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// Moves two indexes inwards and copies once at the end; a text of nothing but such characters
// leaves begin equal to end and gives an empty string.
QString Trimmed(const QString& text)
{
    // Blanks and control characters, as the package maker trims them.
    int begin = 0, end = text.size();
    // Code 32 is the space, so tabs and line breaks go too, while a no-break space (160) stays,
    // which QString::trimmed would remove.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// A missing key or a value that is no array gives an empty array, so a loop over it simply does
// not run.
QJsonArray Array(const QJsonObject& o, const QString& key)
{
    return o.value(key).toArray();
}

} // namespace

// ---- sentence -------------------------------------------------------------------

QString TeduPack_Sentence::CleanContent(const QString& Content)
{
    // Example: Is it 9:30? becomes Is it 9_30-. SaveToFile looks the name up exactly, so a change
    // to these rules changes which entries are found.
    QString clean = Content;
    clean.replace(QLatin1Char('?'), QLatin1Char('-'));
    clean.remove(QLatin1Char('"'));
    clean.replace(QLatin1Char('.'), QLatin1Char('_'));
    clean.replace(QLatin1Char(':'), QLatin1Char('_'));
    // Trimming comes last because removing a quote can bare a blank that stood inside it.
    return Trimmed(clean);
}

bool TeduPack_Sentence::SaveToFile() const
{
    if (FVoiceFile.isEmpty())
        return false;
    QByteArray data;
    QString error;
    const SevenZip::TStatus status = SevenZip::ReadEntry(FPackFile, TProgramSettings::Load().PackagePassword(),
                                                         FVoiceFile, SevenZip::TNameMatch::Exact, &data, &error);
    // Only Failed is logged; any other status than Ok returns false below without a log line.
    if (status == SevenZip::TStatus::Failed)
        procSaveLog(QStringLiteral("error:TeduPack_Sentence SaveToFile ") + error + QStringLiteral(";voice:") + FVoiceFile);
    if (status != SevenZip::TStatus::Ok)
        return false;
    const QString target = TAppPath::ProgramPath(QStringLiteral("tmp/temp.mp3"));
    // QSaveFile does not create folders, so the folder has to exist before open.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile out(target);
    // The data goes to a temporary file that replaces the target only in commit. A failed open or
    // a short write ends the chain before commit, which keeps the old file.
    return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

// ---- owners of children ---------------------------------------------------------

TeduPack_LessonPart::TeduPack_LessonPart() = default;
TeduPack_LessonPart::~TeduPack_LessonPart() = default;
TeduPack_Lesson::TeduPack_Lesson() = default;
TeduPack_Lesson::~TeduPack_Lesson() = default;
TeduPack_Unit::TeduPack_Unit() = default;
TeduPack_Unit::~TeduPack_Unit() = default;
TeduPack_Book::TeduPack_Book() = default;
// Frees the whole tree through the unique_ptr vectors, so pointers taken from Pack_Units or any
// level below end with the book.
TeduPack_Book::~TeduPack_Book() = default;

// ---- book -----------------------------------------------------------------------

bool TeduPack_Book::IsWordPackage(const QString& PackageFile)
{
    // Made absolute first, because the test below compares the path as text with the data folder.
    // A package at Words/a.7z below that folder counts as a word package through its folder;
    // elsewhere only the file name is looked at, so a parent folder with "word" in its name
    // changes nothing.
    const QString file = QFileInfo(PackageFile).absoluteFilePath();
    const QString data = TAppPath::ProgramPath(QStringLiteral("data/"));
    const QString name = file.startsWith(data) ? file.mid(data.size()) : QFileInfo(file).fileName();
    return name.contains(QLatin1String("word"), Qt::CaseInsensitive);
}

std::optional<QJsonObject> TeduPack_Book::getJBookFromFile(const QString& file) const
{
    QByteArray data;
    if (SevenZip::ReadEntry(file, TProgramSettings::Load().PackagePassword(), QStringLiteral("data.json"),
                            SevenZip::TNameMatch::Exact, &data) != SevenZip::TStatus::Ok)
        return std::nullopt;
    // A UTF-8 byte order mark is three bytes long and is not part of the JSON text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

void TeduPack_Book::funcDecodeResourceFile(const QString& sFileDir)
{
    // Set before the read, so the path and the word flag describe this package even when it cannot
    // be read; the texts then keep their earlier values.
    FsFileFullDir = sFileDir;
    FbWordStudy = IsWordPackage(sFileDir);
    const std::optional<QJsonObject> root = getJBookFromFile(sFileDir);
    if (!root)
        return;
    FDescription = JsonString(*root, QStringLiteral("description"));
    FlessonName = JsonString(*root, QStringLiteral("lessonName"));
    Fversion = JsonString(*root, QStringLiteral("version"));
    // UnitCount is only a gate: at 0 or below no unit is read, otherwise the loop follows the real
    // length of the array, whatever the number says.
    if (JsonInt(*root, QStringLiteral("UnitCount")) <= 0)
        return;

    for (const QJsonValue& unitValue : Array(*root, QStringLiteral("Units"))) {
        const QJsonObject u = unitValue.toObject();
        auto unit = std::make_unique<TeduPack_Unit>();
        unit->FPackSize = JsonInt(u, QStringLiteral("PackSize"));
        unit->FPackType = JsonString(u, QStringLiteral("PackType"));
        unit->FlessonId = JsonInt(u, QStringLiteral("lessonId"));
        unit->FlessonName = JsonString(u, QStringLiteral("lessonName"));
        unit->Fdescription = JsonString(u, QStringLiteral("description"));
        unit->FcourseCode = JsonString(u, QStringLiteral("courseCode"));
        unit->FLessonCount = JsonInt(u, QStringLiteral("LessonCount"));
        unit->FLessonTotalSize = JsonInt(u, QStringLiteral("LessonTotalSize"));
        // The backslash belongs to the entry name and does not depend on the platform. Unit 12,
        // lesson 34, part 5 and the content "Hi." end as 12\34\5\Hi_.mp3.
        const QString unitPath = QString::number(unit->FlessonId) + QLatin1Char('\\');
        // Taken before the move, which leaves unit empty; the object itself stays at its address
        // even when the vector grows.
        TeduPack_Unit* unitRef = unit.get();
        FPack_Units.push_back(std::move(unit));
        // The unit is already in the tree, so one without lessons is kept with an empty list.
        if (unitRef->FLessonCount < 1)
            continue;

        for (const QJsonValue& lessonValue : Array(u, QStringLiteral("Lessons"))) {
            const QJsonObject l = lessonValue.toObject();
            auto lesson = std::make_unique<TeduPack_Lesson>();
            lesson->FPackSize = JsonInt(l, QStringLiteral("PackSize"));
            lesson->FPackType = JsonString(l, QStringLiteral("PackType"));
            lesson->FlessonId = JsonInt(l, QStringLiteral("lessonId"));
            lesson->FlessonName = JsonString(l, QStringLiteral("lessonName"));
            lesson->Fdescription = JsonString(l, QStringLiteral("description"));
            lesson->FcourseCode = JsonString(l, QStringLiteral("courseCode"));
            lesson->FPartCount = JsonInt(l, QStringLiteral("PartCount"));
            lesson->FPartTotalSize = JsonInt64(l, QStringLiteral("PartTotalSize"));
            const QString lessonPath = unitPath + QString::number(lesson->FlessonId) + QLatin1Char('\\');
            lesson->FbigIcon = lessonPath + lesson->FcourseCode;
            TeduPack_Lesson* lessonRef = lesson.get();
            unitRef->FPack_Lessons.push_back(std::move(lesson));
            // Such a lesson stays in its unit and keeps the count as it was read.
            if (lessonRef->FPartCount < 1)
                continue;
            // Only parts with sentences are kept, and the count says how many were kept.
            lessonRef->FPartCount = 0;

            for (const QJsonValue& partValue : Array(l, QStringLiteral("Parts"))) {
                const QJsonObject p = partValue.toObject();
                auto part = std::make_unique<TeduPack_LessonPart>();
                part->FPackSize = JsonInt64(p, QStringLiteral("PackSize"));
                part->FPackType = JsonString(p, QStringLiteral("PackType"));
                part->FlessonPartId = JsonInt(p, QStringLiteral("lessonPartId"));
                part->Ftitle = JsonString(p, QStringLiteral("title"));
                part->Fdescription = JsonString(p, QStringLiteral("description"));
                part->Fbackground = JsonString(p, QStringLiteral("background"));
                part->ForderId = JsonInt(p, QStringLiteral("orderId"));
                part->FSentenceCount = JsonInt(p, QStringLiteral("SentenceCount"));
                part->FSentenceTotalSize = JsonInt(p, QStringLiteral("SentenceTotalSize"));
                // The part has not been moved into the lesson yet, so it is freed here, unlike an
                // empty unit or lesson. With three parts, one of them with a SentenceCount of 0,
                // the lesson ends with a PartCount of 2.
                if (part->FSentenceCount < 1)
                    continue;
                const QString partPath = lessonPath + QString::number(part->FlessonPartId) + QLatin1Char('\\');

                for (const QJsonValue& sentenceValue : Array(p, QStringLiteral("Sentences"))) {
                    const QJsonObject s = sentenceValue.toObject();
                    auto sentence = std::make_unique<TeduPack_Sentence>();
                    sentence->FPackSize = JsonInt(s, QStringLiteral("PackSize"));
                    sentence->FPackType = JsonString(s, QStringLiteral("PackType"));
                    sentence->FsentenceId = JsonInt(s, QStringLiteral("sentenceId"));
                    sentence->FlessonRoleId = JsonInt(s, QStringLiteral("lessonRoleId"));
                    sentence->FlessonRoleName = JsonString(s, QStringLiteral("lessonRoleName"));
                    sentence->FusedGif = JsonString(s, QStringLiteral("usedGif"));
                    sentence->FlessonPartId = JsonInt(s, QStringLiteral("lessonPartId"));
                    sentence->Fcontent = JsonString(s, QStringLiteral("content"));
                    sentence->Ftranslate = JsonString(s, QStringLiteral("translate"));
                    sentence->ForderId = JsonInt(s, QStringLiteral("orderId"));
                    sentence->ForigiVoiceSize = JsonInt(s, QStringLiteral("origiVoiceSize"));
                    sentence->FVoiceFile =
                        partPath + TeduPack_Sentence::CleanContent(sentence->Fcontent) + QStringLiteral(".mp3");
                    sentence->FPackFile = sFileDir;
                    part->FPack_Sentences.push_back(std::move(sentence));
                }
                // List and count grow together, so for a lesson that got this far PartCount equals
                // the size of the list.
                lessonRef->FPack_LessonParts.push_back(std::move(part));
                ++lessonRef->FPartCount;
            }
        }
    }
}
