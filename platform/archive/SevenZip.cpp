/*
 * Lists, reads and writes archives by running the 7zz program, and keeps listings and small
 * entries in memory for all callers. A read builds a key from the file's identity, takes the state
 * for that key, locks it, lists the archive once, and serves the entry from memory or from a
 * temporary stage folder; the cache is trimmed after the state is unlocked. Writing goes round the
 * cache: the content is staged, packed into a temporary file beside the target and renamed over
 * it. The rewritten file has a new identity, so later reads start a new state.
 */
#include "SevenZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <sys/stat.h>

namespace SevenZip {

namespace {

// Time limits of one 7zz run. Listing and extraction of the program's archives take
// well under a second; the limits only stop a hung child from hanging the caller.
constexpr int StartTimeoutMs = 10000;
constexpr int ListTimeoutMs = 60000;
constexpr int ExtractTimeoutMs = 300000;
constexpr int WriteTimeoutMs = 600000;

// An archive whose files add up to no more than this is extracted whole, in one run,
// the second time an entry is read from it (the skin archive: hundreds of pictures).
constexpr qint64 BulkLimit = 32 * 1024 * 1024;
// Entries larger than this are handed out but not kept.
constexpr qint64 EntryCacheLimit = 16 * 1024 * 1024;
// What the cache may hold across archives before the least recently used are dropped.
constexpr qint64 CacheBudget = 128 * 1024 * 1024;
// A rewritten archive gets a new key, so the state of its former content counts here too until it
// is dropped.
constexpr int MaxStates = 32;

void SetError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}

// Guards ToolOverride alone and is held just long enough to copy or set it.
QMutex ToolLock;
QString ToolOverride;

// ---- running 7zz ----------------------------------------------------------------

struct TRun
{
    bool Ok = false;
    QByteArray Out;
    QString Error;
};

// Runs 7zz once and blocks until it ends or the time is up. Ok turns true only on the last path,
// after a normal exit with code 0; the other paths fill Error instead.
TRun Run7z(const QStringList& Args, const QString& Password, const QString& WorkDir, int TimeoutMs)
{
    TRun run;
    // The password travels as one line of standard input, so a line break inside it would end it
    // early and 7zz would work with a shortened password.
    if (Password.contains(QLatin1Char('\n')) || Password.contains(QLatin1Char('\r'))) {
        run.Error = QStringLiteral("a password with a line break cannot be passed to 7zz");
        return run;
    }
    const QString tool = ToolPath();
    if (tool.isEmpty()) {
        run.Error = QStringLiteral("7zz not found");
        return run;
    }
    QProcess p;
    p.setProgram(tool);
    p.setArguments(Args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Entry names are read and written as UTF-8 whatever the caller's locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    if (!WorkDir.isEmpty())
        p.setWorkingDirectory(WorkDir);
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(StartTimeoutMs)) {
        run.Error = QStringLiteral("7zz could not be started: ") + p.errorString();
        return run;
    }
    // 7zz asks for the password on standard input when the archive needs one (and
    // when adding with a bare -p); an archive without a password never reads it.
    p.write(Password.toUtf8() + '\n');
    // With its input closed, a child that asks for more sees the end of the input instead of
    // waiting for the time limit.
    p.closeWriteChannel();
    // QProcess collects both output channels while it waits, so a long listing cannot fill the
    // pipe and block the child.
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        run.Error = QStringLiteral("7zz did not finish in time");
        return run;
    }
    run.Out = p.readAllStandardOutput();
    const QString err = QString::fromUtf8(p.readAllStandardError()).simplified();
    // Tested before the exit code, which means something only after a normal exit.
    if (p.exitStatus() != QProcess::NormalExit) {
        run.Error = QStringLiteral("7zz crashed");
        return run;
    }
    if (p.exitCode() != 0) {
        // 2: fatal (wrong password, damaged or missing archive), 7: bad command line.
        run.Error = QStringLiteral("7zz exit code %1: %2").arg(p.exitCode()).arg(err.left(400));
        return run;
    }
    run.Ok = true;
    return run;
}

// Parses "7zz l -slt": after the "----------" line, one "Key = Value" block per entry.
QVector<TEntry> ParseListing(const QByteArray& Out)
{
    QVector<TEntry> entries;
    const QList<QByteArray> lines = Out.split('\n');
    int i = 0;
    // The lines before the separator describe the archive itself and have a Path too, so they must
    // not reach the loop below. Without a separator the result is an empty list.
    while (i < lines.size() && lines[i].trimmed() != "----------")
        ++i;
    TEntry current;
    bool inEntry = false;
    auto finish = [&] {
        if (inEntry)
            entries.append(current);
        current = TEntry();
        inEntry = false;
    };
    for (++i; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            finish();
            continue;
        }
        // Splits at the first " = " only, so a file named "a = b.txt" keeps its full name.
        const int eq = line.indexOf(" = ");
        const QByteArray key = eq >= 0 ? line.left(eq) : line.trimmed();
        const QByteArray value = eq >= 0 ? line.mid(eq + 3) : QByteArray();
        if (key == "Path") {
            finish();
            current.Name = QString::fromUtf8(value);
            inEntry = true;
        } else if (!inEntry) {
            continue;
        } else if (key == "Size") {
            current.Size = value.toLongLong();
        } else if (key == "Folder") {
            // Folder and Attributes may both appear, in either order; the "or" keeps a plain value
            // of one from undoing the mark of the other.
            current.IsFolder = current.IsFolder || value == "+";
        } else if (key == "Attributes") {
            // Windows attribute letters come first: "D" marks a folder.
            current.IsFolder = current.IsFolder || value.split(' ').value(0).contains('D');
        }
    }
    // The last block may end with the output instead of a blank line.
    finish();
    return entries;
}

bool ExtractToStage(const QString& Archive, const QString& Password, const QStringList& Names,
                    const QString& Stage, QString* Error)
{
    // -spd turns wildcards off, so an entry name with * or ? matches only itself, and after -- a
    // name that begins with a dash is not taken for a switch. -y answers questions that nobody
    // could answer here.
    QStringList args{QStringLiteral("x"),   QStringLiteral("-y"),   QStringLiteral("-bd"),
                     QStringLiteral("-sccUTF-8"), QStringLiteral("-o") + Stage, QStringLiteral("-spd"),
                     QStringLiteral("--"),  Archive};
    // An empty Names makes 7zz extract everything, which LoadAll and WriteArchive rely on.
    args += Names;
    const TRun run = Run7z(args, Password, QString(), ExtractTimeoutMs);
    if (!run.Ok)
        SetError(Error, run.Error);
    return run.Ok;
}

// The staged copy of an entry, or empty when 7zz did not place it inside the stage.
QString StagedPath(const QString& Stage, const QString& EntryName)
{
    // cleanPath resolves ".." before the test: stage "/tmp/s" with entry "../x" becomes "/tmp/x"
    // and is refused. The slash in the prefix also keeps "/tmp/s2/x" from passing as part of
    // "/tmp/s".
    const QString path = QDir::cleanPath(Stage + QLatin1Char('/') + EntryName);
    if (!path.startsWith(Stage + QLatin1Char('/')))
        return QString();
    return path;
}

bool ReadStaged(const QString& Stage, const TEntry& Entry, QByteArray* Data)
{
    const QString path = StagedPath(Stage, Entry.Name);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *Data = f.readAll();
    // A size other than the listed one counts as a failure, but Data is already filled by then, so
    // callers read into a local and pass it on only after success.
    return Data->size() == Entry.Size;
}

// A private folder for staged entries, readable by this user only (mkdtemp: 0700).
std::unique_ptr<QTemporaryDir> MakeStage(QString* Error)
{
    // The folder and its content are deleted with the returned object, so it must live until the
    // staged files have been read.
    auto stage = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vocendo-7z-XXXXXX"));
    if (!stage->isValid()) {
        SetError(Error, QStringLiteral("no temporary folder: ") + stage->errorString());
        return nullptr;
    }
    QFile::setPermissions(stage->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return stage;
}

// ---- the shared cache -----------------------------------------------------------

struct TState
{
    QMutex Busy; // held while this archive is listed or extracted
    bool Listed = false;
    std::shared_ptr<const TListing> Listing; // null when the listing failed
    QString ListError;
    QHash<int, QByteArray> Data;
    // Atomic because Trim adds these up under CacheLock while another thread may be filling the
    // state under Busy.
    std::atomic<qint64> DataBytes{0};
    bool AllLoaded = false;
    int Reads = 0;
    std::atomic<quint64> LastUse{0};
};

// Guards States and CacheClock. It is never held during a 7zz run, so slow work on one archive
// does not stop callers of another.
QMutex CacheLock;
QHash<QString, std::shared_ptr<TState>> States;
quint64 CacheClock = 0;

// The archive's identity: its path and password, and size, modification time and
// inode so that a rewritten or replaced file is read afresh.
bool ArchiveKey(const QString& Archive, const QString& Password, QString* Path, QString* Key, QString* Error)
{
    const QFileInfo info(Archive);
    *Path = info.absoluteFilePath();
    struct stat st;
    // stat follows links, so the size, time and inode are those of the file itself; a folder or
    // device is refused.
    if (::stat(QFile::encodeName(*Path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetError(Error, QStringLiteral("archive not found: ") + *Path);
        return false;
    }
    // The password is part of the key, so a wrong one gets a state of its own and cannot reach
    // entries read with the right one. Hashing keeps the plain text out of the map.
    const QByteArray pw = QCryptographicHash::hash(Password.toUtf8(), QCryptographicHash::Sha256).toHex();
    *Key = QStringLiteral("%1|%2|%3.%4|%5|%6")
               .arg(*Path)
               .arg(qint64(st.st_size))
               .arg(qint64(st.st_mtim.tv_sec))
               .arg(qint64(st.st_mtim.tv_nsec))
               .arg(quint64(st.st_ino))
               .arg(QString::fromLatin1(pw));
    return true;
}

std::shared_ptr<TState> Acquire(const QString& Key)
{
    QMutexLocker lock(&CacheLock);
    // This reference points into the hash and holds only under the lock; the caller gets its own
    // shared pointer, which keeps the state alive even if Trim removes it from the map.
    std::shared_ptr<TState>& slot = States[Key];
    if (!slot)
        slot = std::make_shared<TState>();
    slot->LastUse = ++CacheClock;
    return slot;
}

// Drops the least recently used archives while the cache is over its limits.
void Trim(const QString& KeepKey)
{
    QMutexLocker lock(&CacheLock);
    for (;;) {
        // Counted afresh after each removal. With 60, 50 and 40 MiB held, the sum of 150 is over
        // 128, so the oldest goes; if that is the 60, the 90 left end the loop. KeepKey stays even
        // when it alone exceeds the budget, and an empty oldest then ends the loop.
        qint64 bytes = 0;
        QString oldest;
        quint64 oldestUse = ~quint64(0);
        for (auto it = States.cbegin(); it != States.cend(); ++it) {
            bytes += it.value()->DataBytes;
            if (it.key() != KeepKey && it.value()->LastUse < oldestUse) {
                oldestUse = it.value()->LastUse;
                oldest = it.key();
            }
        }
        if ((bytes <= CacheBudget && States.size() <= MaxStates) || oldest.isEmpty())
            return;
        States.remove(oldest);
    }
}

// Lists the archive once per state. Call with State->Busy held.
void EnsureListed(TState* State, const QString& Path, const QString& Password)
{
    if (State->Listed)
        return;
    const TRun run = Run7z({QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-sccUTF-8"),
                            QStringLiteral("-spd"), QStringLiteral("--"), Path},
                           Password, QString(), ListTimeoutMs);
    // Set after a failure as well: the state then repeats ListError without another run, until the
    // file changes or the state is dropped.
    State->Listed = true;
    if (run.Ok)
        State->Listing = std::make_shared<const TListing>(ParseListing(run.Out));
    else
        State->ListError = run.Error;
}

void Keep(TState* State, int Index, const QByteArray& Data)
{
    // The second test keeps an entry from being added to DataBytes twice.
    if (Data.size() > EntryCacheLimit || State->Data.contains(Index))
        return;
    State->Data.insert(Index, Data);
    State->DataBytes += Data.size();
}

// Extracts every file entry of a small archive into the state in one 7zz run.
void LoadAll(TState* State, const QString& Path, const QString& Password)
{
    // Set before the work, so a failed bulk run is not tried again at each read; entries still
    // missing are then extracted singly by ReadEntry.
    State->AllLoaded = true;
    auto stage = MakeStage(nullptr);
    if (!stage || !ExtractToStage(Path, Password, {}, stage->path(), nullptr))
        return;
    const QVector<TEntry>& entries = State->Listing->Entries();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].IsFolder || State->Data.contains(i))
            continue;
        QByteArray data;
        if (ReadStaged(stage->path(), entries[i], &data))
            Keep(State, i, data);
    }
}

} // namespace

// ---- public ---------------------------------------------------------------------

QString SeparatorNeutral(const QString& Name)
{
    QString key = Name;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key;
}

QString AsciiFolded(const QString& Name)
{
    // Only A to Z are folded, whatever the locale: "PNG\Ä.png" becomes "png/Ä.png".
    QString key = SeparatorNeutral(Name);
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

TListing::TListing(QVector<TEntry> Entries) : FEntries(std::move(Entries))
{
    for (int i = 0; i < FEntries.size(); ++i) {
        const TEntry& e = FEntries[i];
        if (e.IsFolder)
            continue;
        // Folders add nothing to this total, which ReadEntry compares with BulkLimit, and are not
        // indexed, so Find never returns one.
        FTotalSize += e.Size;
        // The first entry of a name wins, as in archive order.
        const QString exact = SeparatorNeutral(e.Name);
        if (!FExact.contains(exact))
            FExact.insert(exact, i);
        const QString folded = AsciiFolded(e.Name);
        if (!FFolded.contains(folded))
            FFolded.insert(folded, i);
    }
}

int TListing::Find(const QString& Name, TNameMatch Match) const
{
    if (Match == TNameMatch::Exact)
        return FExact.value(SeparatorNeutral(Name), -1);
    return FFolded.value(AsciiFolded(Name), -1);
}

QString ToolPath()
{
    {
        QMutexLocker lock(&ToolLock);
        if (!ToolOverride.isEmpty())
            return ToolOverride;
    }
    // Looked up once per process, and an empty result is kept too. SetToolPath still works later,
    // since the override is tested first at each call.
    static const QString found = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    return found;
}

void SetToolPath(const QString& Path)
{
    QMutexLocker lock(&ToolLock);
    ToolOverride = Path;
}

std::shared_ptr<const TListing> List(const QString& Archive, const QString& Password, QString* Error)
{
    QString path, key;
    if (!ArchiveKey(Archive, Password, &path, &key, Error))
        return nullptr;
    const std::shared_ptr<TState> state = Acquire(key);
    QMutexLocker busy(&state->Busy);
    EnsureListed(state.get(), path, Password);
    if (!state->Listing)
        SetError(Error, state->ListError);
    // The listing is immutable and shared, so the caller may use it without a lock and after the
    // state has left the cache.
    return state->Listing;
}

TStatus ReadEntry(const QString& Archive, const QString& Password, const QString& Name, TNameMatch Match,
                  QByteArray* Data, QString* Error)
{
    QString path, key;
    if (!ArchiveKey(Archive, Password, &path, &key, Error))
        return TStatus::Failed;
    const std::shared_ptr<TState> state = Acquire(key);
    TStatus status = TStatus::Failed;
    {
        QMutexLocker busy(&state->Busy);
        EnsureListed(state.get(), path, Password);
        if (!state->Listing) {
            SetError(Error, state->ListError);
            return TStatus::Failed;
        }
        const int index = state->Listing->Find(Name, Match);
        if (index < 0)
            return TStatus::NotFound;
        const TEntry& entry = state->Listing->Entries()[index];

        // The first read extracts its entry alone. A second read of an entry not yet held finds
        // Reads at 1 and, if the files total at most 32 MiB, loads them all; later reads then
        // mostly need no process.
        if (!state->Data.contains(index) && !state->AllLoaded && state->Reads >= 1 &&
            state->Listing->TotalSize() <= BulkLimit)
            LoadAll(state.get(), path, Password);
        ++state->Reads;

        // An entry may be absent even after LoadAll: the bulk run failed, or the entry is over 16
        // MiB and Keep passed it by. It is then extracted by itself.
        const auto cached = state->Data.constFind(index);
        if (cached != state->Data.constEnd()) {
            *Data = cached.value();
            status = TStatus::Ok;
        } else {
            auto stage = MakeStage(Error);
            if (!stage)
                return TStatus::Failed;
            if (!ExtractToStage(path, Password, {entry.Name}, stage->path(), Error))
                return TStatus::Failed;
            QByteArray data;
            if (!ReadStaged(stage->path(), entry, &data)) {
                SetError(Error, QStringLiteral("entry not extracted: ") + entry.Name);
                return TStatus::Failed;
            }
            Keep(state.get(), index, data);
            *Data = data;
            status = TStatus::Ok;
        }
    }
    // Runs once Busy is released, so the two locks are never held together and their order cannot
    // matter.
    Trim(key);
    return status;
}

bool Prefetch(const QString& Archive, const QString& Password, const QStringList& Names, TNameMatch Match,
              QString* Error)
{
    QString path, key;
    if (!ArchiveKey(Archive, Password, &path, &key, Error))
        return false;
    const std::shared_ptr<TState> state = Acquire(key);
    {
        QMutexLocker busy(&state->Busy);
        EnsureListed(state.get(), path, Password);
        if (!state->Listing) {
            SetError(Error, state->ListError);
            return false;
        }
        QList<int> wanted;
        QStringList names;
        for (const QString& name : Names) {
            const int index = state->Listing->Find(name, Match);
            // Unknown names are passed over without an error, as are entries already held,
            // repeated, or too large for Keep to store.
            if (index < 0 || state->Data.contains(index) || wanted.contains(index) ||
                state->Listing->Entries()[index].IsFolder ||
                state->Listing->Entries()[index].Size > EntryCacheLimit)
                continue;
            wanted << index;
            names << state->Listing->Entries()[index].Name;
        }
        if (!wanted.isEmpty()) {
            auto stage = MakeStage(Error);
            if (!stage || !ExtractToStage(path, Password, names, stage->path(), Error))
                return false;
            for (const int index : wanted) {
                QByteArray data;
                // An entry that cannot be read back is left out and the call still returns true; a
                // later ReadEntry extracts it and reports its own error.
                if (ReadStaged(stage->path(), state->Listing->Entries()[index], &data))
                    Keep(state.get(), index, data);
            }
            // The entries count as read: a later single read of a small archive may then
            // load the rest at once, as after any first read.
            ++state->Reads;
        }
    }
    Trim(key);
    return true;
}

namespace {

// A relative path inside the stage for an entry name, or empty when the name could
// lead outside it.
QString SafeRelative(const QString& Name)
{
    // "png\teacher\a.png" becomes "png/teacher/a.png" and "a//b" becomes "a/b", while "/a", "../a"
    // and an empty name give an empty result, which WriteArchive treats as a bad name.
    const QStringList parts = SeparatorNeutral(Name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || SeparatorNeutral(Name).startsWith(QLatin1Char('/')))
        return QString();
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    return parts.join(QLatin1Char('/'));
}

} // namespace

bool WriteArchive(const QString& Archive, const QString& Password, int Level, bool KeepExisting,
                  const QVector<TNewEntry>& Entries, QString* Error)
{
    const QFileInfo target(Archive);
    if (Archive.isEmpty() || target.isDir()) {
        SetError(Error, QStringLiteral("no archive file named"));
        return false;
    }
    if (!target.absoluteDir().exists()) {
        SetError(Error, QStringLiteral("folder missing: ") + target.absolutePath());
        return false;
    }
    auto stage = MakeStage(Error);
    if (!stage)
        return false;
    const QString root = stage->path();

    // The old content goes into the stage first, so entries staged afterwards replace files of the
    // same path. If it cannot be extracted, for instance with a wrong password, the call ends with
    // the old archive untouched.
    if (KeepExisting && target.exists() && !ExtractToStage(target.absoluteFilePath(), Password, {}, root, Error))
        return false;

    for (const TNewEntry& entry : Entries) {
        const QString rel = SafeRelative(entry.Name);
        if (rel.isEmpty()) {
            SetError(Error, QStringLiteral("bad entry name: ") + entry.Name);
            return false;
        }
        const QString dest = root + QLatin1Char('/') + rel;
        if (!QDir().mkpath(QFileInfo(dest).absolutePath())) {
            SetError(Error, QStringLiteral("cannot stage entry: ") + entry.Name);
            return false;
        }
        // QFile::copy refuses to overwrite, so a kept or repeated file must go first; of two
        // entries with one name the later wins.
        QFile::remove(dest);
        if (!entry.SourceFile.isEmpty()) {
            if (!QFile::copy(entry.SourceFile, dest)) {
                SetError(Error, QStringLiteral("cannot read file: ") + entry.SourceFile);
                return false;
            }
        } else {
            QFile f(dest);
            if (!f.open(QIODevice::WriteOnly) || f.write(entry.Data) != entry.Data.size()) {
                SetError(Error, QStringLiteral("cannot stage entry: ") + entry.Name);
                return false;
            }
        }
    }

    // Files only: 7zz makes no entries for the folders between them.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order; sorting gives the same set of files the same order each
    // time.
    files.sort();

    // Lies in the target's own folder because rename works only within one file system. The random
    // part keeps two writers of the same archive apart.
    const QString temp = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    QStringList args{QStringLiteral("a"), QStringLiteral("-t7z"), QStringLiteral("-mx=%1").arg(qBound(0, Level, 9)),
                     QStringLiteral("-mhc=on"), QStringLiteral("-bd"), QStringLiteral("-sccUTF-8")};
    // -mhe=on encrypts the entry names as well as the content. Without a password neither switch
    // is passed, so 7zz asks for nothing.
    if (!Password.isEmpty())
        args << QStringLiteral("-mhe=on") << QStringLiteral("-p"); // a bare -p: asked on standard input
    args << QStringLiteral("-spd") << QStringLiteral("--") << temp;
    args += files;
    // The stage is the working directory, so the relative paths in files become the entry names.
    const TRun run = Run7z(args, Password, root, WriteTimeoutMs);
    if (!run.Ok || !QFileInfo::exists(temp)) {
        QFile::remove(temp);
        SetError(Error, run.Ok ? QStringLiteral("7zz wrote no archive") : run.Error);
        return false;
    }
    // Replaces the target in one step: a reader opens either the old archive or the complete new
    // one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        QFile::remove(temp);
        SetError(Error, QStringLiteral("cannot replace ") + target.absoluteFilePath());
        return false;
    }
    return true;
}

void ClearCache()
{
    // A call in progress holds its own pointer to its state and finishes normally; the next call
    // for that archive lists it again.
    QMutexLocker lock(&CacheLock);
    States.clear();
}

} // namespace SevenZip
