// The program's writers of result and resume files, over and over, for the crash road
// (e2e_crash_nothing_lost), which kills this process at some moment of its writing:
// a study result (.stypt), an exam result (.spn), a contest attempt (.cnts) and a row of
// the study resume store, each written by the writer the program itself uses, into the
// folder given as the only argument. Version N of each file carries N in a member the
// test reads back; "wrote N" is printed once every file of version N is written. The
// contents are large, so a kill often lands inside a write.

#include "ContestResendFiles.h"
#include "CustomClass_Vxk.h"
#include "StudyResumeStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace {

// A one-line JSON text of about 300 kB that names its version.
QString Content(int Version)
{
    const QJsonObject content{{QStringLiteral("version"), Version},
                              {QStringLiteral("pad"), QString(300 * 1024, QLatin1Char('x'))}};
    return QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: crash_writer FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    QDir().mkpath(folder);
    TStudyResumeStore resume(folder + QStringLiteral("WordDatabase"));
    if (!resume.IsReady()) {
        std::fprintf(stderr, "crash_writer: the resume store cannot be opened\n");
        return 1;
    }
    for (int version = 1;; ++version) {
        TeduPartScore study;
        study.Setuid(30001);
        study.SetachiveType(QStringLiteral("L"));
        study.SetpointCaseType(5);
        study.SetobjectId(120111);
        study.Setscore(version % 100);
        study.Setcontent(Content(version));
        if (!study.SaveToUTF8File(folder + QStringLiteral("30001-240101120000-120111.stypt")))
            return 1;

        TeduReq_ExamScore exam;
        exam.SetuserId(30001);
        exam.SetexamId(7001);
        exam.SetexamPaperId(9001);
        exam.SetexamType(QStringLiteral("S"));
        exam.Setscore(version % 100);
        exam.Setcontent(Content(version));
        if (!exam.SaveToFile(folder + QStringLiteral("30001-7001_crash.spn")))
            return 1;

        TContestScore contest;
        contest.uid = 30001;
        contest.raceId = 701;
        contest.score = version % 100;
        contest.content = Content(version);
        if (!SaveContestResultFile(contest, folder + ContestScoreFileName(30001, 701, QStringLiteral("crash"))))
            return 1;

        const QJsonObject row{{QStringLiteral("uid"), 30001},
                              {QStringLiteral("bookId"), 1201},
                              {QStringLiteral("unitId"), 12011},
                              {QStringLiteral("lessonId"), 120111},
                              {QStringLiteral("partTotalCount"), 3},
                              {QStringLiteral("partId"), 7},
                              {QStringLiteral("partIndex"), version},
                              {QStringLiteral("partResult"), QJsonObject{{QStringLiteral("version"), version}}},
                              {QStringLiteral("partAudio"), Content(version)}};
        if (!resume.ReplacePartResult(QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact))))
            return 1;
        std::printf("wrote %d\n", version);
        std::fflush(stdout);
    }
}
