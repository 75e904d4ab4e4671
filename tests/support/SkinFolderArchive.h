#pragma once
// Test stand-ins for the skin archive and the screenshot folder.
//
// TSkinFolderArchive serves the entries of UI.data from the skin/ source folder, which
// the build packs into UI.data under the same names ("png\study\home\BookIcon.png" is
// skin/png/study/home/BookIcon.png).

#include "InterfaceArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <algorithm>

class TSkinFolderArchive : public IArchive
{
public:
    explicit TSkinFolderArchive(QString Folder = QStringLiteral(SKIN_SOURCE_DIR))
        : FFolder(std::move(Folder))
    {
    }

    void SetArchiveFile(const QString&) override {}
    void SetCompressLevel(int) override {}
    void SetPassword(const QString&) override {}
    bool AddDir(const QString&) override { return false; }
    bool AddFile(const QString&, bool) override { return false; }
    bool AddFileStream(const QString&, QIODevice*, bool) override { return false; }
    bool UpdateArchive() override { return false; }
    bool ExtractToFile(const QString&, const QString&) override { return false; }

    std::unique_ptr<QBuffer> ExtractFileToStream(const QString& filename) override
    {
        Requests << filename;
        QString name = filename;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.contains(QStringLiteral("..")))
            return nullptr;
        // The real archive looks names up without regard to case ("Png\study\..." finds
        // "png/study/..."), so the folder is walked one name at a time the same way.
        QString path = FFolder;
        for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            const QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            const auto found = std::find_if(names.cbegin(), names.cend(), [&](const QString& n) {
                return n.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (found == names.cend())
                return nullptr;
            path += QLatin1Char('/') + *found;
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        auto stream = std::make_unique<QBuffer>();
        stream->setData(f.readAll());
        stream->open(QIODevice::ReadWrite);
        return stream;
    }

    // Every entry asked for, in order.
    QStringList Requests;

private:
    QString FFolder;
};

// The bytes of one skin entry, empty when absent. The one place that reads the archive.
inline QByteArray SkinEntry(IArchive& Archive, const QString& Name)
{
    const std::unique_ptr<QBuffer> stream = Archive.ExtractFileToStream(Name);
    return stream ? stream->data() : QByteArray();
}

inline QPixmap SkinPicture(IArchive& Archive, const QString& Name)
{
    QPixmap picture;
    picture.loadFromData(SkinEntry(Archive, Name), "PNG");
    return picture;
}

// Where rendered screens go: $VOCENDO_SHOTS_DIR when set, else the build's artefact folder.
inline QString ShotsFolder()
{
    QString dir = qEnvironmentVariable("VOCENDO_SHOTS_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(SHOTS_DIR);
    QDir().mkpath(dir);
    return dir;
}

// Renders a window or control to <shots>/<Name>.png on a plain page colour, so that
// translucent edges and shadows show as they would on screen; true when written.
inline bool SaveShot(QWidget* Widget, const QString& Name)
{
    constexpr int margin = 12;
    const QPixmap shot = Widget->grab();
    QPixmap page(shot.deviceIndependentSize().toSize() + QSize(2 * margin, 2 * margin));
    page.fill(QColor(0xE4, 0xE7, 0xEB));
    {
        QPainter p(&page);
        p.drawPixmap(margin, margin, shot);
    }
    return page.save(ShotsFolder() + QLatin1Char('/') + Name + QStringLiteral(".png"));
}
