#pragma once
// The homework comment window (TReviewFrame, "点评"), laid over the whole teacher frame: on
// the left the addressee ("班级点评" or "小组点评" for the class, "个人点评" for one student),
// the class's name, the name search and the member rows; on the right the comments given
// so far (day labels, text and voice bubbles) and below them the text box with its "发送",
// the microphone and, while recording, the level glyph, the progress of the minute and
// the recording's "发送" and "取消". The window keeps its own one-second recording tick
// (RecTimer); the teacher frame records, converts, uploads and plays through the events.
//
// The items: TReviewStudentItemFrame (a member row with its voice and text marks),
// TReviewTextItemFrame and TReviewVoiceItemFrame (a comment's bubble with the delete
// button and its "撤销"), TReviewTimeLabelItemFrame (a day). Main thread only.

#include "ReviewCore.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class TRectangle;

// The pictures of the window from the skin archive (null ones are drawn plainly).
struct TReviewPictures
{
    QPixmap Background;  // the comment list's paper
    QPixmap Play;        // a voice bubble's play glyph
    QPixmap Playing;     // the playing glyph's frames side by side (square frames)
    QPixmap Bubble;      // a voice bubble (stretched to its width)
    QPixmap Volume[4];   // the level glyph at a quarter, half, three quarters, full
    QPixmap Microphone;
};

class TReviewStudentItemFrame : public QWidget
{
    Q_OBJECT
public:
    static QSize DesignSize() { return {260, 30}; }
    explicit TReviewStudentItemFrame(QWidget* Parent);

    void SetStudent(const QString& Name, qint64 Id);
    qint64 StudentID() const { return FStudentID; }
    void SetSelected(bool Selected);
    bool Selected() const { return FSelected; }
    void SetMarks(const TReviewMarks& Marks);
    TReviewMarks Marks() const;
    void SetFontSize(int Px);
    void SetItemClick(std::function<void(TReviewStudentItemFrame*)> E) { FClick = std::move(E); }

    QLabel* StudentName;
    QLabel* PlayButton;     // the voice mark
    QWidget* ReviewTextRect; // the text mark

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void Restyle();

    qint64 FStudentID = 0;
    bool FSelected = false;
    bool FHover = false;
    std::function<void(TReviewStudentItemFrame*)> FClick;
};

// The delete button and its "撤销" that a text and a voice bubble share: DelButton toggles
// "撤销"; "撤销" hides itself and raises the confirm event.
class TReviewItemBase : public QWidget
{
    Q_OBJECT
public:
    using TItemEvent = std::function<void(TReviewItemBase*)>;
    explicit TReviewItemBase(QWidget* Parent);

    void SetCommentID(qint64 Id) { FCommentID = Id; }
    qint64 CommentID() const { return FCommentID; }
    void SetDeleteClick(TItemEvent E) { FDeleteClick = std::move(E); }
    void SetDeleteConfirm(TItemEvent E) { FDeleteConfirm = std::move(E); }
    void ShowDelete(bool Shown);
    bool DeleteShown() const;

    QPushButton* DelButton;
    QPushButton* DeleteButton; // "撤销"

protected:
    // Places the two buttons right of a bubble ending at BubbleRight, Height high.
    void PlaceButtons(int BubbleRight, int Height);

private:
    qint64 FCommentID = -1;
    TItemEvent FDeleteClick, FDeleteConfirm;
};

class TReviewTextItemFrame : public TReviewItemBase
{
    Q_OBJECT
public:
    static constexpr int BubbleWidth = 400;
    static constexpr int MinHeight = 40;
    explicit TReviewTextItemFrame(QWidget* Parent);

    // The height the item takes for Text at a font size: at least 40, more for a longer text.
    static int HeightFor(const QString& Text, int FontPx);
    void SetText(const QString& Text, int FontPx);
    QString Text() const;

    QWidget* Bubble;
    QLabel* ReviewText;
};

class TReviewVoiceItemFrame : public TReviewItemBase
{
    Q_OBJECT
public:
    static constexpr int BaseWidth = 90;
    static constexpr int Height = 40;
    explicit TReviewVoiceItemFrame(QWidget* Parent);

    // The bubble BaseWidth + Growth wide; the length as 12" (none when negative).
    void SetVoice(const QString& Key, int Seconds, int Growth, int FontPx);
    QString ReviewVoice() const { return FReviewVoice; }
    void SetSkin(const QPixmap& Play, const QPixmap& Playing, const QPixmap& Bubble);
    // The playing look (its animation runs while true); raises nothing.
    void SetPlaying(bool Playing);
    bool Playing() const { return FPlaying; }
    // A click on the play button toggles the playing look, then raises play.
    void SetPlayClick(TItemEvent E) { FPlayClick = std::move(E); }

    QWidget* Bubble;
    QPushButton* PlayButton;
    QLabel* VoiceLength;

private:
    void ShowFrame();

    QString FReviewVoice;
    bool FPlaying = false;
    int FFrame = 0;
    QPixmap FPlay, FPlayingFrames, FBubble;
    QTimer* FAnimation;
    TItemEvent FPlayClick;
};

class TReviewTimeLabelItemFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 22;
    explicit TReviewTimeLabelItemFrame(QWidget* Parent);
    void SetDay(const QString& Text, int FontPx);
    QString Day() const;

    QLabel* ReviewTime;
};

class TReviewFrame : public QWidget
{
    Q_OBJECT
public:
    using TEvent = std::function<void()>;
    static QSize DesignSize() { return {1024, 626}; }
    // The list's width for its items.
    static constexpr int ContentWidth = 530;
    explicit TReviewFrame(QWidget* Parent);

    void SetSkin(const TReviewPictures& Skin);
    void SetFontStr(const QString& Family);
    // "班级点评" (class type 1) or "小组点评" (a study group).
    void SetClassType(int ClassType);
    void SetClassName(const QString& Name);
    // The member list's content height (rows are placed by the teacher frame).
    void SetMembersHeight(int Height);
    QWidget* MembersContent() const { return FMembersContent; }
    // The comment list's content; SetContentHeight scrolls to its end.
    QWidget* ReviewContent() const { return FReviewContent; }
    void SetContentHeight(int Height);

    // The two inputs ("发送" of the text and the microphone) shown or hidden together;
    // hidden, a recording's area goes too.
    void ShowInputs(bool Shown);
    // The recording area: shown with the progress at 0 and RecTimer running (the
    // microphone hidden), or reset (progress 0, timer off, area hidden, microphone shown
    // while the inputs are).
    void StartRecordingArea();
    void ResetRecordingArea();
    // The recording could not start (the sound device refused it): the area goes back to
    // the microphone without a cancel event.
    void RecordingRefused();
    bool RecordingShown() const;
    // A voice comment being converted and uploaded: a note where the inputs were, so
    // that their going away for those seconds reads as work under way.
    void ShowVoiceSending(bool Shown);
    // The level glyph for a meter step 0..4 (ReviewVolumeStep).
    void SetRecordingVol(int Step);
    int VolumeStep() const { return FVolumeStep; }
    // One tick of RecTimer as the timer gives it (tests call it to pass a second).
    void RecTimerTimer();
    const TReviewRecording& Recording() const { return FRecording; }

    void SetCloseClick(TEvent E) { FClose = std::move(E); }
    void SetTextSend(TEvent E) { FTextSend = std::move(E); }
    void SetRecord(TEvent E) { FRecord = std::move(E); }
    void SetVoiceCancel(TEvent E) { FVoiceCancel = std::move(E); }
    void SetVoiceSend(TEvent E) { FVoiceSend = std::move(E); }
    void SetClassMode(TEvent E) { FClassMode = std::move(E); }
    void SetStudentMode(TEvent E) { FStudentMode = std::move(E); }
    void SetSearch(TEvent E) { FSearch = std::move(E); }

    // The recording's "取消", the 60th tick, and the close button run this: the area resets
    // and, when a recording ran, the voice cancel event follows.
    void CancelVoiceClick();

    QWidget* Background;
    TRectangle* ReviewBack;
    QLabel* Caption;
    QLabel* ObjectCaption;
    QLabel* Label1;
    QRadioButton* ClassReviewCheck;
    QRadioButton* StudentsReviewCheck;
    QLineEdit* FastSearch;
    QScrollArea* MembersListScroll;
    QScrollArea* ReviewContentScroll;
    QPlainTextEdit* Content;
    QLabel* ContentNote;
    QPushButton* ConfirmContent;
    QPushButton* RecButton;
    QWidget* RecordingRect;
    QLabel* VolumeGlyph;
    QProgressBar* RecProgress;
    QLabel* RecSeconds;
    QPushButton* ConfirmVoice;
    QPushButton* CancelVoice;
    QLabel* VoiceSending;
    QPushButton* CancelButton;
    QTimer* RecTimer;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ContentChanged();
    void ShowProgress();

    QWidget* FMembersContent;
    QWidget* FReviewContent;
    TReviewPictures FSkin;
    TReviewRecording FRecording;
    bool FInputsShown = false;
    bool FTextSendRested = false; // the text's "发送" was hidden for a recording
    int FVolumeStep = 0;
    TEvent FClose, FTextSend, FRecord, FVoiceCancel, FVoiceSend, FClassMode, FStudentMode, FSearch;
};
