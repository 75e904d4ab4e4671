/*
 * Makes the audio that the tests feed to the engine and runs whole scoring sessions as one
 * blocking call. External tools write WAV files into a temporary folder, and the helpers here
 * read, cut and join them on the assumption of a 44-byte header and 16 kHz mono 16-bit samples.
 * Score builds the JSON request, feeds the audio in chunks and waits for the callback, which hands
 * the message over under a mutex.
 */
#include "SkegnTestSpeech.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <chrono>

namespace {

// True only when the tool ended by itself within 30 seconds with exit code 0; a tool that cannot
// be started also gives false.
bool RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

QByteArray WavFromRaw(const QByteArray& pcm) {
  QByteArray h(44, '\0');
  // WAV numbers are little-endian: 16000 is 0x3E80 and is stored as 80 3E 00 00.
  auto put32 = [&](int at, quint32 v) { for (int i = 0; i < 4; ++i) h[at + i] = char(v >> (8 * i)); };
  auto put16 = [&](int at, quint16 v) { h[at] = char(v); h[at + 1] = char(v >> 8); };
  h.replace(0, 4, "RIFF");
  h.replace(8, 8, "WAVEfmt ");
  put32(16, 16); put16(20, 1); put16(22, 1); put32(24, 16000); put32(28, 32000); put16(32, 2); put16(34, 16);
  h.replace(36, 4, "data");
  // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
  // samples.
  put32(4, quint32(36 + pcm.size()));
  put32(40, quint32(pcm.size()));
  return h + pcm;
}

QByteArray ReadWav(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = f.readAll();
  return bytes.startsWith("RIFF") ? bytes : WavFromRaw(bytes);
}

QByteArray Pcm(const QByteArray& wav) { return wav.mid(44); }

QByteArray Joined(const QList<QByteArray>& wavs, double pause) {
  QByteArray pcm;
  for (qsizetype i = 0; i < wavs.size(); ++i) {
    // The cast comes before the doubling, so the byte count stays even and later samples stay
    // aligned: 0.5 s gives 8000 samples, 16000 bytes.
    if (i) pcm += QByteArray(qsizetype(pause * 16000) * 2, '\0');
    pcm += Pcm(wavs[i]);
  }
  return WavFromRaw(pcm);
}

QByteArray Synthesize(const QTemporaryDir& dir, const QString& text) {
  static int counter = 0;
  const QString raw = dir.filePath(QString("flite%1.wav").arg(counter));
  // The number advances only here, so both files of one call share it and later calls overwrite
  // nothing.
  const QString out = dir.filePath(QString("speech%1.wav").arg(counter++));
  if (!RunTool("/usr/bin/flite", {"-voice", "slt", "-t", text, "-o", raw})) return {};
  // Half a second of silence on both sides, as a learner's recording has.
  if (!RunTool("/usr/bin/sox", {raw, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", out, "pad", "0.5", "0.5"}))
    return {};
  return ReadWav(out);
}

QByteArray Generated(const QTemporaryDir& dir, const QString& kind, double seconds) {
  const QString out = dir.filePath(kind + ".wav");
  QStringList args{"-n", "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", out, "synth", QString::number(seconds)};
  if (kind == "noise") args << "whitenoise" << "vol" << "0.3";
  else args << "sine" << "0" << "vol" << "0";
  if (!RunTool("/usr/bin/sox", args)) return {};
  return ReadWav(out);
}

int TCallbacks::Receive(const void* usrdata, const char* id, int type, const void* message, int size) {
  // The user pointer given to skegn_start leads this static function back to its collector.
  auto* self = static_cast<TCallbacks*>(const_cast<void*>(usrdata));
  std::lock_guard<std::mutex> g(self->M);
  self->Messages.push_back({id ? id : "", type, std::string(static_cast<const char*>(message), size_t(size))});
  self->C.notify_all();
  return 0;
}

bool TCallbacks::WaitFor(size_t count, int seconds) {
  std::unique_lock<std::mutex> g(M);
  return C.wait_for(g, std::chrono::seconds(seconds), [&] { return Messages.size() >= count; });
}

QByteArray Request(const QString& core, const QString& text, const QString& keywords, int qType) {
  QJsonObject request{{"coreType", core}, {"refText", text}, {"slack", 0.5}};
  if (core == "open.eval") {
    request["keywords"] = keywords;
    request["qType"] = qType;
  }
  const QJsonObject root{{"coreProvideType", "cloud"},
                         {"app", QJsonObject{{"userId", "xxx"}}},
                         {"audio", QJsonObject{{"audioType", "wav"}, {"sampleRate", 16000}, {"channel", 1}, {"sampleBytes", 2}}},
                         {"request", request}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QJsonObject Score(skegn* engine, const QString& core, const QString& text, const QByteArray& wav, size_t chunk,
                  const QString& keywords, int qType, std::string* rawText) {
  TCallbacks cb;
  char id[SKEGN_ID_SIZE] = {0};
  if (skegn_start(engine, Request(core, text, keywords, qType).constData(), id, &TCallbacks::Receive, &cb) == 0) {
    // The last chunk carries the rest: 2500 bytes in chunks of 1024 go as 1024, 1024 and 452.
    for (qsizetype pos = 0; pos < wav.size(); pos += qsizetype(chunk))
      skegn_feed(engine, wav.constData() + pos, int(std::min<qsizetype>(qsizetype(chunk), wav.size() - pos)));
    skegn_stop(engine);
  }
  // Reached after a refused start as well, so an error delivered through the callback is returned
  // like a result.
  if (!cb.WaitFor(1)) return {};
  std::lock_guard<std::mutex> g(cb.M);
  if (rawText) *rawText = cb.Messages.front().Text;
  return QJsonDocument::fromJson(QByteArray::fromStdString(cb.Messages.front().Text)).object();
}
