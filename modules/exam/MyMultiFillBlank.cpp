/*
 * Draws one sentence with its number circle and a box of answer slots under it, and passes clicks
 * to the owner through callbacks while editing is allowed. The calls build on each other:
 * SetMaxWidth, then SetContent, which wraps the sentence and moves the box below it, then
 * SetCount, which fills the box and sizes the frame around both. ShowAnswers then reveals the
 * slots that SetCount left hidden. A click changes nothing here by itself; the look follows only
 * when the owner calls back in.
 */
#include "MyMultiFillBlank.h"

#include "ExamStyle.h"
#include "FrameKit.h"
#include "MySortFrame.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

constexpr int TitleX = 27;
constexpr int BoxHeight = 50;
constexpr int SlotGap = 15;
// Both content values repeat the field's place inside TMySortEditFrame (25 + 54 = its FrameWidth
// of 79) and have to change with it, or the gaps in SetCount come out uneven.
constexpr int ContentX = 25;
constexpr int ContentWidth = 54;

} // namespace

TFrameMultiFillBlank::TFrameMultiFillBlank(QWidget* Parent, const TExamWidgetSources& Sources)
    : QWidget(Parent), FSources(Sources)
{
    setObjectName(QStringLiteral("FrameMultiFillBlank"));
    SetDesignRect(this, {0, 0, 283, 125});
    auto* clicks = new TFrameClicks(this);
    Label_title = new QLabel(this);
    Label_title->setObjectName(QStringLiteral("Label_title"));
    Label_title->setTextFormat(Qt::PlainText);
    Label_title->setWordWrap(true);
    Label_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(ServiceFontFamily());
    f.setPixelSize(14);
    Label_title->setFont(f);
    SetTextColor(Label_title, ExamColour::Text);
    SetDesign(Label_title, {TitleX, 0, 256, 20}, 14);
    Circle_Tag = new QLabel(this);
    Circle_Tag->setObjectName(QStringLiteral("Circle_Tag"));
    Circle_Tag->setStyleSheet(QStringLiteral("QLabel{background:#6282FA;border:1px solid #6282FA;border-radius:10px;}"));
    SetDesignRect(Circle_Tag, {0, 1, 20, 20});
    Label_TagContent = new QLabel(Circle_Tag);
    Label_TagContent->setObjectName(QStringLiteral("Label_TagContent"));
    Label_TagContent->setAlignment(Qt::AlignCenter);
    SetTextColor(Label_TagContent, Qt::white);
    SetDesign(Label_TagContent, {0, 0, 20, 20}, 12);
    Rectangle_Blackground = new QLabel(this);
    Rectangle_Blackground->setObjectName(QStringLiteral("Rectangle_Blackground"));
    Rectangle_Blackground->setCursor(Qt::PointingHandCursor);
    SetDesignRect(Rectangle_Blackground, {0, 27, 283, BoxHeight});
    // FAllowEdit and the callback are read at click time, so the owner can set either after
    // construction.
    clicks->OnClick(Rectangle_Blackground, [this] {
        if (FAllowEdit && OnBoxClick)
            OnBoxClick();
    });
    SetSelected(false);
}

void TFrameMultiFillBlank::BoxLook(const QColor& Fill, const QColor& Stroke)
{
    Rectangle_Blackground->setStyleSheet(
        QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:3px;}").arg(Fill.name(), Stroke.name()));
}

void TFrameMultiFillBlank::SetContent(const QString& Line)
{
    Label_title->setText(Line);
    const int width = std::max(1, FMaxWidth - TitleX);
    // The 1 << 20 high rectangle leaves the text room to wrap downwards, so the height depends on
    // the width alone.
    const int height =
        QFontMetrics(Label_title->font()).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, Line).height() + 2;
    SetDesign(Label_title, {TitleX, 0, width, height}, 14);
    QRect box = DesignRect(Rectangle_Blackground);
    // The frame itself is not resized here, so a new sentence needs SetCount afterwards: a height
    // of 20 puts the box at 36, and SetCount then makes the frame 36 + 50 = 86 high.
    box.moveTop(height + 16);
    SetDesignRect(Rectangle_Blackground, box);
}

// The old slots are deleted at once, so pointers taken from FillBlank() before this call are dead.
void TFrameMultiFillBlank::SetCount(int N)
{
    qDeleteAll(FFillBlank);
    FFillBlank.clear();
    auto* clicks = findChild<TFrameClicks*>();
    // With the tag hidden, the empty 25 at a slot's left may lie under its neighbour. The first
    // slot starts at 15 - 25 = -10 with its field at 15 to 69; the next starts at 59 with its
    // field at 84, a gap of 15.
    int x = SlotGap - ContentX;
    for (int k = 0; k < N; ++k) {
        // A slot is counted as 54 + 15 + 15 = 84, more than the 69 that x advances, so the row
        // stays within the width: 900 holds ten slots, as an eleventh would need 924.
        if ((ContentWidth + SlotGap + SlotGap) * (k + 1) > FMaxWidth)
            break;
        auto* slot = new TMySortEditFrame(Rectangle_Blackground, FSources);
        slot->setObjectName(QStringLiteral("MultiSlot%1").arg(k + 1));
        slot->FarrayIndex = k;
        slot->SetTagVisible(false);
        SetDesignRect(slot, {x, (BoxHeight - TMySortEditFrame::FrameHeight) / 2, TMySortEditFrame::FrameWidth,
                             TMySortEditFrame::FrameHeight});
        slot->hide();
        clicks->OnClick(slot->Label_Content, [this, k] {
            if (FAllowEdit && OnLabelClick)
                OnLabelClick(k);
        });
        clicks->OnClick(slot->Rectangle_Clear, [this, k] {
            if (FAllowEdit && OnClearClick)
                OnClearClick(k);
        });
        FFillBlank << slot;
        x += TMySortEditFrame::FrameWidth - ContentX + SlotGap;
    }
    QRect box = DesignRect(Rectangle_Blackground);
    // QRect::right() is x + width - 1, hence the + 1. Two slots end at 59 + 79 = 138, which makes
    // the box 153 wide.
    box.setWidth(FFillBlank.isEmpty() ? 2 * SlotGap : DesignRect(FFillBlank.last()).right() + 1 + SlotGap);
    SetDesignRect(Rectangle_Blackground, box);
    QRect r = DesignRect(this);
    r.setSize({std::max(box.width(), DesignRect(Label_title).right() + 1), box.y() + box.height()});
    SetDesignRect(this, r);
}

void TFrameMultiFillBlank::SetTagText(const QString& Text)
{
    Label_TagContent->setText(Text);
}

void TFrameMultiFillBlank::SetSelected(bool Value)
{
    FSelected = Value;
    BoxLook(QColor(0xF3, 0xF3, 0xF4), Value ? QColor(0x5F, 0x7F, 0xF6) : QColor(0xC1, 0xC1, 0xC1));
    if (!Value)
        for (TMySortEditFrame* slot : FFillBlank)
            slot->SetClearVisible(false);
}

void TFrameMultiFillBlank::ShowAnswers(const QStringList& Labels, int ClearShown)
{
    for (int k = 0; k < FFillBlank.size(); ++k) {
        TMySortEditFrame* slot = FFillBlank[k];
        // A slot is filled by its place in the list, not by its text: an empty label in Labels
        // still shows a filled slot. Labels past the last slot are ignored.
        const bool filled = k < Labels.size();
        QString shown = Labels.value(k);
        shown.remove(QLatin1Char('.'));
        slot->SetText(shown);
        slot->FuserAnswerOrder = Labels.value(k);
        slot->SetSlotPicture(filled ? TMySortEditFrame::spFilled : TMySortEditFrame::spEmpty);
        slot->setVisible(filled);
        // FSelected is read here, so the line has to be selected before its clear mark can show.
        slot->SetClearVisible(filled && k == ClearShown && FSelected);
    }
}

void TFrameMultiFillBlank::DisplayJudgeSign(const QString& Standard, const QString& Current)
{
    Fstandard = Standard;
    Fcurrent = Current;
    // Has to come before BoxLook, since it also paints the box in the unselected colours.
    SetSelected(false);
    QString answer = Current;
    answer.remove(QLatin1Char('.'));
    // Only the answer loses its dots, and trimming serves the blank test alone: "B." against the
    // standard "B" is right, against "B " wrong.
    const bool right = !Standard.trimmed().isEmpty() && Standard == answer;
    BoxLook(right ? QColor(0x3F, 0xD6, 0x38) : QColor(0xFF, 0x63, 0x61), right ? QColor(0x3F, 0xD6, 0x38) : QColor(0xFF, 0x63, 0x61));
    for (TMySortEditFrame* slot : FFillBlank)
        slot->SetJudgePicture(right ? ExamSkin::BorderGreen : ExamSkin::BorderRed);
}
