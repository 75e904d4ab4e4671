/*
 * Makes Chinese the default locale, then looks for Qt's own catalogue and installs it on the
 * application. The locale stays set even when the catalogue is missing.
 */
#include "Translations.h"

#include "tools.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TTranslationsLoaded InstallChineseTranslations(QCoreApplication& App, const QString& Folder)
{
    const QLocale Chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(Chinese);
    const QString From = Folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : Folder;
    // qtbase holds the widgets' texts (dialogs, buttons, menus); the translator lives as
    // long as the application.
    auto* Translator = new QTranslator(&App);
    TTranslationsLoaded Result;
    // Qt tries the locale's names from the most specific down, so a plainer file such as
    // qtbase_zh.qm can match too; Result.File tells which one did.
    if (!Translator->load(Chinese, QStringLiteral("qtbase"), QStringLiteral("_"), From)) {
        procSaveLog(QStringLiteral("error:Qt's Chinese translations (qtbase_zh_CN.qm) not found in ") + From);
        delete Translator;
        return Result;
    }
    App.installTranslator(Translator);
    Result.Loaded = true;
    Result.File = Translator->filePath();
    return Result;
}
