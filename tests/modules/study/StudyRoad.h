#pragma once
// What the whole-text, submission and role-play roads share: the program with a study
// fixture and the server's evaluator, the microphone as a playlist of learner recordings
// (the audio stand-in plays one file per recording, at the real-time rate), the way into
// Study from the home fixture and into a lesson's mode, and the server's stored results.

#include "BookIcon.h"
#include "MainUnit.h"
#include "ModuleHost.h"
#include "ProgramKit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtEndian>

#include <optional>

namespace StudyRoad {

inline const QString Home = QStringLiteral("ModDomus.so");
inline const QString Book = QStringLiteral("Whole Text 短文朗读");
inline constexpr qint64 ThreeLines = 193111;
inline constexpr qint64 OneLine = 193112;
inline constexpr qint64 Material = 831;
inline constexpr qint64 Student1 = 30001;

inline QString Learner(const char* Id)
{
    return QStringLiteral(LEARNER_SPEECH_DIR "/wav/") + QLatin1String(Id) + QStringLiteral(".wav");
}

// The sample data of a 16 kHz mono WAV (the learner recordings have a plain header).
inline QByteArray Samples(const QString& File)
{
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    const int at = b.indexOf("data");
    return at < 0 ? QByteArray() : b.mid(at + 8);
}

// Writes the WAVs one after the other with Gap seconds of silence between them.
inline bool JoinedWav(const QStringList& Files, double Gap, const QString& Out)
{
    QByteArray data;
    for (int i = 0; i < Files.size(); ++i) {
        if (i > 0)
            data.append(QByteArray(int(Gap * 16000) * 2, '\0'));
        data.append(Samples(Files[i]));
    }
    QByteArray w("RIFF");
    auto u32 = [&w](quint32 v) { char c[4]; qToLittleEndian(v, c); w.append(c, 4); };
    auto u16 = [&w](quint16 v) { char c[2]; qToLittleEndian(v, c); w.append(c, 2); };
    u32(36 + data.size());
    w.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(16000); u32(32000); u16(2); u16(16);
    w.append("data");
    u32(data.size());
    w.append(data);
    QFile f(Out);
    return f.open(QIODevice::WriteOnly) && f.write(w) == w.size();
}

// The audio stand-in, for the kit's lifetime: the device-free backend, its microphone
// the playlist's files in turn.
class TAudioEnvironment
{
public:
    explicit TAudioEnvironment(const QStringList& Recordings)
    {
        for (const char* name : {"VOCENDO_AUDIO_BACKEND", "VOCENDO_CAPTURE_FILE"})
            FSaved.append({name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt});
        FList = FDir.filePath(QStringLiteral("microphone.lst"));
        QFile list(FList);
        if (list.open(QIODevice::WriteOnly))
            list.write(Recordings.join(QLatin1Char('\n')).toUtf8() + '\n');
        qputenv("VOCENDO_AUDIO_BACKEND", "fake");
        qputenv("VOCENDO_CAPTURE_FILE", FList.toLocal8Bit());
    }
    ~TAudioEnvironment()
    {
        for (const auto& [name, value] : FSaved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }
    QString Folder() const { return FDir.path(); }
    QString List() const { return FList; }

private:
    QTemporaryDir FDir;
    QString FList;
    QList<QPair<const char*, std::optional<QByteArray>>> FSaved;
};

inline TProgramKitOptions Options(const QString& Seed, const QString& FirstWav)
{
    TProgramKitOptions options;
    options.Modules = {QStringLiteral("ModPorta"), QStringLiteral("ModLerna")};
    options.FixtureFolder = QStringLiteral(HOST_FIXTURE_DIR);
    options.FixtureModules = {QStringLiteral("ModDomus")};
    options.Evaluator = true;
    options.ServerArguments = {QStringLiteral("--seed-extra"), Seed};
    options.MicrophoneWav = FirstWav;
    return options;
}

inline bool StudyShown(TProgramKit& Kit)
{
    QWidget* frame = Kit.Find(QStringLiteral("TStudyMod"));
    return frame && frame->isVisible() && Kit.Form()->ModuleHost()->LastModName() == QLatin1String("Study");
}

inline bool OpenStudyFromHome(TProgramKit& Kit)
{
    Kit.ClearFixtureEvents(Home);
    if (!Kit.Click(QStringLiteral("StudyIcon")))
        return false;
    if (!Kit.WaitFor([&Kit] { return Kit.FixtureReceived(Home, QStringLiteral("{\"apiCode\":10005}")); }))
        return false;
    Kit.FixtureJob(Home, QStringLiteral("{\"apiCode\":10006}"));
    return Kit.WaitFor([&Kit] { return StudyShown(Kit); });
}

inline QString PageShown(TProgramKit& Kit)
{
    auto* tabs = Kit.Find<QStackedWidget>(QStringLiteral("TabControl_Home"));
    return tabs && tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString();
}

inline QString TextOf(TProgramKit& Kit, const QString& Name)
{
    auto* label = Kit.Find<QLabel>(Name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(Name);
}

inline QWidget* Visible(TProgramKit& Kit, const QString& Name)
{
    for (QWidget* w : Kit.Form()->findChildren<QWidget*>(Name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The tile named Title in a list box of the course home, once it is made.
inline TBookIconFrame* Tile(TProgramKit& Kit, const char* Box, const QString& Title, int TimeoutMs = 20000)
{
    TBookIconFrame* tile = nullptr;
    Kit.WaitFor([&] {
        auto* box = Kit.Find<QScrollArea>(QLatin1String(Box));
        for (TBookIconFrame* t : box ? box->widget()->findChildren<TBookIconFrame*>() : QList<TBookIconFrame*>())
            if (t->lessonName() == Title || t->GoodsName() == Title)
                tile = t;
        return tile != nullptr;
    }, TimeoutMs);
    return tile;
}

// On the book page: the unit, lesson Lesson and the mode label.
inline bool OpenLessonOnBookPage(TProgramKit& Kit, int Lesson, const QString& ModeLabel)
{
    if (!Kit.WaitFor([&Kit] { return Visible(Kit, QStringLiteral("CornerButton_Unit")) != nullptr; }) ||
        !Kit.Click(Visible(Kit, QStringLiteral("CornerButton_Unit"))))
        return false;
    const QString row = QStringLiteral("TextLesson%1").arg(Lesson);
    if (!Kit.WaitFor([&] { return Visible(Kit, row) != nullptr; }) || !Kit.Click(Visible(Kit, row)))
        return false;
    if (!Kit.WaitFor([&] { return Visible(Kit, ModeLabel) != nullptr; }) || !Kit.Click(Visible(Kit, ModeLabel)))
        return false;
    return Kit.WaitFor([&Kit] { return PageShown(Kit) == QLatin1String("TabItem_Study"); });
}

// From the course home: the fixture book (BookTitle), its unit, lesson Lesson and the
// mode label.
inline bool OpenLessonMode(TProgramKit& Kit, int Lesson, const QString& ModeLabel, const QString& BookTitle = Book)
{
    TBookIconFrame* tile = Tile(Kit, "VertScrollBox_MyBookText", BookTitle);
    if (!tile || !Kit.Click(tile->IconImg()))
        return false;
    if (!Kit.WaitFor([&Kit] { return PageShown(Kit) == QLatin1String("TabItem_Book"); }, 20000))
        return false;
    return OpenLessonOnBookPage(Kit, Lesson, ModeLabel);
}

// The user's stored results of a point case on an object.
inline QList<QJsonObject> Results(TProgramKit& Kit, qint64 Uid, int PointCase, qint64 Object)
{
    QList<QJsonObject> rows;
    const QJsonObject reply = Kit.Server().Admin({{"cmd", "studyResults"}, {"uid", Uid}, {"pointCaseType", PointCase}});
    for (const QJsonValue& item : reply.value(QStringLiteral("items")).toArray())
        if (item.toObject().value(QStringLiteral("objectId")).toInteger() == Object)
            rows << item.toObject();
    return rows;
}

// The files the program shared under the server's stored key folder goodVoice/<uid>/ (the
// demo content's own shared readings, named *_seed.mp3, left out).
inline QStringList GoodVoices(TProgramKit& Kit, qint64 Uid)
{
    QStringList voices =
        QDir(Kit.Server().DataDir() + QStringLiteral("/files/goodVoice/%1").arg(Uid)).entryList(QDir::Files);
    voices.removeIf([](const QString& name) { return name.endsWith(QStringLiteral("_seed.mp3")); });
    return voices;
}

// Today's log of the program (for failure messages).
inline QString LogText(TProgramKit& Kit)
{
    QString text;
    for (const QString& name : QDir(Kit.Path(QStringLiteral("Log"))).entryList(QDir::Files)) {
        QFile f(Kit.Path(QStringLiteral("Log/") + name));
        if (f.open(QIODevice::ReadOnly))
            text += name + QStringLiteral(":\n") + QString::fromUtf8(f.readAll()).right(3000);
    }
    return text;
}

inline QStringList FilesIn(TProgramKit& Kit, const QString& Folder)
{
    return QDir(Kit.Path(Folder)).entryList(QDir::Files);
}

} // namespace StudyRoad
