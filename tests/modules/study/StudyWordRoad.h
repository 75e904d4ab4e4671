#pragma once
// What the two word-study roads share: the words rendered by flite as the microphone, and
// the controls of the word page and the book page by name.

#include "ProgramKit.h"

#include <QFileInfo>
#include <QProcess>
#include <QWidget>

namespace WordRoad {

// A 16 kHz rendering of Text by flite's slt voice.
inline bool Render(const QString& Text, const QString& Wav)
{
    QProcess flite;
    flite.start(QStringLiteral(FLITE_PROGRAM), {QStringLiteral("-voice"), QStringLiteral("slt"), QStringLiteral("-t"), Text,
                                                QStringLiteral("-o"), Wav});
    return flite.waitForFinished(30000) && flite.exitCode() == 0 && QFileInfo(Wav).size() > 44;
}

inline QWidget* OnWordPage(TProgramKit& Kit, const QString& Name)
{
    QWidget* page = Kit.Find(QStringLiteral("StudyWordFrame"));
    return page ? page->findChild<QWidget*>(Name) : nullptr;
}

// A shown control on the book page by name.
inline QWidget* OnBookPage(TProgramKit& Kit, const QString& Name)
{
    QWidget* page = Kit.Find(QStringLiteral("TabItem_Book"));
    for (QWidget* w : page ? page->findChildren<QWidget*>(Name) : QList<QWidget*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

} // namespace WordRoad
