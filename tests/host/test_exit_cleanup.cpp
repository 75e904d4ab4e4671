// What the host cleans in its program folder: old files by age at exit, and an older
// version's leftovers at start (only inside the program folder, folders only where the
// install marker is).

#include "AppPath.h"
#include "Clock.h"
#include "ExitCleanup.h"
#include "tools.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ProgramFolder
{
public:
    ProgramFolder()
    {
        TAppPath::SetProgramFolder(Dir.path());
        // Ages are measured against the clock that stamps the files (the day log the
        // clean-up writes is such a file).
        FileNow = FileSystemNow(Dir.path());
    }
    ~ProgramFolder() { TAppPath::SetProgramFolder(QString()); }

    QString Make(const QString& Relative, int DaysOld = 0)
    {
        const QString path = Dir.filePath(Relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
        f.flush(); // the write must not stamp the file after its time is set
        f.setFileTime(FileNow.addDays(-DaysOld).addSecs(-60), QFileDevice::FileModificationTime);
        return path;
    }
    bool Has(const QString& Relative) const { return QFileInfo::exists(Dir.filePath(Relative)); }
    QString DayLog() const
    {
        QFile f(Dir.filePath("Log/" + TClock::Today().toString("yyyy-MM-dd") + ".txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir Dir;
    QDateTime FileNow;
};

} // namespace

TEST(ExitCleanup, OldFilesGoByTheAgesOfTheTable)
{
    ProgramFolder p;
    const struct
    {
        const char* file;
        int daysOld;
        bool stays;
    } table[] = {
        {"Fail/Study/old.stypt", 31, false},
        {"Fail/Study/recent.stypt", 29, true},
        {"Fail/Exam/old.sexm", 40, false},
        {"Fail/Contest/recent.sct", 2, true},
        {"tmp/recording.wav", 2, false},        // tmp keeps a day
        {"tmp/today.wav", 0, true},
        {"tmp/picture.png", 20, true},          // pictures in tmp stay for a month
        {"tmp/picture-old.png", 31, false},
        {"tmp/part/deep.wav", 40, true},        // no sub-folders
        {"tmp/ExamPaper/paper.7z", 31, false},
        {"tmp/ExamPaper/paper2.7z", 10, true},
        {"Log/2020-01-01.txt", 8, false},
        {"Log/connect_x.log", 6, true},
        {"pics/photos/a.jpg", 1096, false},
        {"pics/book/b.jpg", 1000, true},
        {"Data/pkg.7z", 366, false},
        {"Data/pkg2.7z", 300, true},
        {"backups/b.bak", 400, false},
    };
    for (const auto& row : table)
        p.Make(QString::fromLatin1(row.file), row.daysOld);
    // "Log" and "log", "Data" and "data" are one place each.
    EXPECT_EQ(TAppPath::ProgramPath("log\\"), TAppPath::ProgramPath("Log/"));
    EXPECT_EQ(TAppPath::ProgramPath("data\\"), TAppPath::ProgramPath("Data/"));

    RunExitCleanup(p.FileNow);
    for (const auto& row : table)
        EXPECT_EQ(p.Has(QString::fromLatin1(row.file)), row.stays) << row.file;

    // Every result that was never re-sent is named in the day log with its age.
    const QString log = p.DayLog();
    EXPECT_TRUE(log.contains("Fail/Study/old.stypt, 31 days old")) << log.toStdString();
    EXPECT_TRUE(log.contains("Fail/Exam/old.sexm, 40 days old")) << log.toStdString();
    EXPECT_FALSE(log.contains("recent.stypt"));
}

TEST(ExitCleanup, MissingFoldersDoNotStopTheRest)
{
    ProgramFolder p;
    p.Make("backups/b.bak", 400); // the last row, with every other folder missing
    RunExitCleanup(p.FileNow);
    EXPECT_FALSE(p.Has("backups/b.bak"));
}

TEST(ObsoleteFiles, TheListDeletesOnlyInsideTheProgramFolder)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath("keep.txt");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ProgramFolder p;
    p.Make("old.dll");
    const QString readOnly = p.Make("res2/readonly.dat");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    p.Make("sub/inner.txt");
    ASSERT_TRUE(QFile::link(outside.path(), p.Dir.filePath("linked")));
    QFile list(p.Dir.filePath("R9uridozu.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(("old.dll\r\nres2\\readonly.dat\r\n" + victim + "\n../" + QFileInfo(outside.path()).fileName() +
                "/keep.txt\nsub/../sub/inner.txt\nlinked/keep.txt\nmissing.txt\n\n")
                   .toUtf8());
    list.close();

    CleanObsoleteFiles();
    EXPECT_FALSE(p.Has("old.dll"));
    EXPECT_FALSE(p.Has("res2/readonly.dat")); // deleted after its permissions were given back
    EXPECT_TRUE(QFile::exists(victim));        // absolute, "..", or through a link: skipped
    EXPECT_TRUE(p.Has("sub/inner.txt"));
    EXPECT_TRUE(p.Has("R9uridozu.txt"));       // the list itself stays
}

TEST(ObsoleteFiles, OldFoldersGoOnlyWhereTheInstallMarkerIs)
{
    ProgramFolder p;
    p.Make("Audio/a.mp3");
    p.Make("Temp/deep/t.tmp");
    p.Make("resource2/r.png");
    CleanObsoleteFiles(); // a folder that is not the program's own install: nothing goes
    EXPECT_TRUE(p.Has("Audio/a.mp3"));
    EXPECT_TRUE(p.Has("Temp/deep/t.tmp"));

    p.Make(QString::fromLatin1(InstallMarkerName));
    CleanObsoleteFiles();
    EXPECT_FALSE(p.Has("Audio"));
    EXPECT_FALSE(p.Has("Temp"));
    EXPECT_FALSE(p.Has("resource2"));
}
