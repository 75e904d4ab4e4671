#include "SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace SheetWriter
{
namespace
{
bool Fail(QString* Error, const QString& Why)
{
    if (Error)
        *Error = Why;
    return false;
}

// Fills Sheet; false with Why at the first cell the library refuses.
bool Fill(lxw_worksheet* Sheet, const TCellGrid& Grid, QString* Why)
{
    // Merged ranges first: the library writes their first cell's text itself.
    QSet<std::pair<int, int>> MergedFirst;
    for (const TCellRange& M : Grid.Merges)
    {
        const QByteArray Text = Grid.At(M.FirstRow, M.FirstColumn).toUtf8();
        const lxw_error E = worksheet_merge_range(Sheet, lxw_row_t(M.FirstRow), lxw_col_t(M.FirstColumn),
                                                  lxw_row_t(M.LastRow), lxw_col_t(M.LastColumn), Text.constData(), nullptr);
        if (E != LXW_NO_ERROR)
        {
            *Why = QString::fromUtf8(lxw_strerror(E));
            return false;
        }
        MergedFirst.insert({M.FirstRow, M.FirstColumn});
    }
    for (const auto& [Place, Text] : Grid.Cells)
    {
        if (MergedFirst.contains(Place) || Text.isEmpty())
            continue;
        // Skip cells a merge covers: the range owns them.
        bool Covered = false;
        for (const TCellRange& M : Grid.Merges)
            if (Place.first >= M.FirstRow && Place.first <= M.LastRow && Place.second >= M.FirstColumn
                && Place.second <= M.LastColumn)
                Covered = true;
        if (Covered)
            continue;
        const QByteArray Utf8 = Text.toUtf8();
        const auto Number = Grid.Numbers.find(Place);
        const lxw_error E = Number != Grid.Numbers.end()
                                ? worksheet_write_number(Sheet, lxw_row_t(Place.first), lxw_col_t(Place.second),
                                                         Number->second, nullptr)
                                : worksheet_write_string(Sheet, lxw_row_t(Place.first), lxw_col_t(Place.second),
                                                         Utf8.constData(), nullptr);
        if (E != LXW_NO_ERROR)
        {
            *Why = QString::fromUtf8(lxw_strerror(E));
            return false;
        }
    }
    return true;
}
// The mode a new document of the user gets: 0666 less the process's umask (read from
// the kernel's status: asking umask() would change it for every thread a moment).
mode_t UsualMode()
{
    mode_t Mask = 022;
    QFile Status(QStringLiteral("/proc/self/status"));
    if (Status.open(QIODevice::ReadOnly))
        for (const QByteArray& Line : Status.readAll().split('\n'))
            if (Line.startsWith("Umask:"))
            {
                bool Ok = false;
                const uint Value = Line.mid(6).trimmed().toUInt(&Ok, 8);
                if (Ok)
                    Mask = mode_t(Value);
            }
    return 0666 & ~Mask;
}
} // namespace

bool Write(const TCellGrid& Grid, const QString& Path, QString* Error)
{
    const QFileInfo Target(Path);
    if (Path.isEmpty() || Target.isDir())
        return Fail(Error, QStringLiteral("no file name"));
    // A name of our own beside the target: the rename is then within one file system.
    QTemporaryFile Temp(Target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(Target.fileName())));
    if (!Temp.open())
        return Fail(Error, QStringLiteral("cannot create a file in %1: %2").arg(Target.absolutePath(), Temp.errorString()));
    const QString TempName = Temp.fileName();
    Temp.close();
    // The library's own scratch files go beside the target too, not into a full /tmp.
    const QByteArray TempPath = QFile::encodeName(TempName);
    const QByteArray ScratchDir = QFile::encodeName(Target.absolutePath());
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_FALSE;
    Options.tmpdir = const_cast<char*>(ScratchDir.constData());
    lxw_workbook* Book = workbook_new_opt(TempPath.constData(), &Options);
    if (!Book)
        return Fail(Error, QStringLiteral("cannot start a workbook"));
    const QByteArray SheetName = ExportGrids::SheetName(Grid.SheetName).toUtf8();
    lxw_worksheet* Sheet = workbook_add_worksheet(Book, SheetName.constData());
    QString Why;
    if (!Sheet)
        Why = QStringLiteral("sheet name refused");
    const bool Filled = Sheet && Fill(Sheet, Grid, &Why);
    const lxw_error Closed = workbook_close(Book);  // frees the workbook in every case
    if (!Filled || Closed != LXW_NO_ERROR)
    {
        QFile::remove(TempName);
        return Fail(Error, Filled ? QString::fromUtf8(lxw_strerror(Closed)) : Why);
    }
    // The temporary name was made private (0600); the document gets the mode of the file
    // it replaces, or the user's usual one.
    struct stat Old {};
    const mode_t Mode = ::stat(QFile::encodeName(Target.absoluteFilePath()).constData(), &Old) == 0
                            ? (Old.st_mode & 07777)
                            : UsualMode();
    if (::chmod(TempPath.constData(), Mode) != 0)
    {
        const QString Reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(TempName);
        return Fail(Error, QStringLiteral("cannot set the mode of %1: %2").arg(TempName, Reason));
    }
    // rename() replaces the target in one step: readers see the old file or the new one.
    if (std::rename(TempPath.constData(), QFile::encodeName(Target.absoluteFilePath()).constData()) != 0)
    {
        const QString Reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(TempName);
        return Fail(Error, QStringLiteral("cannot replace %1: %2").arg(Path, Reason));
    }
    return true;
}
} // namespace SheetWriter
