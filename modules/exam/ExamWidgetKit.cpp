/*
 * Loads the pictures of a paper package, giving an empty picture when that fails, and supplies the
 * click guard's time.
 */
#include "ExamWidgetKit.h"

#include "tools.h"

#include <QElapsedTimer>

QPixmap TExamWidgetSources::PaperPicture(const QString& Package, const QString& Entry) const
{
    QPixmap picture;
    if (!Paper || Entry.trimmed().isEmpty())
        return picture;
    const QByteArray bytes = Paper(Package, Entry);
    // Only bytes that do not decode are logged; a missing entry stays silent.
    if (!bytes.isEmpty() && !picture.loadFromData(bytes))
        procSaveLog(QStringLiteral("error:exam picture not readable: ") + Entry);
    return picture;
}

qint64 TExamWidgetSources::Now() const
{
    if (NowMs)
        return NowMs();
    // One clock for all callers, started on first use.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
