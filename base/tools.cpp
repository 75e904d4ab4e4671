/*
 * Helpers for logging, waiting, pictures, MP3 conversion, folder cleaning, packing and text.
 * DelayTime and WaitTime end in WaitUntil, which on the main thread keeps handling events, so
 * callers can be re-entered while they wait. Files being written are counted in a locked table
 * that waveToMp3 fills through TFileInUse and LoadPicture asks before reading. The cleaners share
 * one listing that leaves out hidden files, links and files their owner may not write. Failures
 * show as a return value, an unchanged widget or a line in the day log.
 */
#include "tools.h"

#include "AppPath.h"
#include "Clock.h"
#include "IniFile.h"
#include "JclArchive.h"
#include "ProgramSettings.h"
#include "Rectangle.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QTemporaryFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

namespace {

QMutex LogLock;

// The longest a wait sleeps between looks at its flags: flags set by worker threads
// (which post no event) are seen within this time.
constexpr int WakeMs = 10;

bool OnMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Returns when done() holds or ms have passed; a condition that already holds returns without
// handling an event. On the main thread other event handlers may run inside the wait, so the flags
// must outlive it and callers must allow for re-entry.
void WaitUntil(unsigned ms, const std::function<bool()>& done)
{
    if (done())
        return;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    // Each sleep is the time left, held between 1 and 10 ms: a 25 ms wait sleeps about 10, 10 and
    // 5.
    if (!OnMainThread()) {
        // No event loop to keep alive here: sleep in short steps, watching the flags.
        while (!deadline.hasExpired() && !done())
            QThread::msleep(std::min<qint64>(WakeMs, std::max<qint64>(1, deadline.remainingTime())));
        return;
    }
    // A short repeating timer wakes the loop; every event handled may set a flag.
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(static_cast<int>(std::min<unsigned>(ms, WakeMs)));
    // WaitForMoreEvents blocks until something arrives; without the timer a quiet program would
    // sleep past the deadline and miss flags set by other threads.
    while (!deadline.hasExpired() && !done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// ---- files held by our own writers ----

QMutex HeldLock;
QHash<QString, int> Held;

QString HeldKey(const QString& file)
{
    return QFileInfo(file).absoluteFilePath();
}

// A folder argument of the cleaning helpers: absolute as given, relative beside the program.
QString FolderPath(const QString& dir)
{
    // Backslashes are turned first, since on Linux they are ordinary characters and not
    // separators.
    QString path = dir;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(path))
        path = TAppPath::ProgramPath(path);
    return path;
}

// The Linux meaning of "a plain archive-attribute file": a regular file, not a link,
// not hidden, that its owner may change.
bool Cleanable(const QFileInfo& info)
{
    // The leading dot rule also spares the unfinished .part file of waveToMp3 and the marker of
    // FileSystemNow.
    return info.isFile() && !info.isSymLink() && !info.fileName().startsWith(QLatin1Char('.')) &&
           (info.permissions() & QFileDevice::WriteOwner);
}

// The list is complete before a caller deletes anything, is sorted by name and does not go into
// subfolders. Empty filters mean all names.
QFileInfoList CleanableFiles(const QString& dir, const QStringList& filters = {})
{
    QDir folder(FolderPath(dir));
    QFileInfoList result;
    const QFileInfoList all =
        folder.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : all)
        if (Cleanable(info))
            result << info;
    return result;
}

QPixmap DecodePicture(const QByteArray& data)
{
    return QPixmap::fromImage(QImage::fromData(data));
}

IArchivePtr SkinArchive()
{
    return OpenArchive(TAppPath::ProgramPath(QStringLiteral("UI.data")), TProgramSettings::Load().SkinPassword());
}

// Reads program folder + name when it is a file, else entry name of the archive.
// False when neither has it.
bool ReadPictureBytes(const QString& name, const IArchivePtr& archive, QByteArray* data)
{
    // A file on disk hides the archive entry of the same name, even when it cannot be opened: the
    // result is then false and the archive is not tried.
    const QString file = TAppPath::ProgramPath(name);
    if (QFileInfo(file).isFile()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        *data = f.readAll();
        return true;
    }
    if (!archive)
        return false;
    const auto stream = archive->ExtractFileToStream(name);
    if (!stream)
        return false;
    *data = stream->data();
    return true;
}

// A picture found nowhere is skipped silently; one that is found but cannot be decoded is logged.
// Either way the widget keeps its old fill.
void LoadPictureFrom(QWidget* rectangle, const QString& name, const IArchivePtr& archive, const QString& logPrefix)
{
    QByteArray data;
    if (!ReadPictureBytes(name, archive, &data))
        return;
    const QPixmap pixmap = DecodePicture(data);
    if (pixmap.isNull()) {
        procSaveLog(logPrefix + QStringLiteral(" not a picture;picture") + name);
        return;
    }
    SetFillBitmap(rectangle, pixmap);
}

// An unknown key comes back as itself, so symbols without an entry pass through unchanged.
QString LookUpPhonetic(const QString& section, const QString& key)
{
    const TIniFile ini(TAppPath::ProgramPath(QStringLiteral("config/Phonetic.ini")));
    if (!ini.ValueExists(section, key))
        return key;
    return ini.ReadString(section, key);
}

} // namespace

// ---- the day log ----------------------------------------------------------------

void procSaveLog(const QString& text) noexcept
{
    try {
        // One time stamp serves both the line and the file name, so a line written around midnight
        // lands in the file of its own day.
        const QDateTime now = TClock::Now();
        const QByteArray line = (now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")) + QStringLiteral("  ") + text)
                                    .toUtf8() +
                                "\r\n";
        const QString folder = TAppPath::ProgramPath(QStringLiteral("Log/"));
        const QString file = folder + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
        // Covers making the folder, opening and writing, so lines of different threads do not mix.
        QMutexLocker lock(&LogLock);
        QDir().mkpath(folder);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(line);
    } catch (...) {
        // A failing log never stops the caller.
    }
}

// ---- waits ----------------------------------------------------------------------

void DelayTime(unsigned ms)
{
    WaitUntil(ms, [] { return false; });
}

void WaitTime(unsigned ms, const bool* stop)
{
    WaitUntil(ms, [stop] { return stop && *stop; });
}

// Ends at the first flag that is set; null ones are skipped, so waveToMp3 can pass its optional
// stop straight on.
void WaitTime(unsigned ms, const bool* stop1, const bool* stop2, const bool* stop3)
{
    WaitUntil(ms, [=] { return (stop1 && *stop1) || (stop2 && *stop2) || (stop3 && *stop3); });
}

void WaitTime(unsigned ms, const std::atomic<bool>* stop)
{
    WaitUntil(ms, [stop] { return stop && stop->load(); });
}

// ---- pictures -------------------------------------------------------------------

void LoadPicture(QWidget* rectangle, const QString& file)
{
    // Waits for our own writer once, for a second, then tries to read whether or not the hold is
    // gone.
    if (IsFileInUse(file)) {
        procSaveLog(QStringLiteral("文件被占用:") + file);
        DelayTime(1000);
    }
    QFile f(file);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QPixmap pixmap = DecodePicture(f.readAll());
    if (!pixmap.isNull())
        SetFillBitmap(rectangle, pixmap);
}

void LoadPicture_UI(QWidget* rectangle, const QString& name)
{
    const QString file = TAppPath::ProgramPath(name);
    LoadPictureFrom(rectangle, name, QFileInfo(file).isFile() ? nullptr : SkinArchive(),
                    QStringLiteral("error:1LoadPicture_UI"));
}

void LoadPicture_UI(QWidget* rectangle, const QString& name, const IArchivePtr& archive)
{
    if (!archive)
        return;
    LoadPictureFrom(rectangle, name, archive, QStringLiteral("error:2LoadPicture_UI"));
}

// The caller passes an existing buffer to be refilled; a null one is left alone. A failed read
// resets it to null, which is how the caller learns of it.
void LoadPictureToMemory_UI(const QString& name, std::unique_ptr<QBuffer>& stream)
{
    if (!stream)
        return;
    const QString file = TAppPath::ProgramPath(name);
    QByteArray data;
    if (!ReadPictureBytes(name, QFileInfo(file).isFile() ? nullptr : SkinArchive(), &data)) {
        stream.reset();
        return;
    }
    // QBuffer refuses setData while it is open, so it is closed first; reopening puts the position
    // at 0.
    stream->close();
    stream->setData(data);
    stream->open(QIODevice::ReadWrite);
}

// The result is never null and is already open: an absent entry or unreadable package gives an
// empty buffer.
std::unique_ptr<QBuffer> GetFileBytePackage(const QString& package, const QString& entry)
{
    auto result = std::make_unique<QBuffer>();
    QString name = package;
    // Only the last part of the name counts: papers/a\b.zip becomes b.zip, looked up in
    // tmp/ExamPaper.
    name.replace(QLatin1Char('/'), QLatin1Char('\\'));
    name = name.section(QLatin1Char('\\'), -1);
    const QString file = TAppPath::ProgramPath(QStringLiteral("tmp/ExamPaper/")) + name;
    TJclArchive archive;
    archive.SetArchiveFile(file);
    archive.SetPassword(TProgramSettings::Load().PackagePassword());
    if (const auto stream = archive.ExtractFileToStream(entry))
        result->setData(stream->data());
    else if (!archive.LastError().isEmpty()) // absent entries are no failure; unreadable packages are
        procSaveLog(QStringLiteral("error:Tools_GetFileBytePackage") + archive.LastError() +
                    QStringLiteral(";packname:") + package + QStringLiteral(";picture:") + entry);
    result->open(QIODevice::ReadWrite);
    return result;
}

// ---- MP3 conversion -------------------------------------------------------------

TFileInUse::TFileInUse(const QString& file) : FKey(HeldKey(file))
{
    QMutexLocker lock(&HeldLock);
    ++Held[FKey];
}

TFileInUse::~TFileInUse()
{
    // The entry goes at 0, because IsFileInUse asks only whether the key is there and not for its
    // count.
    QMutexLocker lock(&HeldLock);
    if (--Held[FKey] <= 0)
        Held.remove(FKey);
}

// Knows only holds taken through TFileInUse in this process. A file that does not exist yet counts
// as free even when held, as a new MP3 target does during its conversion.
bool IsFileInUse(const QString& file)
{
    if (!QFileInfo::exists(file))
        return false;
    QMutexLocker lock(&HeldLock);
    return Held.contains(HeldKey(file));
}

// True only when this call wrote the target; an up-to-date target gives false as well. The source
// is copied, the copy encoded to a hidden partial file and that renamed onto the target, so
// readers see the old target or the complete new one. The shared work folder is emptied at the
// start, so conversions have to run one at a time.
bool waveToMp3(const QString& source, const QString& target, const bool* stop)
{
    const QString work = TAppPath::ProgramPath(QStringLiteral("tmp/WillConvert/"));
    QDir().mkpath(work);
    ClearFolder(work);

    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (!src.isFile())
        return false;
    // The target of an earlier recording is converted again when the recording is newer.
    if (dst.exists() && dst.lastModified() >= src.lastModified())
        return false;

    const QString suffix = src.suffix().isEmpty() ? QString() : QLatin1Char('.') + src.suffix();
    const QString copy = work + TClock::Now().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + suffix;
    QFile::remove(copy);
    if (!QFile::copy(source, copy)) {
        procSaveLog(QStringLiteral("error:waveToMp3 cannot copy ") + source);
        return false;
    }

    const TProgramSettings settings = TProgramSettings::Load();
    const QString lame = settings.LamePath();
    // Lies in the target's folder so the final rename stays on one file system. For a.mp3 the name
    // is .a.mp3. plus a fresh UUID and .part.
    const QString partial = dst.absolutePath() + QStringLiteral("/.") + dst.fileName() + QLatin1Char('.') +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".part");
    bool converted = false;
    {
        // Both holds last to the end of this block, past the rename, so they cover the moment the
        // target is replaced.
        const TFileInUse holdTarget(target);
        const TFileInUse holdPartial(partial);
        QProcess encoder;
        bool finished = false;
        QObject::connect(&encoder, &QProcess::finished, [&finished] { finished = true; });
        // A program that fails to start emits no finished signal, so that error sets the flag too;
        // other errors leave it to finished.
        QObject::connect(&encoder, &QProcess::errorOccurred, [&finished](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                finished = true;
        });
        encoder.setProcessChannelMode(QProcess::MergedChannels);
        encoder.setStandardOutputFile(QProcess::nullDevice());
        encoder.start(lame, {QStringLiteral("--alt-preset"), QStringLiteral("standard"), copy, partial});
        if (!encoder.waitForStarted(10000)) {
            procSaveLog(QStringLiteral("error:waveToMp3 cannot start ") + lame + QStringLiteral(": ") +
                        encoder.errorString());
        } else {
            // A setting of 0 or less still gives 1000 ms; 60 gives 60000.
            const unsigned limit = unsigned(std::max(1, settings.LameTimeoutSeconds())) * 1000u;
            // The main thread waits in the event loop, which also delivers the finished signal. On
            // another thread waitForFinished moves the process state on in 10 ms steps, with
            // deadline and stop checked between them.
            if (OnMainThread()) {
                WaitTime(limit, &finished, stop, nullptr);
            } else {
                const QDeadlineTimer deadline(limit);
                while (encoder.state() != QProcess::NotRunning && !deadline.hasExpired() && !(stop && *stop))
                    encoder.waitForFinished(WakeMs);
            }
            // Still running means the time ran out or stop was set. Waiting after the kill lets
            // the encoder end before its partial file is removed.
            if (encoder.state() != QProcess::NotRunning) {
                encoder.kill();
                encoder.waitForFinished(5000);
                procSaveLog(QStringLiteral("error:waveToMp3 stopped lame for ") + target);
            } else if (encoder.exitStatus() == QProcess::NormalExit && encoder.exitCode() == 0 &&
                       QFileInfo(partial).isFile()) {
                // On Linux rename replaces an existing target in one step, while QFile::rename
                // would refuse; a failed encoding thus leaves the old MP3 untouched.
                converted = std::rename(QFile::encodeName(partial).constData(),
                                        QFile::encodeName(dst.absoluteFilePath()).constData()) == 0;
                if (!converted)
                    procSaveLog(QStringLiteral("error:waveToMp3 cannot write ") + target);
            } else {
                procSaveLog(QStringLiteral("error:waveToMp3 lame failed (%1) for ").arg(encoder.exitCode()) + target);
            }
        }
    }
    QFile::remove(partial);
    QFile::remove(copy);
    return converted;
}

// ---- folder cleaning ------------------------------------------------------------

void ClearFolder(const QString& dir)
{
    // On the main thread handlers may run between two files. A file they removed meanwhile is
    // logged as a failure, and the loop goes on.
    for (const QFileInfo& info : CleanableFiles(dir)) {
        if (!QFile::remove(info.absoluteFilePath()))
            procSaveLog(QStringLiteral("error:ClearFolder ") + info.absoluteFilePath());
        if (OnMainThread())
            QCoreApplication::processEvents();
    }
}

void DeleteAllFile(const QString& dir)
{
    for (const QFileInfo& info : CleanableFiles(dir))
        if (!QFile::remove(info.absoluteFilePath()))
            procSaveLog(QStringLiteral("error:DeleteAllFile cannot delete;dir") + dir);
}

void DeleteFileByExtension(const QString& dir, const QString& ext)
{
    const QString tail = QLatin1Char('.') + ext;
    for (const QFileInfo& info : CleanableFiles(dir))
        if (info.fileName().endsWith(tail, Qt::CaseInsensitive) && !QFile::remove(info.absoluteFilePath()))
            procSaveLog(QStringLiteral("error:删除文件") + info.fileName() + QStringLiteral("失败"));
}

// Stamps a small temporary file and reads its time back, so ages are measured by the clock that
// stamps the files, which on a network drive may differ from this computer's. If the marker cannot
// be written, the system clock serves.
QDateTime FileSystemNow(const QString& dir)
{
    QTemporaryFile marker(QDir(dir).filePath(QStringLiteral(".now-XXXXXX")));
    if (!marker.open() || marker.write("x", 1) != 1 || !marker.flush())
        return QDateTime::currentDateTime();
    const QDateTime stamped = QFileInfo(marker.fileName()).lastModified();
    return stamped.isValid() ? stamped : QDateTime::currentDateTime();
}

void DeleteFileByWriteDate(const QString& dir, int days, const QString& keepExt)
{
    DeleteFileByWriteDate(dir, days, keepExt, FileSystemNow(FolderPath(dir)));
}

void DeleteFileByWriteDate(const QString& dir, int days, const QString& keepExt, const QDateTime& now)
{
    constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    for (const QFileInfo& info : CleanableFiles(dir)) {
        if (info.fileName().compare(QLatin1String("rate16000.wav"), Qt::CaseInsensitive) == 0)
            continue;
        // keepExt includes the dot, as in .mp3, and is compared with the last suffix only.
        if (!keepExt.isEmpty() && (QLatin1Char('.') + info.suffix()).compare(keepExt, Qt::CaseInsensitive) == 0)
            continue;
        // Whole days between the two times, as a count of complete 24-hour spans.
        const qint64 wholeDays = std::abs(info.lastModified().msecsTo(now)) / DayMs;
        // With days = 7 a file aged 7 days and 23 hours counts 7 and stays; at 8 full days it
        // goes. A stamp in the future counts by its distance as well.
        if (wholeDays > days)
            QFile::remove(info.absoluteFilePath());
    }
}

// data\*.wav splits into folder data/ and filter *.wav. The first match by name comes back without
// its folder; no match gives empty text.
QString GetFilename(const QString& pattern)
{
    QString path = pattern;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash >= 0 ? path.left(slash + 1) : QString();
    const QString filter = slash >= 0 ? path.mid(slash + 1) : path;
    const QFileInfoList files = CleanableFiles(dir, {filter});
    return files.isEmpty() ? QString() : files.first().fileName();
}

// ---- packing --------------------------------------------------------------------

bool CompressFolder_7z(const QString& archive, const QString& folder)
{
    QDir().mkpath(QFileInfo(archive).absolutePath());
    TJclArchive writer;
    writer.SetArchiveFile(archive);
    // GetFileBytePackage reads with the same password setting, so the two have to change together.
    writer.SetPassword(TProgramSettings::Load().PackagePassword());
    writer.SetCompressLevel(0);
    if (!writer.AddDir(folder) || !writer.UpdateArchive()) {
        procSaveLog(QStringLiteral("error:CompressFolder:") + folder + QLatin1Char(';') + writer.LastError());
        return false;
    }
    return true;
}

// ---- text -----------------------------------------------------------------------

int GetWordCount(const QString& text)
{
    // Counts the starts of runs of A-Z and a-z; everything else ends a run. "Don't stop 2" gives
    // Don, t and stop: 3.
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (letter && !inWord)
            ++count;
        inWord = letter;
    }
    return count;
}

QString GetGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString AddSpace(const QString& text, const QString& suffix)
{
    bool blank = true;
    for (const QChar c : text)
        if (c.unicode() > 32)
            blank = false;
    if (blank)
        return text;
    // The order matters: ... is parked as <><> before the single dot gets its space, and restored
    // after it. Wait...well,ok goes through Wait<><>well, ok to Wait... well, ok; without the
    // parking each dot would be spaced.
    static const std::pair<const char*, const char*> steps[] = {
        {"-", " "},  {",", ", "}, {";", "; "}, {"...", "<><>"}, {".", ". "}, {"<><>", "... "},
        {":", ": "}, {"?", "? "}, {"!", "! "}, {")", ") "},     {"]", "] "},
    };
    QString result = text;
    for (const auto& [from, to] : steps)
        result.replace(QLatin1String(from), QLatin1String(to));
    // The steps leave a space after closing marks, so only text ending in a bare letter gets the
    // suffix: Hi with suffix . becomes Hi. while Hi! gets none.
    const QChar last = result.isEmpty() ? QChar() : result.back();
    if ((last >= QLatin1Char('A') && last <= QLatin1Char('Z')) || (last >= QLatin1Char('a') && last <= QLatin1Char('z')))
        result += suffix;
    return result;
}

QString ReplaceChinesePunctuation(const QString& text)
{
    // The replacements hold no full-width marks, so no step touches another's output and their
    // order is free.
    static const std::pair<const char*, const char*> steps[] = {
        {"：", ": "},   {"——", "- "},  {"＇", "'"},    {"！", "! "},  {"？", "? "},   {"；", "; "},
        {"’", "'"},     {"‘", "'"},    {"“", "\" "},   {"．", ". "},  {"。", ". "},   {"，", ", "},
        {"（", "( "},   {"）", ") "},  {"＝", "= "},   {"＜", "< "},  {"＞", "> "},   {"＂", "\" "},
        {"”", "\" "},
    };
    QString result = text;
    for (const auto& [from, to] : steps)
        result.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return result;
}

QString PhonemeToPhonetic(const QString& phoneme)
{
    return LookUpPhonetic(QStringLiteral("phonetics"), phoneme);
}

// The reverse lookup has its own section, so the two directions need separate entries and agree
// only as far as the ini file does.
QString PhoneticToPhoneme(const QString& phonetic)
{
    return LookUpPhonetic(QStringLiteral("phonemes"), phonetic);
}
