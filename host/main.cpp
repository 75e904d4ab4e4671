// Program entry: the start-up checks, then the main window.

#include "AppPath.h"
#include "IniFile.h"
#include "MainUnit.h"
#include "ProgramSettings.h"
#include "StartUp.h"
#include "Translations.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace {

// A plain message before any window exists. Where nobody can see a window (offscreen),
// it goes to standard error only.
void PlainMessage(const QString& Text)
{
    std::fprintf(stderr, "Vocendo: %s\n", qPrintable(Text));
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::information(nullptr, QStringLiteral("Vocendo"), Text);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vocendo"));
    InstallChineseTranslations(app);

    const TProgramSettings settings = TProgramSettings::Load();
    if (!settings.FileRead()) {
        std::fprintf(stderr, "Vocendo: settings file not found: %s\n", qPrintable(settings.FileName()));
        return 1;
    }

    TStartUp startUp(settings);
    const TStartDecision decision = startUp.Run(QApplication::arguments().mid(1));
    switch (decision.Action) {
    case TStartDecision::Refuse:
        PlainMessage(decision.Message);
        return 1;
    case TStartDecision::StartUpdater:
    case TStartDecision::AskRenderMode:
        return 0;
    case TStartDecision::Run:
        break;
    }

    std::printf("Vocendo: program folder %s, server %s:%d, render mode %s\n", qPrintable(TAppPath::ProgramFolder()),
                qPrintable(settings.DefaultServerAddress()), settings.DefaultServerPort(),
                qPrintable(startUp.RenderMode()));
    std::fflush(stdout);

    TStartOptions options;
    options.RenderMode = startUp.RenderMode();
    // A start that reached the window no longer counts as a failed one.
    options.ClearRenderFailure = [] {
        TIniFile render(TAppPath::ProgramPath(QStringLiteral("render.cfg")));
        ClearRenderFailure(render, CurrentSystemGeneration);
        render.UpdateFile();
    };
    return RunMainWindow(app, options);
}
