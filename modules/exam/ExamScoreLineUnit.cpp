/*
 * Builds one row of the sheet from five centred labels at fixed places and keeps the raw texts
 * beside what the labels show. A hover over the name column opens the shared hint bubble with the
 * stored name, and leaving the name or the kind column hides it again. The bubble comes from
 * outside through the row's setter, so the hover handlers check for it each time.
 */
#include "ExamScoreLineUnit.h"

#include "CommonConst.h"
#include "ExamHome.h"
#include "FrameKit.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QLabel>

namespace {

// The hint bubble stays this long over a name.
constexpr int NameHintSeconds = 3;

} // namespace

TExamScoreLineFrame::TExamScoreLineFrame(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ExamScoreLineFrame"));
    setAttribute(Qt::WA_StyledBackground);
    SetDesign(this, {0, 0, LineWidth, LineHeight});
    // The plain renderer draws these texts larger.
    const int font = GlobalUseDirect2D ? 14 : 12;
    // The family is changed on a copy of the label's own font, so the other font settings made by
    // MakeLabel stay.
    auto label = [this, font](const char* Name, const QRect& Rect) {
        QLabel* l = MakeLabel(QLatin1String(Name), QString(), this, Rect, font);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setFamily(ServiceFontFamily());
        l->setFont(f);
        return l;
    };
    Label_Order = label("Label_Order", {56, 0, 36, LineHeight});
    // This column ends at 92 + 341 = 433, three units past the start of the kind column at 430;
    // the kind label is created later and so lies on top there.
    Label_ExamName = label("Label_ExamName", {92, 0, 341, LineHeight});
    Label_ExamType = label("Label_ExamType", {430, 0, 94, LineHeight});
    Label_Score = label("Label_Score", {555, 0, 44, LineHeight});
    Label_Time = label("Label_Time", {620, 0, 189, LineHeight});

    auto* clicks = new TFrameClicks(this);
    clicks->OnHover(Label_ExamName, [this](bool In) { In ? Label_ExamNameMouseEnter() : Label_ExamNameMouseLeave(); });
    clicks->OnHover(Label_ExamType, [this](bool In) {
        // Entering the kind column does nothing; leaving it hides a name's bubble.
        if (!In)
            Label_ExamTypeMouseLeave();
    });
}

void TExamScoreLineFrame::SetExamName(const QString& Text)
{
    FExamName = Text;
    Label_ExamName->setText(Text);
}

void TExamScoreLineFrame::SetExamType(const QString& Text)
{
    FExamType = Text;
    // Only the label gets the readable text; ExamType() still returns the code as it was passed
    // in.
    Label_ExamType->setText(ExamTypeText(Text));
}

void TExamScoreLineFrame::Label_ExamNameMouseEnter()
{
    // The name is read at hover time, so a later SetExamName shows in the next bubble. Without a
    // hint set, hovering does nothing.
    if (FCustomHint)
        FCustomHint->ShowHint(FExamName, NameHintSeconds);
}

void TExamScoreLineFrame::Label_ExamNameMouseLeave()
{
    if (FCustomHint)
        FCustomHint->Hide();
}

void TExamScoreLineFrame::Label_ExamTypeMouseLeave()
{
    if (FCustomHint)
        FCustomHint->Hide();
}
