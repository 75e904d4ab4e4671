/*
 * Builds one row of the score list as four labels side by side and fills them through setters. The
 * setters keep the text as well as showing it, so the getters and the hover hint read the stored
 * string and not the label.
 */
#include "ContestScoreLineUnit.h"

#include "FrameKit.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QLabel>

TContestScoreLineFrame::TContestScoreLineFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, LineWidth, LineHeight});
    FClicks = new TFrameClicks(this);
    const int Px = RenderFontSize(14, 12);
    auto Label = [&](const char* Name, const QRect& R, Qt::Alignment Align) {
        QLabel* L = MakeLabel(QLatin1String(Name), QString(), this, R, Px, QStringLiteral("#333333"));
        QFont F = L->font();
        F.setFamily(ServiceFontFamily());
        L->setFont(F);
        L->setAlignment(Align);
        return L;
    };
    // The offsets and widths repeat the title cells of the query panel (26/60, 92/341, 465/90,
    // 605/189); change both together or the columns leave their headings.
    Label_Order = Label("Label_Order", {26, 0, 60, LineHeight}, Qt::AlignCenter);
    Label_ContestName = Label("Label_ContestName", {92, 0, 341, LineHeight}, Qt::AlignHCenter | Qt::AlignTop);
    Label_ContestName->setContentsMargins(0, 10, 0, 0);
    Label_Score = Label("Label_Score", {465, 0, 90, LineHeight}, Qt::AlignCenter);
    Label_Time = Label("Label_Time", {605, 0, 189, LineHeight}, Qt::AlignCenter);
    // FContestName is read when the pointer enters, so a name set after construction is the one
    // shown.
    FClicks->OnHover(Label_ContestName, [this](bool In) {
        if (!FCustomHint)
            return;
        if (In)
            FCustomHint->ShowHint(FContestName, 3);
        else
            FCustomHint->Hide();
    });
}

void TContestScoreLineFrame::SetOrder(const QString& Value)
{
    FOrder = Value;
    Label_Order->setText(Value);
}

void TContestScoreLineFrame::SetContestName(const QString& Value)
{
    FContestName = Value;
    Label_ContestName->setText(Value);
}

void TContestScoreLineFrame::SetScore(const QString& Value)
{
    FScore = Value;
    Label_Score->setText(Value);
}

void TContestScoreLineFrame::SetTime(const QString& Value)
{
    FTime = Value;
    Label_Time->setText(Value);
}
