#pragma once
// The day log, the waits that keep the user interface alive, picture loading from
// files and the skin archive, MP3 conversion, folder cleaning, 7z packing of a folder,
// text helpers and the phoneme symbol table.

#include "FundoraGlobal.h"

#include "InterfaceArchive.h"

#include <QDateTime>

#include <atomic>
#include <memory>

class QBuffer;
class QWidget;

// ---- the day log ----------------------------------------------------------------

// Appends one line to Log/<yyyy-mm-dd>.txt beside the program: the time stamp
// "yyyy-mm-dd hh:mm:ss:zzz", two blanks, the text, CR LF. Safe from any thread (lines
// never interleave); never throws; a failure to write is swallowed. Lines about
// failures begin "error:", notes "info:".
FUNDORA_EXPORT void procSaveLog(const QString& text) noexcept;

// ---- waits ----------------------------------------------------------------------
// The following run the main thread's event loop while they wait, so timers, input
// and queued calls are processed (and may re-enter the caller). Main thread only.
// They test their flags before every pass (a flag already true returns at once) and
// wake at least every 10 ms, so a flag set by a worker thread ends the wait promptly.
// They sleep in the event loop between passes; they never spin.

// Returns after ms milliseconds.
FUNDORA_EXPORT void DelayTime(unsigned ms);
// Returns after ms milliseconds, or as soon as *stop is true.
FUNDORA_EXPORT void WaitTime(unsigned ms, const bool* stop);
// The same with three flags: returns when any of them is true.
FUNDORA_EXPORT void WaitTime(unsigned ms, const bool* stop1, const bool* stop2, const bool* stop3);
// The same with a flag that a worker thread sets.
FUNDORA_EXPORT void WaitTime(unsigned ms, const std::atomic<bool>* stop);

// ---- pictures -------------------------------------------------------------------
// Targets are TRectangle or QLabel (Rectangle.h). Every failure is logged and ignored.

// Loads a picture file into the target. A file that our own writer still holds is
// waited for once (1000 ms).
FUNDORA_EXPORT void LoadPicture(QWidget* rectangle, const QString& file);
// Loads program folder + name when that file exists, else entry name of UI.data beside
// the program (opened with the skin password).
FUNDORA_EXPORT void LoadPicture_UI(QWidget* rectangle, const QString& name);
// The same, the entry coming from the given archive (nothing happens without one).
FUNDORA_EXPORT void LoadPicture_UI(QWidget* rectangle, const QString& name, const IArchivePtr& archive);
// Only when stream is set: fills it with program folder + name, else with entry name of
// UI.data; when neither exists the stream is destroyed and the pointer set to null.
FUNDORA_EXPORT void LoadPictureToMemory_UI(const QString& name, std::unique_ptr<QBuffer>& stream);
// Entry entry of the package tmp/ExamPaper/<file name of package>, read with the
// package password, names compared without regard to case. Never null; empty when the
// entry is absent or the package cannot be read.
FUNDORA_EXPORT std::unique_ptr<QBuffer> GetFileBytePackage(const QString& package, const QString& entry);

// ---- MP3 conversion -------------------------------------------------------------

// Converts a recording to MP3 with the lame program (path from the settings, started
// with an argument list, never through a shell). Converts only when source exists and
// target does not, or target is older than source. lame writes beside target under a
// temporary name that becomes target only when lame succeeded; after the time limit
// of the settings, or when *stop becomes true, lame is stopped and its partial file
// removed. Callers test for the target afterwards; the result says the same.
// Main thread when an application runs (it waits in the event loop).
FUNDORA_EXPORT bool waveToMp3(const QString& source, const QString& target, const bool* stop);

// True while our own writer (a TFileInUse, a running lame) holds the file. Linux has
// no share locks to ask, so files written by other programs read as free.
FUNDORA_EXPORT bool IsFileInUse(const QString& file);

// Marks a file as held by our own writer for the lifetime of the object.
class FUNDORA_EXPORT TFileInUse
{
public:
    explicit TFileInUse(const QString& file);
    ~TFileInUse();
    TFileInUse(const TFileInUse&) = delete;
    TFileInUse& operator=(const TFileInUse&) = delete;

private:
    QString FKey;
};

// ---- folder cleaning ------------------------------------------------------------
// One folder each, no recursion. Only regular files that are not symbolic links, not
// dot-files and writable by their owner are touched; folders and the rest stay.
// A relative dir is taken beside the program.

// Deletes every such file, running the event loop once per file (main thread).
FUNDORA_EXPORT void ClearFolder(const QString& dir);
// Deletes every such file.
FUNDORA_EXPORT void DeleteAllFile(const QString& dir);
// Deletes every such file whose name ends in "." + ext (any case).
FUNDORA_EXPORT void DeleteFileByExtension(const QString& dir, const QString& ext);
// Deletes every such file last written more than days whole days ago, except
// "rate16000.wav" (any case) and files whose extension is keepExt (with its dot, any case).
// Ages are measured against the file system's clock (the one that stamped the files),
// or against now when it is given.
FUNDORA_EXPORT void DeleteFileByWriteDate(const QString& dir, int days, const QString& keepExt);
FUNDORA_EXPORT void DeleteFileByWriteDate(const QString& dir, int days, const QString& keepExt, const QDateTime& now);
// The time a file written now in dir is stamped with: the clock file ages are measured
// against (a shared folder's server may keep another time than this machine). The
// system clock when nothing can be written there.
FUNDORA_EXPORT QDateTime FileSystemNow(const QString& dir);
// The name of the first such file (by name) matching a pattern like "dir/*.txt", or "".
FUNDORA_EXPORT QString GetFilename(const QString& pattern);

// ---- packing --------------------------------------------------------------------

// Adds every file under folder to the package archive (package password, stored, the
// entries of an existing archive remain), creating the archive's folder. False, logged,
// when the folder holds no files or the archive cannot be read or written.
FUNDORA_EXPORT bool CompressFolder_7z(const QString& archive, const QString& folder);

// ---- text -----------------------------------------------------------------------

// The number of runs of ASCII letters.
FUNDORA_EXPORT int GetWordCount(const QString& text);
// A new unique identifier: 36 characters, upper-case hexadecimal 8-4-4-4-12.
FUNDORA_EXPORT QString GetGuid();
// Puts a blank after punctuation (",", ";", ".", "...", ":", "?", "!", ")", "]"),
// turns "-" into a blank, and appends suffix when the result ends in an ASCII letter.
// A text of blanks only is returned unchanged.
FUNDORA_EXPORT QString AddSpace(const QString& text, const QString& suffix);
// Turns full-width and curly punctuation into ASCII punctuation followed by a blank.
FUNDORA_EXPORT QString ReplaceChinesePunctuation(const QString& text);
// The phonetic symbol of a phoneme and back, from config/Phonetic.ini ([phonetics],
// [phonemes]); the argument itself when the table has no such key.
FUNDORA_EXPORT QString PhonemeToPhonetic(const QString& phoneme);
FUNDORA_EXPORT QString PhoneticToPhoneme(const QString& phonetic);
