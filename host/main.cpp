// Program entry.

#include "AppPath.h"
#include "MainUnit.h"
#include "ProgramSettings.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocendo"));

    const TProgramSettings settings = TProgramSettings::Load();
    if (!settings.FileRead()) {
        std::fprintf(stderr, "Vocendo: settings file not found: %s\n", qPrintable(settings.FileName()));
        return 1;
    }
    std::printf("Vocendo: program folder %s, server %s:%d\n", qPrintable(TAppPath::ProgramFolder()),
                qPrintable(settings.DefaultServerAddress()), settings.DefaultServerPort());
    std::fflush(stdout);
    TStartOptions options;
    return RunMainWindow(app, options);
}
