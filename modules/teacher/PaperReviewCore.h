#pragma once
// The paper preview without widgets: what its two builders make of a paper reply, laid
// out at design size, and the one-audio-at-a-time state of its play buttons.
//
// - BuildSpokenPreview (spoken and combined papers, replies 2080 and 2290) and
//   BuildHearPreview (listening papers: the "content" text of {"parts"}) turn the reply
//   into a tree of part, question and option frames with every control's text, place and
//   visibility, measuring wrapped texts through a measurer the caller gives (the widgets
//   measure with their fonts, tests with a rule of their own).
// - TPlayButtons: every play button of a preview, in the order the frames were made
//   (parts, then member and sub-part frames, then questions): pressing one plays it and
//   hides the others; pressing it again, or its audio ending, shows them all again.
// - GetLocalFile: where the preview keeps a stored file (tmp/ beside the program).
//
// Main thread only.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// The design sizes of the preview's frames and the font sizes of their texts.
namespace PaperReview {
inline constexpr int PartWidth = 1017;
inline constexpr int PartHeight = 500;
inline constexpr int QuestionWidth = 800;
inline constexpr int QuestionHeight = 110;
inline constexpr int OptionWidth = 150;
inline constexpr int WideOptionWidth = 900;
inline constexpr int AnswerOptionWidth = 100;
inline constexpr int OptionHeight = 80;
// A part's texts (title, description, hint, second description) start this far right of
// the part's left edge: the parts sit 6 from the preview's left, where the background's
// sheet has not begun yet, and the texts are read on the sheet.
inline constexpr int TextInset = 14;
// Text sizes in pixels: the part title, a member's or sub-part's title, the texts (two
// above the layout's 15, 13 and 11 points, which read too small on this screen's scale).
inline constexpr int TitleFont = 17;
inline constexpr int MemberTitleFont = 15;
inline constexpr int TextFont = 13;
inline constexpr int PaperTitleFont = 24;
} // namespace PaperReview

// The height a text needs wrapped at Width with a font of FontPx pixels (0 for an empty
// text).
using TTextMeasure = std::function<int(const QString& Text, int Width, int FontPx)>;

// A label of a frame.
struct TReviewText
{
    QString Text;
    QRect Rect;
    bool Visible = true;
};

// A play button: shown with its audio, else of the style "noplay" and hidden for good.
struct TReviewPlay
{
    QString Voice; // a package entry (spoken) or a storage key (listening)
    QRect Rect;
    bool HasAudio() const { return !Voice.isEmpty(); }
};

// An answer option (TPicButtonFrame) with a picture or a text.
struct TReviewOption
{
    QRect Rect;       // in the part's content layout or the question's answer layout
    QString Picture;  // package entry or storage key; empty: a text option
    QString Letter;   // PicLabel
    QString Text;     // PicButton (text options)
    QRect MainPic, PicLabel, PicButton;
    int HearPic = -1; // its record in the listening pictures
};

// A question (TPaperReviewPartQuestionFrame).
struct TReviewQuestion
{
    QRect Rect;
    QString Question;
    QRect QuestionRect;
    QString Answer;
    QRect AnswerLayout;    // the answer area at the bottom of the frame
    int AnswerHeight = 30; // the answer band and its label
    bool AnswerBand = true; // BKColor shown
    TReviewPlay Play;
    QString Picture;
    bool PictureShown = false;
    QRect MainPic;
    int HearPic = -1;
    QList<TReviewOption> Options; // in the answer layout
    bool AnswerHint = false;      // the answer line's full text in a bubble (listening)
};

// A part, a group member or a listening sub-part (TPaperReviewPartFrame).
struct TReviewPart
{
    QRect Rect;
    TReviewText Title;
    int TitleFont = PaperReview::TitleFont;
    TReviewText Desc, Hint, Second;
    QString Picture;
    bool PictureShown = false;
    QRect MainPic;
    int HearPic = -1;
    QRect ChildLayout;
    // Question (beside the title), Descript, Prompt, SecondDescript: TVoiceButton's order.
    TReviewPlay Play, DescPlay, PromptPlay, SecondPlay;
    QList<TReviewOption> Options;
    QList<TReviewQuestion> Questions;
    QList<TReviewPart> Members; // a group's members or a listening part's sub-parts
};

// A picture of a listening paper, fetched by the teacher frame after the build.
struct THearPicture
{
    QString Pic;       // storage key
    QString LocalFile; // GetLocalFile of the key
};

// What the builder needs besides the reply.
struct TReviewEnv
{
    TTextMeasure Measure;
    // The local copy of a key (GetLocalFile by default).
    std::function<QString(const QString& Key)> LocalFile;
    // Whether a package copy is there and is the one expected (its MD5 as 32 upper-case
    // hexadecimal digits equals Md5 exactly).
    std::function<bool(const QString& File, const QString& Md5)> PackageReady;
};

// What one run of a builder made.
struct TReviewBuild
{
    QList<TReviewPart> Parts; // top-level, placed from y 0
    bool TitleSet = false;
    QString Title;            // the paper title shown last
    QStringList Messages;     // one-button messages to show ("此考卷格式过旧，不支持预览。")
    // The paper fields (spoken builder), as set when the run ended.
    bool PaperSet = false;
    qint64 PaperID = 0;
    QString PaperFile, PaperFileMD5, PaperLocalFile;
    // False when the build stopped for a missing or stale package copy.
    bool ParseFinish = true;
    QList<THearPicture> HearPics;
};

// The local cache path of a storage key: tmp/ beside the program and the key's file
// name (base's key-file-name rule); empty for a key that names no plain file.
QString GetLocalFile(const QString& Key);

// The spoken and combined builder (Part layout of spoken papers, their options, groups,
// sub-part questions and questions).
TReviewBuild BuildSpokenPreview(const QString& Reply, const TReviewEnv& Env);
// The listening builder: parts, sub-parts and questions of each item's "content".
TReviewBuild BuildHearPreview(const QString& Reply, const TReviewEnv& Env);

// ---- playback ----------------------------------------------------------------------

enum class TPlayStyle { Play, Stop, NoPlay };
enum class TPlayGroup { Parts, Children, Questions };

class TPlayButtons
{
public:
    struct TAction
    {
        enum { None, Play, Stop } Kind = None;
        int Slot = -1;
    };

    // A button made by a builder; its slot number.
    int Add(TPlayGroup Group, bool HasAudio);
    int Count() const { return int(FSlots.size()); }
    TPlayStyle Style(int Slot) const;
    bool Visible(int Slot) const;

    // A press: all hidden but this one, which plays (Play) or, while it plays, stops and
    // shows the others again (Stop).
    TAction Press(int Slot);
    // Every button with audio shown or hidden.
    void ShowAll(bool Visible);
    // The audio ended by itself: the first button in the stop style (parts, then member
    // frames, then questions) plays again and all are shown. The slot, or -1 when none
    // was playing.
    int AutoStop();
    // The slot in the stop style, -1 when none.
    int Playing() const;

private:
    struct TSlot
    {
        TPlayGroup Group;
        TPlayStyle Style;
        bool Visible;
    };
    QList<TSlot> FSlots;
};
