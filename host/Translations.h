#pragma once
// The program speaks Chinese whatever the desktop's language: Qt's own dialogs and
// buttons (file dialogs, message boxes, the standard button texts, the calendar's month
// and day names) use Qt's Chinese translations and the Chinese locale.

#include <QString>

class QCoreApplication;

struct TTranslationsLoaded
{
    bool Loaded = false;   // Qt's Chinese catalogue was found and installed
    QString File;          // the catalogue file, when it was
};

// Sets the default locale to Chinese (China) and installs Qt's Chinese translations from
// Folder (empty: Qt's own translations folder) on App. Without the catalogue the program
// runs on with Qt's English texts and says so in the log.
TTranslationsLoaded InstallChineseTranslations(QCoreApplication& App, const QString& Folder = QString());
