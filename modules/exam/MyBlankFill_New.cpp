/*
 * Shows a sentence as text labels with slots in place of its blanks, flowing over the design
 * width. SetContent only cuts the line into pieces; DisplayContent must follow to build the
 * widgets and set the frame's height. A blank is recognised by FPlaceSign, which Pieces puts in
 * and DisplayContent looks for, so it must be the same in both calls.
 */
#include "MyBlankFill_New.h"

#include "ExamStyle.h"
#include "MySortFrame.h"
#include "ScaledLayout.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr int PieceHeight = 35;
constexpr int LineGap = 10;

// Cuts Text at every match of Pattern, keeping the matches as pieces of their own.
QStringList SplitKeeping(const QString& Text, const QRegularExpression& Pattern)
{
    QStringList pieces;
    qsizetype from = 0;
    for (auto it = Pattern.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // An empty match would add an empty piece. Cutting "a  b" at its blanks gives "a", the two
        // spaces as one piece, and "b".
        if (m.capturedLength() == 0)
            continue;
        if (m.capturedStart() > from)
            pieces << Text.mid(from, m.capturedStart() - from);
        pieces << m.captured();
        from = m.capturedEnd();
    }
    if (from < Text.size())
        pieces << Text.mid(from);
    return pieces;
}

} // namespace

TBlankFill_New::TBlankFill_New(QWidget* Parent, const TExamWidgetSources& Sources) : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("BlankFill_New"));
    setAttribute(Qt::WA_TranslucentBackground);
}

QStringList TBlankFill_New::Pieces(const QString& Line, const QString& PlaceSign)
{
    static const QRegularExpression Underscores(QStringLiteral("[_]{3,}"));
    static const QRegularExpression Stars(QStringLiteral("([*]{3,})"));
    static const QRegularExpression Blanks(QStringLiteral("([ ]+)"));
    QString text = Line;
    // The sign goes in before the cuts. With "#" as the sign, "I ___ it" becomes "I", " ", "#", "
    // " and "it"; a sign with a space in it would be cut apart and no longer found.
    text.replace(Underscores, PlaceSign);
    QStringList pieces;
    for (const QString& part : SplitKeeping(text, Stars))
        pieces << SplitKeeping(part, Blanks);
    return pieces;
}

void TBlankFill_New::SetContent(const QString& Line)
{
    FContent = Line;
    FSubsection = Pieces(Line, FPlaceSign);
}

void TBlankFill_New::DisplayContent()
{
    // The slots are in both lists, so only FPieces is deleted; deleting FBlankArray too would free
    // them twice.
    qDeleteAll(FPieces);
    FPieces.clear();
    FBlankArray.clear();
    QFont font(FFontFamily);
    font.setPixelSize(FFontSize);
    const QFontMetrics metrics(font);
    const int width = DesignRect(this).width();
    int x = 0, y = 0, lastHeight = 0;
    auto place = [&](int W, int H) {
        // The first piece on a line stays there even when it is too wide. After a text piece of 35
        // the next line starts 45 lower.
        if (x > 0 && x + W > width) {
            x = 0;
            y += lastHeight + LineGap;
        }
        const QRect r(x, y, W, H);
        x += W;
        lastHeight = H;
        return r;
    };
    int n = 0;
    for (const QString& piece : FSubsection) {
        // Counts slots as well, so label names follow the position in the sentence: "I ___ it"
        // gives Text1, Text2, BlankSlot1, Text4 and Text5.
        ++n;
        if (piece.contains(FPlaceSign)) {
            // The slot centred in a box 20 wider than itself.
            const QRect box = place(TMySortEditFrame::FrameWidth + 20, TMySortEditFrame::FrameHeight);
            auto* slot = new TMySortEditFrame(this, FSources);
            slot->setObjectName(QStringLiteral("BlankSlot%1").arg(FBlankArray.size() + 1));
            slot->SetTagColour(QColor(0x63, 0x81, 0xFB));
            // Only the position changes; the slot keeps the size it was built with.
            QRect r = DesignRect(slot);
            r.moveTo(box.x() + 10, box.y());
            SetDesignRect(slot, r);
            slot->show();
            FPieces << slot;
            FBlankArray << slot;
            continue;
        }
        const int w = int(std::ceil(metrics.horizontalAdvance(piece)));
        const QRect r = place(w, PieceHeight);
        auto* text = new QLabel(piece, this);
        text->setObjectName(QStringLiteral("Text%1").arg(n));
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setFont(font);
        SetTextColor(text, ExamColour::Text);
        SetDesign(text, r, FFontSize);
        text->show();
        FPieces << text;
    }
    QRect r = DesignRect(this);
    // y is the top of the last line, so that line's height is added; without pieces the frame
    // keeps a height of 1.
    r.setHeight(std::max(1, FPieces.isEmpty() ? 1 : y + lastHeight));
    SetDesignRect(this, r);
}
