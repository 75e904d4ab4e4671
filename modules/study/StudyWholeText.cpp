/*
 * Builds the texts of a lesson or material for the page, the bridge and the cloud, packs results
 * into attempt JSON, and joins several recordings into one WAV file. The bridge and cloud texts of
 * a material start from its page text, while a lesson's cloud text is gathered from its sentences
 * directly. For joining, MergeWavePart and MergeWaveBackups each collect a list of files and hand
 * it to JoinWaves, which checks every input before it writes. Both write tmp/temp.wav, so a later
 * merge replaces the result of an earlier one.
 */
#include "StudyWholeText.h"

#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The two characters are matched as a pair; a lone line feed is not touched by the functions
// below.
const QString CrLf = QStringLiteral("\r\n");
// A line break written out as text: backslash, "r", backslash, "n".
const QString WrittenCrLf = QStringLiteral("\\r\\n");
const QString Ellipsis = QStringLiteral("...");

// Visits the sentences part by part in the lesson's own order, which is what keeps the built texts
// in reading order. A part without sentences adds nothing.
template <class Visit> void ForEachSentence(const TeduPack_Lesson& Lesson, Visit&& Visitor)
{
    for (const auto& part : Lesson.Pack_LessonParts())
        for (const auto& sentence : part->Pack_Sentences())
            Visitor(*sentence);
}

// Nothing is put in place of a break, so words separated by a break alone end up joined.
QString WithoutLineBreaks(QString Text)
{
    Text.remove(CrLf);
    Text.remove(WrittenCrLf);
    return Text;
}

// The recording format every part is made in: 16 kHz, one channel, 16-bit PCM.
constexpr quint16 PcmFormat = 1;
constexpr quint16 Channels = 1;
constexpr quint32 SampleRate = 16000;
constexpr quint16 Bits = 16;
// 12 bytes of RIFF head, 24 for the format chunk with its own head, and 8 for the head of the data
// chunk.
constexpr int HeaderSize = 44;

// Reads byte by byte order, not by the machine's own, and needs no alignment. The caller must have
// checked that four bytes are there from At on.
quint32 U32(const QByteArray& Bytes, qsizetype At)
{
    return qFromLittleEndian<quint32>(Bytes.constData() + At);
}

quint16 U16(const QByteArray& Bytes, qsizetype At)
{
    return qFromLittleEndian<quint16>(Bytes.constData() + At);
}

// The sample data of one recording, found by walking its chunks; false (with the
// reason) for anything but a WAV in the recording format.
bool WaveData(const QString& File, QByteArray* Data, QString* Error)
{
    QFile in(File);
    if (!in.open(QIODevice::ReadOnly)) {
        *Error = File + QStringLiteral(": ") + in.errorString();
        return false;
    }
    // The file is read whole, and the length test comes first so that the marks at 0 and 8 lie
    // inside it.
    const QByteArray bytes = in.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        *Error = File + QStringLiteral(": not a WAV file");
        return false;
    }
    bool formatSeen = false;
    qsizetype at = 12;
    // Goes on while a full chunk head of 8 bytes is left. Unknown chunks are stepped over: one of
    // 5 bytes at 12 has its body at 20, and with the padding byte the next begins at 26.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const quint32 size = U32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // The fields read below reach up to byte 16 of the body, so both the stated size and
            // the real file must cover that much.
            if (size < 16 || body + 16 > bytes.size()) {
                *Error = File + QStringLiteral(": a cut-off format chunk");
                return false;
            }
            // Samples are later joined without conversion, so a different rate, channel count or
            // width would play wrongly. The byte rate and block size are not compared, as they
            // follow from these fields.
            if (U16(bytes, body) != PcmFormat || U16(bytes, body + 2) != Channels || U32(bytes, body + 4) != SampleRate ||
                U16(bytes, body + 14) != Bits) {
                *Error = File + QStringLiteral(": not 16 kHz mono 16-bit PCM");
                return false;
            }
            formatSeen = true;
        } else if (id == "data") {
            // Until a format chunk was accepted, nothing says how the samples are to be read.
            if (!formatSeen) {
                *Error = File + QStringLiteral(": sample data before the format");
                return false;
            }
            // A recorder that was cut off leaves a size beyond the end: what is there counts.
            const qsizetype length = std::min<qsizetype>(size, bytes.size() - body);
            *Data = bytes.mid(body, length);
            // The first data chunk ends the walk. An empty one still counts as success and adds no
            // samples.
            return true;
        }
        // Chunks are padded to an even size.
        at = body + static_cast<qsizetype>(size) + (size & 1u);
    }
    *Error = File + QStringLiteral(": no sample data");
    return false;
}

// Makes the head for DataSize bytes of samples in the recording format. DataSize must leave room
// for the 36 added below, which JoinWaves checks beforehand.
QByteArray Header(quint32 DataSize)
{
    QByteArray h(HeaderSize, '\0');
    char* p = h.data();
    auto put32 = [p](int At, quint32 V) { qToLittleEndian<quint32>(V, p + At); };
    auto put16 = [p](int At, quint16 V) { qToLittleEndian<quint16>(V, p + At); };
    memcpy(p, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: with 32000 bytes of samples it is
    // 32036.
    put32(4, 36 + DataSize);
    memcpy(p + 8, "WAVE", 4);
    memcpy(p + 12, "fmt ", 4);
    put32(16, 16);
    put16(20, PcmFormat);
    put16(22, Channels);
    put32(24, SampleRate);
    // 16000 * 1 * 16 / 8 gives 32000 bytes a second, and the next field gives 2 bytes for one
    // sample.
    put32(28, SampleRate * Channels * Bits / 8);
    put16(32, Channels * Bits / 8);
    put16(34, Bits);
    memcpy(p + 36, "data", 4);
    put32(40, DataSize);
    return h;
}

} // namespace

// ---- texts ----------------------------------------------------------------------------------

QString PartPassage(const TeduPack_Lesson& Lesson)
{
    QString passage;
    // A space is added just where AddSpace left none at the end, so sentences stay apart when the
    // line breaks are taken out of the whole passage afterwards.
    ForEachSentence(Lesson, [&](const TeduPack_Sentence& Sentence) {
        passage += AddSpace(Sentence.content(), QStringLiteral(", "));
        if (!passage.endsWith(QLatin1Char(' ')))
            passage += QLatin1Char(' ');
    });
    return WithoutLineBreaks(passage);
}

// Same walk as PartPassage, but the text stays as AddSpace returns it: no extra space is added and
// line breaks are kept.
QString RepeatPassage(const TeduPack_Lesson& Lesson)
{
    QString passage;
    ForEachSentence(Lesson, [&](const TeduPack_Sentence& Sentence) {
        passage += AddSpace(Sentence.content(), QStringLiteral(", "));
    });
    return passage;
}

QString MaterialPageText(const QString& Content)
{
    return WithoutLineBreaks(Content);
}

// An ellipsis becomes a space, so "Wait...go" turns into "Wait go". Breaks written out as text are
// left alone, unlike in MaterialBridgeText.
QString PartBridgeText(const QString& PageText)
{
    QString text = PageText;
    text.remove(CrLf);
    text.replace(Ellipsis, QStringLiteral(" "));
    return text;
}

QString MaterialBridgeText(const QString& PageText)
{
    QString text = PageText;
    text.remove(CrLf);
    // A written-out break becomes a space to keep the words on both sides apart, while a real one
    // was removed above without a substitute.
    text.replace(WrittenCrLf, QStringLiteral(" "));
    text.replace(Ellipsis, QStringLiteral(" "));
    return text;
}

QString LessonCloudText(const TeduPack_Lesson& Lesson)
{
    QString text;
    // The last sentence gets its line break too.
    ForEachSentence(Lesson, [&](const TeduPack_Sentence& Sentence) { text += Sentence.content() + CrLf; });
    return text;
}

QString MaterialCloudText(const QString& PageText)
{
    QString text = PageText;
    text.replace(WrittenCrLf, QStringLiteral(" "));
    text.replace(Ellipsis, Ellipsis + CrLf);
    text.replace(QStringLiteral("?"), QStringLiteral("?") + CrLf);
    text.replace(QStringLiteral("."), QStringLiteral(".") + CrLf);
    text.replace(QStringLiteral("!"), QStringLiteral("!") + CrLf);
    return text;
}

int PartMinTime(const QString& Text)
{
    // 8 words give 4.8, rounded to 5, and so 10 in all. A text without words still gets 5.
    return static_cast<int>(std::nearbyint(GetWordCount(Text) * 0.6)) + 5;
}

// ---- the attempt ----------------------------------------------------------------------------

QJsonObject ParsedResult(const QString& Result, bool* Ok)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(Result.toUtf8(), &error);
    // Valid JSON whose top level is an array fails too, since callers read named values. Ok tells
    // a failure from a valid but empty object, as both return an empty one.
    const bool ok = error.error == QJsonParseError::NoError && doc.isObject();
    if (Ok)
        *Ok = ok;
    return ok ? doc.object() : QJsonObject();
}

// The count is fixed at 1 and does not follow the length of Parts.
QJsonObject LessonAttempt(const QJsonArray& Parts, const QJsonArray& Audios)
{
    return QJsonObject{{QStringLiteral("parts"), Parts},
                       {QStringLiteral("audios"), Audios},
                       {QStringLiteral("achiveType"), QStringLiteral("L")},
                       {QStringLiteral("partcount"), 1}};
}

QJsonObject MaterialAttempt(const QJsonObject& Result)
{
    return QJsonObject{{QStringLiteral("parts"), QJsonArray{Result}},
                       {QStringLiteral("achiveType"), QStringLiteral("S")},
                       {QStringLiteral("partcount"), 1}};
}

// A result that cannot be parsed leaves the parts array empty, and the attempt is still built
// around it.
QJsonObject RepeatAttempt(const QString& Result)
{
    bool ok = false;
    const QJsonObject parsed = ParsedResult(Result, &ok);
    QJsonArray parts;
    if (ok)
        parts.append(parsed);
    return QJsonObject{{QStringLiteral("parts"), parts},
                       {QStringLiteral("achiveType"), QStringLiteral("L")},
                       {QStringLiteral("partcount"), 1}};
}

QString AttemptText(const QJsonObject& Attempt)
{
    return QString::fromUtf8(QJsonDocument(Attempt).toJson(QJsonDocument::Compact));
}

// Keeps entry 0 as the current one, so a repeated try overwrites the earlier value. An empty array
// needs append, because replace requires an existing index.
void SetFirstEntry(QJsonArray* Array, const QJsonValue& Value)
{
    if (Array->isEmpty())
        Array->append(Value);
    else
        Array->replace(0, Value);
}

QString PartBackupName(qint64 BookId, qint64 UnitId, const TeduPack_Lesson& Lesson)
{
    // A lesson without parts has no id for the last field, so callers get an empty name. Otherwise
    // ids 12, 3, 45 and 6 give "12-3-45-6.wav", with 6 taken from the first part.
    if (Lesson.Pack_LessonParts().empty())
        return QString();
    return QStringLiteral("%1-%2-%3-%4.wav")
        .arg(BookId)
        .arg(UnitId)
        .arg(Lesson.lessonId())
        .arg(Lesson.Pack_LessonParts().front()->lessonPartId());
}

// Describes the lesson as finished up to its last part: with three parts, partIndex is 3 and
// partId is that of the third. Without parts both are 0.
QJsonObject PartResumeRecord(qint64 Uid, qint64 BookId, qint64 UnitId, const TeduPack_Lesson& Lesson,
                             const QJsonArray& Parts, const QJsonArray& Audios)
{
    const auto& parts = Lesson.Pack_LessonParts();
    return QJsonObject{{QStringLiteral("uid"), Uid},
                       {QStringLiteral("bookId"), BookId},
                       {QStringLiteral("unitId"), UnitId},
                       {QStringLiteral("lessonId"), Lesson.lessonId()},
                       {QStringLiteral("partTotalCount"), 1},
                       {QStringLiteral("partId"), parts.empty() ? 0 : parts.back()->lessonPartId()},
                       {QStringLiteral("partIndex"), static_cast<int>(parts.size())},
                       {QStringLiteral("partResult"), Parts},
                       {QStringLiteral("partAudio"), Audios}};
}

// ---- joining the recordings -----------------------------------------------------------------

bool JoinWaves(const QStringList& Inputs, const QString& Output, QString* Error)
{
    QString error;
    // Error may be null, so the exits report through this helper and do not test it themselves.
    auto fail = [&](const QString& Why) {
        if (Error)
            *Error = Why;
        return false;
    };
    if (Inputs.isEmpty())
        return fail(QStringLiteral("no recordings to join"));
    // All inputs are read and checked before the output is opened, so a bad recording leaves an
    // existing output file as it was.
    QList<QByteArray> parts;
    qint64 total = 0;
    for (const QString& file : Inputs) {
        QByteArray data;
        if (!WaveData(file, &data, &error))
            return fail(error);
        total += data.size();
        parts.append(std::move(data));
    }
    // WAV sizes are 32-bit and the RIFF size is 36 larger than the data, so 4294967259 bytes is
    // the most that fits. The sum is kept in 64 bits to make this test possible.
    if (total > std::numeric_limits<quint32>::max() - 36)
        return fail(QStringLiteral("the joined recording is too long for a WAV file"));
    QDir().mkpath(QFileInfo(Output).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit. After a failed or short
    // write the commit is skipped and the old output stays.
    QSaveFile out(Output);
    if (!out.open(QIODevice::WriteOnly))
        return fail(Output + QStringLiteral(": ") + out.errorString());
    bool written = out.write(Header(static_cast<quint32>(total))) == HeaderSize;
    for (const QByteArray& data : parts)
        written = written && out.write(data) == data.size();
    if (!written || !out.commit())
        return fail(Output + QStringLiteral(": ") + out.errorString());
    return true;
}

// Lists the recordings by number, which must run from 0 without a gap. On failure the list is left
// empty.
bool NumberedWaves(const QString& Folder, QStringList* Files, QString* Error)
{
    // Sorted by value, so 10 comes after 9, where sorting by name would put it before 2.
    QMap<int, QString> byNumber;
    const QFileInfoList entries =
        QDir(Folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink())
            continue;
        bool number = false;
        const int n = entry.completeBaseName().toInt(&number);
        // A name that is not a number, or is negative, counts as 0. When two names give the same
        // number, such as 01 and 1, the later one in name order stays.
        byNumber.insert(number && n >= 0 ? n : 0, entry.absoluteFilePath());
    }
    Files->clear();
    for (auto it = byNumber.constBegin(); it != byNumber.constEnd(); ++it) {
        // The number must equal how many were taken so far: with 0, 1 and 3, the key 3 meets a
        // size of 2, and recording 2 is reported missing.
        if (it.key() != Files->size()) {
            if (Error)
                *Error = QStringLiteral("%1: recording %2 is missing").arg(Folder).arg(Files->size());
            Files->clear();
            return false;
        }
        Files->append(it.value());
    }
    if (Files->isEmpty() && Error)
        *Error = Folder + QStringLiteral(": no recordings");
    return !Files->isEmpty();
}

bool MergeWavePart(const QString& ProgramFolder)
{
    const QDir root(ProgramFolder);
    QStringList files;
    QString error;
    // The join runs just when the listing succeeded, and whichever step failed has put its reason
    // into the one error text that is logged.
    if (!NumberedWaves(root.filePath(QStringLiteral("tmp/part")), &files, &error) ||
        !JoinWaves(files, root.filePath(QStringLiteral("tmp/temp.wav")), &error)) {
        procSaveLog(QStringLiteral("error:MergeWavePart ") + error);
        return false;
    }
    return true;
}

bool MergeWaveBackups(const QString& ProgramFolder, const QString& AudioFileJson)
{
    if (AudioFileJson.isEmpty())
        return false;
    // Text that cannot be parsed gives an empty object, so it ends at the same array test as a
    // missing list. Neither is logged.
    const QJsonValue audios = ParsedResult(AudioFileJson).value(QStringLiteral("audios"));
    if (!audios.isArray())
        return false;
    const QDir root(ProgramFolder);
    QStringList files;
    // The order of the list becomes the order in the joined file. An entry without a name refuses
    // the whole merge, so no recording is dropped silently.
    for (const QJsonValue& entry : audios.toArray()) {
        const QString name = entry.toObject().value(QStringLiteral("audio")).toString();
        // Only a plain file name of backups/ is joined: the list is the module's own, but a
        // name that climbs out of the folder never names a file here.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..")) {
            procSaveLog(QStringLiteral("error:MergeWaveBackups: not a kept recording: ") + name);
            return false;
        }
        files.append(root.filePath(QStringLiteral("backups/") + name));
    }
    QString error;
    if (!JoinWaves(files, root.filePath(QStringLiteral("tmp/temp.wav")), &error)) {
        procSaveLog(QStringLiteral("error:MergeWaveBackups ") + error);
        return false;
    }
    return true;
}
