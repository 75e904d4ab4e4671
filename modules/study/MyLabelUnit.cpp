#include "MyLabelUnit.h"

#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "StudyDisplayModel.h"
#include "tools.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

namespace {

// A word of the flow. It paints its text in its own colour: a thousand words coloured
// one run at a time would otherwise each parse a style sheet of their own.
class TWordLabel : public QLabel
{
public:
    TWordLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        p.setPen(QColor::fromRgba(property("argb").toUInt()));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

TMyLabelFrame::TMyLabelFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesign(this, {0, 0, DesignWidth, DesignHeight});
}

TMyLabelFrame::~TMyLabelFrame()
{
    qDeleteAll(FLabelList);
}

quint32 TMyLabelFrame::LabelColor(const QLabel* Label)
{
    const QVariant v = Label ? Label->property("argb") : QVariant();
    return v.isValid() ? v.toUInt() : 0xFF000000u;
}

void TMyLabelFrame::Paint(QLabel* Label, quint32 Color)
{
    if (Label->property("argb").toUInt() == Color)
        return;
    Label->setProperty("argb", Color);
    Label->update();
}

void TMyLabelFrame::SetText(const QString& Value)
{
    FText = Value;
    qDeleteAll(FLabelList);
    FLabelList.clear();
    const QStringList words = StudyDisplay::SplitWords(Value);
    QRect frame = DesignRect(this);
    if (words.isEmpty()) {
        frame.setHeight(0);
        SetDesignRect(this, frame);
        return;
    }
    // The frame's height is that of the flow at design size; the words themselves are
    // placed at the scale shown (Reflow).
    QFont font = this->font();
    font.setFamily(ServiceFontFamily());
    font.setPixelSize(FontPx);
    const QFontMetrics metrics(font);
    QList<QSize> sizes;
    for (const QString& word : words) {
        auto* label = new TWordLabel(word + QLatin1Char(' '), this);
        label->setProperty("argb", 0xFF000000u);
        FLabelList.append(label);
        sizes.append(QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
    }
    int height = 0;
    StudyDisplay::FlowWords(sizes, frame.width(), &height);
    frame.setHeight(height);
    SetDesignRect(this, frame);
    Reflow();
}

void TMyLabelFrame::Reflow()
{
    if (FLabelList.isEmpty())
        return;
    // Measured in the font as shown: scaled design places would put each word's scaled
    // width beside a font of a whole pixel size, a little wider or narrower, by more the
    // longer the word, and the blanks between words would come out uneven.
    QFont font = this->font();
    font.setFamily(ServiceFontFamily());
    font.setPixelSize(std::max(1, qRound(FontPx * CurrentScale(this))));
    const QFontMetrics metrics(font);
    QList<QSize> sizes;
    for (const QLabel* label : FLabelList)
        sizes.append(QSize(metrics.horizontalAdvance(label->text()), metrics.height()));
    const QList<QPoint> places = StudyDisplay::FlowWords(sizes, width(), nullptr);
    for (int i = 0; i < FLabelList.size(); ++i) {
        FLabelList[i]->setFont(font);
        FLabelList[i]->setGeometry(QRect(places[i], sizes[i]));
        FLabelList[i]->show();
    }
}

void TMyLabelFrame::resizeEvent(QResizeEvent*)
{
    Reflow();
}

int TMyLabelFrame::SetColor(const QString& Content, quint32 Color)
{
    QStringList words;
    words.reserve(FLabelList.size());
    for (const QLabel* label : FLabelList)
        words.append(label->text());
    const StudyDisplay::TRunMatch match = StudyDisplay::FindWordRun(words, Content, FSelStart);
    if (match.PastEnd)
        procSaveLog(QStringLiteral("error:Label SetColor the run \"") + Content +
                    QStringLiteral("\" reaches past the last word"));
    for (int i = 0; i < match.Count; ++i)
        Paint(FLabelList[match.First + i], Color);
    return match.Result;
}

void TMyLabelFrame::SetFontColor(quint32 Value)
{
    FFontColor = Value;
    for (QLabel* label : FLabelList)
        Paint(label, Value);
}

void TMyLabelFrame::ClearLabelColor()
{
    for (QLabel* label : FLabelList)
        Paint(label, 0xFF000000u);
}
