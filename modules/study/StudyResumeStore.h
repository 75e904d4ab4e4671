#pragma once
// The local resume store: config/WordDatabase beside the program, a SQLite file with two
// tables. PartResult keeps where a whole-text reading of a lesson stopped, one row per
// (uid, bookId, unitId, lessonId); WordResult where the word study of a unit stopped,
// one row per (uid, bookId, unitId). Rows go in and out as JSON objects whose member
// names are the column names: integers are 64-bit, and the JSON-text columns
// (partResult, partAudio, wordResult) are nested JSON values in the object and text in
// the table (a NULL one reads as []).
//
// The file and both tables are made when missing. Every statement is bound (no value is
// ever pasted into SQL), opens the connection and closes it afterwards, so nothing holds
// the file between statements. A store that cannot be opened leaves the study frame
// working: each operation then fails softly with its log line, reads give "" (no row).
// Main thread only.

#include <QString>

class TStudyResumeStore
{
public:
    // Opens FileName, making the file (and its folder) and both tables when missing.
    explicit TStudyResumeStore(const QString& FileName);
    ~TStudyResumeStore();
    TStudyResumeStore(const TStudyResumeStore&) = delete;
    TStudyResumeStore& operator=(const TStudyResumeStore&) = delete;

    QString FileName() const { return FFileName; }
    // The file could be opened and holds both tables.
    bool IsReady() const { return FReady; }

    // The stored row of the identity ({"uid","bookId","unitId","lessonId"}; WordResult
    // without "lessonId") as JSON text; "" when there is none or the read failed
    // ("error:select part result" / "error:select word result").
    QString SelectPartResult(const QString& Key);
    QString SelectWordResult(const QString& Key);
    // One row more (the nine, or seven, columns of the row). False, logged as
    // "error:insert part result" / "error:insert word result", on failure.
    bool InsertPartResult(const QString& Row);
    bool InsertWordResult(const QString& Row);
    // The identity's rows go; a missing row is no failure. False, logged as
    // "error:Delete part result" / "error:Delete word result", on failure.
    bool DeletePartResult(const QString& Identity);
    bool DeleteWordResult(const QString& Identity);
    // Delete-then-insert of the row's identity in one transaction: afterwards the store
    // holds exactly that row, or, when the insert failed, still the old one.
    bool ReplacePartResult(const QString& Row);
    bool ReplaceWordResult(const QString& Row);

    // One table's columns (in the .cpp).
    struct TTable;

private:
    QString Select(const TTable& Table, const QString& Key);
    bool Insert(const TTable& Table, const QString& Row);
    bool Delete(const TTable& Table, const QString& Identity);
    bool Replace(const TTable& Table, const QString& Row);
    bool MakeTables();

    QString FFileName;
    QString FConnection;
    bool FReady = false;
};

// Deletes the kept part recordings that AudiosJson ({"audios": [{"audio": name}, ...]})
// lists from the folder Backups: of each "audio" only its last path segment is taken, and
// only a regular file of that name inside the folder is deleted; a missing one is skipped
// silently, anything else (a folder, a link, a name like "..") is logged and skipped. An
// empty text, or one without "audios", deletes nothing.
void DeleteBackupsFile(const QString& Backups, const QString& AudiosJson);
