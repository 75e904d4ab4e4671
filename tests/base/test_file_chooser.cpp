// The program's open and save dialogs open in the folder last chosen (kept for the user
// across runs), or in the user's documents folder, never in the working folder, and a
// save dialog proposes a name made of what the file holds and the date.

#include "FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A home of the test's own: the user's settings, documents and working folder.
class FileChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        for (const char* Name : {"HOME", "XDG_CONFIG_HOME"})
            Saved.append({Name, qEnvironmentVariableIsSet(Name) ? std::optional<QByteArray>(qgetenv(Name)) : std::nullopt});
        qputenv("HOME", Home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toLocal8Bit());
        OldWorking = QDir::currentPath();
        ASSERT_TRUE(QDir(Home.path()).mkpath(QStringLiteral("work")));
        QDir::setCurrent(Home.filePath(QStringLiteral("work")));
    }
    void TearDown() override
    {
        QDir::setCurrent(OldWorking);
        for (const auto& [Name, Value] : Saved)
            Value ? qputenv(Name, *Value) : qunsetenv(Name);
    }

    QString Path(const QString& Relative) const { return QDir::cleanPath(Home.filePath(Relative)); }

    // Runs Act on the program's file dialog once it is up (it is modal).
    static void WhenDialog(std::function<void(QFileDialog*)> Act)
    {
        auto* Timer = new QTimer;
        Timer->setInterval(20);
        QObject::connect(Timer, &QTimer::timeout, [Timer, Act] {
            for (QWidget* W : QApplication::topLevelWidgets())
                if (auto* D = qobject_cast<QFileDialog*>(W); D && D->isVisible()) {
                    Timer->stop();
                    Timer->deleteLater();
                    Act(D);
                    return;
                }
        });
        Timer->start();
    }

    QTemporaryDir Home;
    QString OldWorking;
    QList<QPair<const char*, std::optional<QByteArray>>> Saved;
};

} // namespace

TEST_F(FileChooserTest, StartsInTheLastFolderChosenElseTheDocumentsElseHome)
{
    // No documents folder: the home folder, not the working folder.
    EXPECT_EQ(QDir::cleanPath(TFileChooser::StartFolder()), Path(QString()));
    ASSERT_TRUE(QDir(Home.path()).mkpath(QStringLiteral("Documents")));
    EXPECT_EQ(QDir::cleanPath(TFileChooser::StartFolder()), Path(QStringLiteral("Documents")));

    // A chosen file's folder is next, also for a later run (it is in the user's settings).
    ASSERT_TRUE(QDir(Home.path()).mkpath(QStringLiteral("exports/班级")));
    TFileChooser::Remember(Path(QStringLiteral("exports/班级/成绩.xlsx")));
    EXPECT_EQ(QDir::cleanPath(TFileChooser::StartFolder()), Path(QStringLiteral("exports/班级")));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("config/Vocendo/dialogs.ini"))));

    // Gone again: back to the documents.
    ASSERT_TRUE(QDir(Path(QStringLiteral("exports"))).removeRecursively());
    EXPECT_EQ(QDir::cleanPath(TFileChooser::StartFolder()), Path(QStringLiteral("Documents")));
}

TEST(FileChooser, ProposedNameHoldsWhatTheFileIsAndTheDate)
{
    const QDate Day(2026, 3, 18);
    const struct
    {
        QStringList Parts;
        QString Suffix;
        QString Expected;
    } Cases[] = {
        {{"八年级(2)班", "学习统计"}, "xlsx", "八年级(2)班_学习统计_2026-03-18.xlsx"},
        {{"八年级(2)班", "", "  "}, "xlsx", "八年级(2)班_2026-03-18.xlsx"},
        {{}, "xlsx", "2026-03-18.xlsx"},
        // Characters no file name may hold, and line breaks, become "_" or a blank.
        {{"A/B\\C:D*E?F\"G<H>I|J", "第一行\r\n第二行"}, "xlsx", "A_B_C_D_E_F_G_H_I_J_第一行 第二行_2026-03-18.xlsx"},
        // A long homework text is cut.
        {{QString(60, QChar(u'读'))}, "xlsx", QString(40, QChar(u'读')) + "_2026-03-18.xlsx"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(TFileChooser::ProposedName(C.Parts, Day, C.Suffix), C.Expected) << C.Expected.toStdString();
}

TEST_F(FileChooserTest, TheDialogsOpenThereProposeTheNameAndRememberTheFolder)
{
    ASSERT_TRUE(QDir(Home.path()).mkpath(QStringLiteral("Documents")));
    const QString Documents = Path(QStringLiteral("Documents"));

    // Save: in the documents, with the proposed name; the folder is kept.
    QString Shown, Proposed;
    WhenDialog([&](QFileDialog* D) {
        Shown = QDir::cleanPath(D->directory().absolutePath());
        Proposed = D->selectedFiles().value(0);
        static_cast<QDialog*>(D)->accept(); // the file dialog's own accept, as its button does
    });
    const QString Saved = TFileChooser::SaveFile(nullptr, QString(), QStringLiteral("Excel (*.xlsx)"),
                                                 QStringLiteral("xlsx"), QStringLiteral("八年级(2)班_2026-03-18.xlsx"));
    EXPECT_EQ(Shown, Documents);
    EXPECT_EQ(QDir::cleanPath(Proposed), Documents + QStringLiteral("/八年级(2)班_2026-03-18.xlsx"));
    EXPECT_EQ(QDir::cleanPath(Saved), Documents + QStringLiteral("/八年级(2)班_2026-03-18.xlsx"));

    // Open, after a file was chosen elsewhere: there, with the filters given.
    ASSERT_TRUE(QDir(Home.path()).mkpath(QStringLiteral("pictures")));
    TFileChooser::Remember(Path(QStringLiteral("pictures/a.png")));
    QStringList Filters;
    WhenDialog([&](QFileDialog* D) {
        Shown = QDir::cleanPath(D->directory().absolutePath());
        Filters = D->nameFilters();
        D->reject();
    });
    EXPECT_TRUE(TFileChooser::OpenFile(nullptr, QStringLiteral("选择"), QStringLiteral("图片 (*.png *.bmp);;BMP (*.bmp)"))
                    .isEmpty())
        << "cancelled";
    EXPECT_EQ(Shown, Path(QStringLiteral("pictures")));
    EXPECT_EQ(Filters, (QStringList{QStringLiteral("图片 (*.png *.bmp)"), QStringLiteral("BMP (*.bmp)")}));
    // A cancelled dialog keeps the folder it had.
    EXPECT_EQ(QDir::cleanPath(TFileChooser::StartFolder()), Path(QStringLiteral("pictures")));
}
