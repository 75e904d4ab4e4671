#pragma once
// One part of the paper preview (TPaperReviewPartFrame, 1017 x 500 at design): its title
// with the play button beside it, the description and the hint or reading text each with
// a play button, the part picture, the content layout (options, questions, group members
// or listening sub-parts) and the second description with its play button. The builder
// (PaperReviewCore) lays it out; Apply places and fills the controls.
//
// TReviewPlayButton is the preview's play button: the skin's play or stop look by its
// style ("buttonPlay", "buttonStop"; "noplay" for a button without audio, never shown)
// and a blue glow under the pointer.

#include "PaperReviewCore.h"
#include "TeacherWidgetKit.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class TRectangle;

// The preview's pictures, loaded once by the preview and shared by its frames.
struct TReviewSkin
{
    QPixmap Play, PlayHot, Stop, StopHot, PicFrame;
};

class TReviewPlayButton : public TPaintedButton
{
public:
    TReviewPlayButton(QWidget* Parent, const QString& Name);
    void SetSkin(const TReviewSkin* Skin) { FSkin = Skin; Restyle(); }
    void SetStyle(TPlayStyle Style);
    TPlayStyle Style() const { return FStyle; }
    // The style's name, as the property "StyleLookup" shows it.
    QString StyleLookup() const;
    int Slot = -1; // the button's slot in the preview's TPlayButtons

private:
    void Restyle();
    const TReviewSkin* FSkin = nullptr;
    TPlayStyle FStyle = TPlayStyle::Play;
};

// Which of a part's four buttons was pressed last.
enum class TVoiceButton { Question, Descript, Prompt, SecondDescript };

class TPaperReviewPartFrame : public QWidget
{
    Q_OBJECT
public:
    using TPlayEvent = std::function<void(TPaperReviewPartFrame*)>;
    static QSize DesignSize() { return {PaperReview::PartWidth, PaperReview::PartHeight}; }

    explicit TPaperReviewPartFrame(QWidget* Parent);

    void SetQVoice(const QString& V) { FQVoice = V; }
    void SetDescVoice(const QString& V) { FDescVoice = V; }
    void SetPromptVoice(const QString& V) { FPromptVoice = V; }
    void SetSecondVoice(const QString& V) { FSecondVoice = V; }
    void SetVoiceFile(const QString& V) { FVoiceFile = V; }
    void SetPicFile(const QString& F) { FPicFile = F; }
    void SetPlayClick(TPlayEvent E) { FPlayClick = std::move(E); }
    // The family of the picture button, and of the four texts.
    void SetButtonStr(const QString& Family);
    void SetfontStr(const QString& Family);
    void SetSkin(const TReviewSkin* Skin);

    // Places and fills the controls (not the contents) as the builder laid them out.
    void Apply(const TReviewPart& Part);

    QString VoiceFile() const { return FVoiceFile; }
    QString PicFile() const { return FPicFile; }
    TVoiceButton VoiceButton() const { return FVoiceButton; }
    TReviewPlayButton* Button(TVoiceButton Which) const;

    QLabel* Type0Name;
    QLabel* TitleDesc;
    QLabel* TitleHint;
    TRectangle* MainPic;
    QWidget* ChildTitleLayout;
    QWidget* ContentVertScrollBox; // fills the content layout; the contents are its children
    QLabel* SecondDesc;
    QWidget* PicButton;
    TReviewPlayButton* PlayButton;
    TReviewPlayButton* DescPlayButton;
    TReviewPlayButton* PromptPlayButton;
    TReviewPlayButton* SecondPlay;

private:
    void Pressed(TVoiceButton Which);

    QString FQVoice, FDescVoice, FPromptVoice, FSecondVoice, FVoiceFile, FPicFile;
    TVoiceButton FVoiceButton = TVoiceButton::Question;
    TPlayEvent FPlayClick;
    QString FButtonStr, FfontStr;
};
