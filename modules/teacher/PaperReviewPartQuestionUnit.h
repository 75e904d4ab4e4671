#pragma once
// One question of the paper preview (TPaperReviewPartQuestionFrame, 800 x 110 at design):
// the question text at the top with its play button, its picture, and the answer area at
// the bottom (a light band with the answer line, and the picture options below it). With
// a hint service the answer line shows its full text in a bubble while the pointer rests
// on it (the listening builder gives one).

#include "BaseHint.h"
#include "PaperReviewCore.h"

#include <QWidget>

#include <functional>

class QLabel;
class TRectangle;
class TReviewPlayButton;
struct TReviewSkin;

class TPaperReviewPartQuestionFrame : public QWidget
{
    Q_OBJECT
public:
    using TPlayEvent = std::function<void(TPaperReviewPartQuestionFrame*)>;
    static QSize DesignSize() { return {PaperReview::QuestionWidth, PaperReview::QuestionHeight}; }

    explicit TPaperReviewPartQuestionFrame(QWidget* Parent);

    void SetVoiceFile(const QString& V) { FVoiceFile = V; }
    QString VoiceFile() const { return FVoiceFile; }
    void SetPicFile(const QString& F) { FPicFile = F; }
    QString PicFile() const { return FPicFile; }
    void SetPlayClick(TPlayEvent E) { FPlayClick = std::move(E); }
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetButtonStr(const QString& Family);
    void SetFontStr(const QString& Family);
    void SetSkin(const TReviewSkin* Skin);

    void Apply(const TReviewQuestion& Question);

    QLabel* Question;
    QWidget* PicButton;
    TRectangle* MainPic;
    QWidget* AnswerLayout;
    QWidget* BKColor;
    QLabel* Answer;
    TReviewPlayButton* PlayButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString FVoiceFile, FPicFile, FButtonStr, FFontStr;
    TPlayEvent FPlayClick;
    ICustomHintPtr FMyHint;
};
