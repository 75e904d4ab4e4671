/*
 * Lays out one fixed row of widgets and passes each value a setter gets straight to its widget,
 * keeping a copy for the getters. Family and size changes both go through ApplyFont, which sets
 * the fonts of all four labels again from the stored family and size.
 */
#include "RankListItemUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"

#include <QLabel>

TRankListItemFrame::TRankListItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The medal a little smaller than the row: at the row's full height the medals of
    // neighbouring rows run into each other.
    IconRect = MakePicture(QStringLiteral("IconRect"), this, {13, 2, 16, 16});
    // A child of IconRect, so the number sits centred over the medal's 16 x 16 square. The medal
    // and the number share this place: SetIcon leaves the label's text alone and SetRank leaves
    // the picture alone.
    RankLabel = MakeLabel(QStringLiteral("RankLabel"), QString(), IconRect, {0, 0, 16, 16}, 9, QStringLiteral("#666666"));
    RankLabel->setAlignment(Qt::AlignCenter);
    NameLabel = MakeLabel(QStringLiteral("NameLabel"), QString(), this, {32, 0, 120, 20}, 0, QStringLiteral("#333333"));
    SchoolLabel = MakeLabel(QStringLiteral("SchoolLabel"), QString(), this, {160, 0, 260, 20}, 0, QStringLiteral("#666666"));
    CountLabel = MakeLabel(QStringLiteral("CountLabel"), QString(), this, {420, 0, 50, 20}, 0, QStringLiteral("#333333"));
    for (QLabel* label : {NameLabel, SchoolLabel, CountLabel})
        label->setAlignment(Qt::AlignCenter);
    FFontStr = QStringLiteral("微软雅黑");
    ApplyFont();
}

void TRankListItemFrame::SetCount(int Value)
{
    FCount = Value;
    CountLabel->setText(QString::number(Value));
}

void TRankListItemFrame::SetRank(int Value)
{
    FRank = Value;
    RankLabel->setText(QString::number(Value));
}

void TRankListItemFrame::SetStudentName(const QString& Value)
{
    FStudentName = Value;
    NameLabel->setText(Value);
}

void TRankListItemFrame::SetSchool(const QString& Value)
{
    FSchool = Value;
    SchoolLabel->setText(Value);
}

void TRankListItemFrame::SetIcon(const QPixmap& Picture)
{
    FIcon = Picture;
    IconRect->SetFillBitmap(Picture);
}

void TRankListItemFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    ApplyFont();
}

void TRankListItemFrame::SetFontSize(int Size)
{
    FFontSize = Size;
    ApplyFont();
}

void TRankListItemFrame::ApplyFont()
{
    for (QLabel* label : {NameLabel, SchoolLabel, CountLabel}) {
        QFont f = label->font();
        f.setFamily(FFontStr);
        label->setFont(f);
        SetDesignFont(label, FFontSize);
    }
    // The rank number takes the family but stays at size 9 whatever FFontSize is, because its box
    // is just 16 x 16.
    QFont f = RankLabel->font();
    f.setFamily(FFontStr);
    RankLabel->setFont(f);
    SetDesignFont(RankLabel, 9);
}
