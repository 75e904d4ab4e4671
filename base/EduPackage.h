#pragma once
// The lesson package tree: a course (book) is a password-protected 7z package holding
// "data.json" (units, lessons, lesson parts, sentences) and the media they name.
// TeduPack_Book reads data.json into a tree of plain objects; each object owns its
// children. The model audio of a sentence is the package entry
// "<unit id>\<lesson id>\<part id>\<clean content>.mp3".

#include "FundoraGlobal.h"

#include <QJsonObject>

#include <memory>
#include <optional>
#include <vector>

class TeduPack_Sentence;
class TeduPack_LessonPart;
class TeduPack_Lesson;
class TeduPack_Unit;

class FUNDORA_EXPORT TeduPack_Sentence
{
public:
    int sentenceId() const { return FsentenceId; }
    int lessonPartId() const { return FlessonPartId; }
    int lessonRoleId() const { return FlessonRoleId; }
    int orderId() const { return ForderId; }
    int origiVoiceSize() const { return ForigiVoiceSize; }
    int PackSize() const { return FPackSize; }
    QString content() const { return Fcontent; }
    QString translate() const { return Ftranslate; }
    QString lessonRoleName() const { return FlessonRoleName; }
    QString usedGif() const { return FusedGif; }
    QString PackType() const { return FPackType; }
    QString PackFile() const { return FPackFile; }
    QString VoiceFile() const { return FVoiceFile; }

    void SetPackFile(const QString& Value) { FPackFile = Value; }
    void SetVoiceFile(const QString& Value) { FVoiceFile = Value; }

    // Extracts the model audio (entry VoiceFile of PackFile, exact name) to
    // tmp/temp.mp3 beside the program. False when VoiceFile is empty, the entry is
    // absent, the package cannot be read or the file cannot be written; the previous
    // tmp/temp.mp3 then stays as it was.
    bool SaveToFile() const;

    // The entry-name form of a sentence: "?" becomes "-", double quotes go, "." and ":"
    // become "_", blanks at both ends go.
    static QString CleanContent(const QString& Content);

private:
    friend class TeduPack_Book;
    int FsentenceId = 0, FlessonPartId = 0, FlessonRoleId = 0, ForderId = 0, ForigiVoiceSize = 0, FPackSize = 0;
    QString Fcontent, Ftranslate, FlessonRoleName, FusedGif, FPackType, FPackFile, FVoiceFile;
};

class FUNDORA_EXPORT TeduPack_LessonPart
{
public:
    TeduPack_LessonPart();
    ~TeduPack_LessonPart();
    int lessonPartId() const { return FlessonPartId; }
    int orderId() const { return ForderId; }
    QString title() const { return Ftitle; }
    QString description() const { return Fdescription; }
    QString background() const { return Fbackground; }
    qint64 PackSize() const { return FPackSize; }
    QString PackType() const { return FPackType; }
    int SentenceCount() const { return FSentenceCount; }
    int SentenceTotalSize() const { return FSentenceTotalSize; }
    const std::vector<std::unique_ptr<TeduPack_Sentence>>& Pack_Sentences() const { return FPack_Sentences; }

private:
    friend class TeduPack_Book;
    int FlessonPartId = 0, ForderId = 0, FSentenceCount = 0, FSentenceTotalSize = 0;
    QString Ftitle, Fdescription, Fbackground, FPackType;
    qint64 FPackSize = 0;
    std::vector<std::unique_ptr<TeduPack_Sentence>> FPack_Sentences;
};

class FUNDORA_EXPORT TeduPack_Lesson
{
public:
    TeduPack_Lesson();
    ~TeduPack_Lesson();
    int lessonId() const { return FlessonId; }
    QString lessonName() const { return FlessonName; }
    QString description() const { return Fdescription; }
    QString courseCode() const { return FcourseCode; }
    int PackSize() const { return FPackSize; }
    QString PackType() const { return FPackType; }
    // The number of kept parts (those with sentences) when "PartCount" was at least 1.
    int PartCount() const { return FPartCount; }
    qint64 PartTotalSize() const { return FPartTotalSize; }
    // "<unit id>\<lesson id>\<courseCode>".
    QString bigIcon() const { return FbigIcon; }
    int parentId() const { return FparentId; }
    const std::vector<std::unique_ptr<TeduPack_LessonPart>>& Pack_LessonParts() const { return FPack_LessonParts; }

    void SetbigIcon(const QString& Value) { FbigIcon = Value; }
    void SetparentId(int Value) { FparentId = Value; }

private:
    friend class TeduPack_Book;
    int FlessonId = 0, FPackSize = 0, FPartCount = 0, FparentId = 0;
    QString FlessonName, Fdescription, FcourseCode, FPackType, FbigIcon;
    qint64 FPartTotalSize = 0;
    std::vector<std::unique_ptr<TeduPack_LessonPart>> FPack_LessonParts;
};

class FUNDORA_EXPORT TeduPack_Unit
{
public:
    TeduPack_Unit();
    ~TeduPack_Unit();
    int lessonId() const { return FlessonId; }
    QString lessonName() const { return FlessonName; }
    QString description() const { return Fdescription; }
    QString courseCode() const { return FcourseCode; }
    int PackSize() const { return FPackSize; }
    QString PackType() const { return FPackType; }
    int LessonCount() const { return FLessonCount; }
    int LessonTotalSize() const { return FLessonTotalSize; }
    const std::vector<std::unique_ptr<TeduPack_Lesson>>& Pack_Lessons() const { return FPack_Lessons; }
    // Not in data.json: set by the study module.
    QString BookName() const { return FBookName; }
    QString FileName() const { return FFileName; }
    float FinishPercent() const { return FFinishPercent; }
    float AverageScore() const { return FAverageScore; }

    void SetBookName(const QString& Value) { FBookName = Value; }
    void SetFileName(const QString& Value) { FFileName = Value; }
    void SetFinishPercent(float Value) { FFinishPercent = Value; }
    void SetAverageScore(float Value) { FAverageScore = Value; }

private:
    friend class TeduPack_Book;
    int FlessonId = 0, FPackSize = 0, FLessonCount = 0, FLessonTotalSize = 0;
    QString FlessonName, Fdescription, FcourseCode, FPackType, FBookName, FFileName;
    float FFinishPercent = 0, FAverageScore = 0;
    std::vector<std::unique_ptr<TeduPack_Lesson>> FPack_Lessons;
};

class FUNDORA_EXPORT TeduPack_Book
{
public:
    TeduPack_Book();
    ~TeduPack_Book();
    TeduPack_Book(const TeduPack_Book&) = delete;
    TeduPack_Book& operator=(const TeduPack_Book&) = delete;

    const std::vector<std::unique_ptr<TeduPack_Unit>>& Pack_Units() const { return FPack_Units; }
    QString sFileFullDir() const { return FsFileFullDir; }
    bool bWordStudy() const { return FbWordStudy; }
    QString Description() const { return FDescription; }
    QString lessonName() const { return FlessonName; }
    QString version() const { return Fversion; }
    int BookID() const { return FBookID; }
    int BookFileName() const { return FBookFileName; }
    bool bStopSearch() const { return FbStopSearch; }

    void SetBookID(int Value) { FBookID = Value; }
    void SetBookFileName(int Value) { FBookFileName = Value; }
    void SetbStopSearch(bool Value) { FbStopSearch = Value; }

    // The parsed "data.json" (exact name) of a package read with the package password;
    // none when the package cannot be read, has no such entry or the text is not a
    // JSON object.
    std::optional<QJsonObject> getJBookFromFile(const QString& file) const;
    // Reads the package into this book (units are appended); a package that cannot be
    // read leaves the book without units.
    void funcDecodeResourceFile(const QString& sFileDir);

    // True for a word package: its name as the server gave it (the path below the
    // program's data folder, else the file name) contains "word" in any case.
    static bool IsWordPackage(const QString& PackageFile);

private:
    std::vector<std::unique_ptr<TeduPack_Unit>> FPack_Units;
    QString FsFileFullDir, FDescription, FlessonName, Fversion;
    bool FbWordStudy = false, FbStopSearch = false;
    int FBookID = 0, FBookFileName = 0;
};
