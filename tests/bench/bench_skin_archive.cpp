// How long loading skin pictures takes: 300 entries of a UI.data of realistic size,
// loaded the way screens load them (a new archive object per picture, then decoded
// into a rectangle), cold (first use in the process) and warm.
//   build/bench/bench_skin_archive [--quick] [entries]    (--quick: 20 entries)

#include "BenchRun.h"

#include "AppPath.h"
#include "JclArchive.h"
#include "Rectangle.h"
#include "tools.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A picture like the skin's: a gradient with shapes and some noise, so it compresses
// about as badly as real artwork does.
QByteArray Picture(int index, QRandomGenerator& random)
{
    const int w = 48 + random.bounded(360), h = 32 + random.bounded(260);
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv((index * 37) % 360, 120, 240));
    g.setColorAt(1, QColor::fromHsv((index * 71) % 360, 200, 160));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor::fromRgb(random.generate()));
        p.drawEllipse(random.bounded(w), random.bounded(h), 10 + random.bounded(60), 10 + random.bounded(60));
    }
    p.end();
    for (int i = 0; i < w * h / 40; ++i)
        image.setPixel(random.bounded(w), random.bounded(h), random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    TBenchRun bench(argc, argv);
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : bench.Pick(300, 20);
    const QString password = QStringLiteral("bench-skin");

    QTemporaryDir dir;
    TAppPath::SetProgramFolder(dir.path());
    QDir().mkpath(dir.path() + "/config");
    QFile settings(dir.path() + "/config/Settings.ini");
    if (!bench.Expect(settings.open(QIODevice::WriteOnly), "cannot write the settings"))
        return bench.Exit();
    settings.write("[Archives]\nSkinPassword=" + password.toUtf8() + "\n");
    settings.close();

    // The archive: the pictures that are loaded, among as many again that are not.
    QElapsedTimer clock;
    clock.start();
    QRandomGenerator random(7);
    QStringList names;
    qint64 total = 0;
    {
        TJclArchive writer;
        writer.SetArchiveFile(dir.path() + "/UI.data");
        writer.SetPassword(password);
        for (int i = 0; i < 2 * count; ++i) {
            const QString name = QStringLiteral("png/area%1/picture%2.png").arg(i % 12).arg(i);
            QBuffer b;
            b.setData(Picture(i, random));
            total += b.size();
            writer.AddFileStream(name, &b, false);
            if (i % 2 == 0)
                names << QString(name).replace('/', '\\');
        }
        if (!writer.UpdateArchive()) {
            bench.Fail("cannot write the archive: " + writer.LastError().toStdString());
            return bench.Exit();
        }
    }
    std::printf("archive: %d entries, %.1f MB of pictures, %.1f MB packed, made in %lld ms\n", 2 * count,
                total / 1048576.0, QFileInfo(dir.path() + "/UI.data").size() / 1048576.0,
                static_cast<long long>(clock.elapsed()));

    TRectangle rect;
    for (const char* pass : {"cold", "warm"}) {
        clock.restart();
        int loaded = 0;
        for (const QString& name : names) {
            rect.SetFillBitmap(QPixmap());
            LoadPicture_UI(&rect, name);
            loaded += rect.FillBitmap().isNull() ? 0 : 1;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("%s: %d of %d pictures in %.1f ms, %.3f ms per entry\n", pass, loaded, int(names.size()), ms,
                    ms / names.size());
        bench.Expect(loaded == int(names.size()), std::string(pass) + ": not every picture loaded");
        bench.Positive(ms, pass);
    }

    // The archive alone, without decoding: one shared object, as the host hands it out.
    auto shared = OpenArchive(dir.path() + "/UI.data", password);
    clock.restart();
    int extracted = 0;
    for (const QString& name : names) {
        const std::unique_ptr<QBuffer> entry = shared ? shared->ExtractFileToStream(name) : nullptr;
        extracted += entry && entry->size() > 0 ? 1 : 0;
    }
    std::printf("extract only (cached): %.3f ms per entry\n", clock.nsecsElapsed() / 1e6 / names.size());
    bench.Expect(extracted == int(names.size()), "extract only: " + std::to_string(extracted) + " of " +
                                                std::to_string(names.size()) + " entries read");
    TAppPath::SetProgramFolder(QString());
    return bench.Exit();
}
