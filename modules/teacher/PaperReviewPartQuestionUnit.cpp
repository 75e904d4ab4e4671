/*
 * Builds the controls of one question at fixed design positions, then lets Apply move and fill
 * them from a TReviewQuestion whose rectangles are already worked out. A press on the play button
 * goes out through the callback with the frame itself, so the receiver reads the voice file from
 * the frame. Pointer events of the answer label come back through the event filter, which drives
 * the optional hint bubble.
 */
#include "PaperReviewPartQuestionUnit.h"

#include "FrameKit.h"
#include "PaperReviewPartUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace PaperReview;

TPaperReviewPartQuestionFrame::TPaperReviewPartQuestionFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, QuestionWidth, QuestionHeight});
    Question = MakeLabel(QStringLiteral("Question"), QString(), this, {0, 0, QuestionWidth, 80}, TextFont);
    Question->setWordWrap(true);
    Question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PicButton = MakeButton(QStringLiteral("PicButton"), QStringLiteral("点击查看图片"), Question, {190, 0, 82, 22}, TextFont);
    PicButton->hide();
    MainPic = new TRectangle(this);
    MainPic->setObjectName(QStringLiteral("MainPic"));
    SetDesignRect(MainPic, {360, 0, 80, 80});
    AnswerLayout = MakePanel(QStringLiteral("AnswerLayout"), this, {0, 80, QuestionWidth, 30});
    BKColor = MakePanel(QStringLiteral("BKColor"), AnswerLayout, {0, 0, QuestionWidth, 30});
    BKColor->setAutoFillBackground(true);
    {
        QPalette P = BKColor->palette();
        P.setColor(QPalette::Window, QColor(0xEE, 0xEE, 0xEE, 0xCC));
        BKColor->setPalette(P);
    }
    // The label is a child of the band, so hiding BKColor in Apply hides the answer text with it.
    Answer = MakeLabel(QStringLiteral("Answer"), QString(), BKColor, {0, 0, QuestionWidth, 30}, TextFont);
    Answer->setWordWrap(true);
    Answer->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Answer->installEventFilter(this);
    for (QLabel* L : {Question, Answer}) {
        QPalette P = L->palette();
        P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        L->setPalette(P);
    }
    // Made after the question label, which it overlaps at x 760 to 780, so it lies on top and
    // receives the clicks.
    PlayButton = new TReviewPlayButton(this, QStringLiteral("PlayButton"));
    SetDesignRect(PlayButton, {760, 0, 20, 20});
    connect(PlayButton, &QPushButton::clicked, this, [this] {
        if (FPlayClick)
            FPlayClick(this);
    });
}

void TPaperReviewPartQuestionFrame::SetButtonStr(const QString& Family)
{
    FButtonStr = Family;
    SetFamily(PicButton, Family);
}

void TPaperReviewPartQuestionFrame::SetFontStr(const QString& Family)
{
    FFontStr = Family;
    SetFamily(Question, Family);
    SetFamily(Answer, Family);
}

void TPaperReviewPartQuestionFrame::SetSkin(const TReviewSkin* Skin)
{
    PlayButton->SetSkin(Skin);
}

void TPaperReviewPartQuestionFrame::Apply(const TReviewQuestion& Q)
{
    SetDesignRect(this, Q.Rect);
    SetDesignRect(Question, Q.QuestionRect);
    Question->setText(Q.Question);
    SetDesignRect(MainPic, Q.MainPic);
    MainPic->setVisible(Q.PictureShown);
    FPicFile = Q.Picture;
    SetDesignRect(AnswerLayout, Q.AnswerLayout);
    // Relative to the parent, hence 0, 0. With a layout 120 high and an AnswerHeight of 30, the
    // lower 90 stay free for the options.
    SetDesignRect(BKColor, {0, 0, Q.AnswerLayout.width(), Q.AnswerHeight});
    SetDesignRect(Answer, {0, 0, Q.AnswerLayout.width(), Q.AnswerHeight});
    Answer->setText(Q.Answer);
    BKColor->setVisible(Q.AnswerBand);
    FVoiceFile = Q.Play.Voice;
    SetDesignRect(PlayButton, Q.Play.Rect);
    PlayButton->SetStyle(Q.Play.HasAudio() ? TPlayStyle::Play : TPlayStyle::NoPlay);
    PlayButton->setVisible(Q.Play.HasAudio());
}

// The filter only watches: the base result is returned, so the label still gets its events.
// Without a hint service nothing is shown.
bool TPaperReviewPartQuestionFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Answer && FMyHint) {
        if (Event->type() == QEvent::Enter)
            FMyHint->ShowHint(Answer);
        else if (Event->type() == QEvent::Leave)
            FMyHint->Hide();
    }
    return QWidget::eventFilter(Watched, Event);
}
