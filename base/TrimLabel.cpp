#include "TrimLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

TTrimLabel::TTrimLabel(QWidget* Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
}

void TTrimLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect r = contentsRect();
    const QFontMetrics fm(font());
    const Qt::Alignment h = alignment() & Qt::AlignHorizontal_Mask;
    if (!wordWrap()) {
        p.drawText(r, int(h | Qt::AlignTop), fm.elidedText(text(), Qt::ElideRight, r.width()));
        return;
    }
    // Lay the text out line by line; the last line that fits takes the rest, trimmed.
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    // A line that the scaled label holds all but a few pixels of still counts.
    const int maxLines = qMax(1, (r.height() + fm.lineSpacing() / 4) / fm.lineSpacing());
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(r.width());
        if (lines.size() + 1 == maxLines) {
            lines << fm.elidedText(text().mid(line.textStart()).simplified(), Qt::ElideRight, r.width());
            break;
        }
        lines << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    int y = r.top();
    for (const QString& line : lines) {
        p.drawText(QRect(r.left(), y, r.width(), fm.lineSpacing()), int(h | Qt::AlignTop), line);
        y += fm.lineSpacing();
    }
}
