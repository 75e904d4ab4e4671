/*
 * Turns a paper reply into a tree of placed frames and keeps the state of the play buttons that go
 * with such a tree. Each builder loops over the reply's items, has TBuilder make a frame for each
 * part and stacks these at a running y. Within a part the design geometry comes first, then empty
 * labels and a missing picture are cut out, then the children are stacked and the content layout
 * grows around them. Child rectangles are relative to their parent, so a frame can be moved
 * without touching what it holds. TPlayButtons shares no data with the builders; its slots are
 * filled through Add.
 */
#include "PaperReviewCore.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "ExamJsonText.h"
#include "JsonValues.h"
#include "KeyFileName.h"
#include "ServerMessage.h"
#include "ServerRequest.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <initializer_list>

using namespace PaperReview;

namespace {

const QString OldFormat = QStringLiteral("此考卷格式过旧，不支持预览。");
// Put before every answer of a one-line answer row, the first one included, so the row starts
// indented.
const QString FiveBlanks = QStringLiteral("     ");

QString Str(const QJsonObject& O, const char* Key)
{
    return JsonString(O, QLatin1String(Key));
}

// A text whose line breaks travel as the four characters \r\n.
QString Lines(const QJsonObject& O, const char* Key)
{
    QString S = Str(O, Key);
    S.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    return S;
}

// The read's result is not looked at: callers only ask whether the list is empty, so a question
// without answers and one with an empty list take the same path.
QJsonArray List(const QJsonObject& O, const char* Key)
{
    QJsonArray A;
    ReadJsonArray(O.value(QLatin1String(Key)), &A);
    return A;
}

// A list value shown as it came: a text as it stands, an array as its JSON.
QString RawText(const QJsonValue& V)
{
    if (V.isString())
        return V.toString();
    // An empty array becomes an empty text rather than "[]", because Questions hides the answer
    // band only when the answer text is empty.
    if (V.isArray())
        return V.toArray().isEmpty() ? QString()
                                     : QString::fromUtf8(QJsonDocument(V.toArray()).toJson(QJsonDocument::Compact));
    if (V.isObject())
        return QString::fromUtf8(QJsonDocument(V.toObject()).toJson(QJsonDocument::Compact));
    return JsonValueText(V);
}

// Moves rectangles vertically and keeps their sizes; a negative Dy pulls them up.
void Shift(int Dy, std::initializer_list<QRect*> Rects)
{
    for (QRect* R : Rects)
        R->translate(0, Dy);
}

// Makes the frames of one build. The methods pass a frame's running height H by reference:
// whatever adds, removes or resizes something inside the frame must change H by the same amount,
// since the frame's Rect is written from H only at the end. Both references are kept, not copied,
// so the environment and the build must outlive the builder.
class TBuilder
{
public:
    TBuilder(const TReviewEnv& Env, TReviewBuild& Out) : FEnv(Env), FOut(Out) {}

    int Measure(const QString& Text, int Width, int Font = TextFont) const
    {
        // Without a measurer every text counts as 0 high, so fitted labels collapse but the build
        // still runs. A negative measurement is raised to 0 to keep heights valid.
        return Text.isEmpty() || !FEnv.Measure ? 0 : std::max(0, FEnv.Measure(Text, Width, Font));
    }

    // A fresh part frame at its design geometry, of Width.
    TReviewPart NewPart(int Width, int& H) const
    {
        // The rows follow each other from the top: title 0 to 35, description to 75, hint to 115,
        // picture to 415, content layout to 455, a gap of 5, second description 460 to 500. H
        // starts as that full 500, and the callers take off what the part does not have.
        TReviewPart F;
        H = PartHeight;
        F.Title.Rect = {TextInset, 0, 950 - TextInset, 35};
        F.Desc.Rect = {TextInset, 35, 930 - TextInset, 40};
        F.Hint.Rect = {TextInset, 75, 930 - TextInset, 40};
        F.MainPic = {360, 115, 300, 300};
        F.ChildLayout = {0, 415, Width, 40};
        F.Second.Rect = {TextInset, 460, Width - TextInset, 40};
        F.Play.Rect = {950, 0, 35, 35};
        F.DescPlay.Rect = {933, 42, 26, 26};
        F.PromptPlay.Rect = {933, 82, 26, 26};
        F.SecondPlay.Rect = {933, 434, 26, 26};
        return F;
    }

    // A label fitted to its text; the controls below it follow.
    void Fit(TReviewText& L, int& H, std::initializer_list<QRect*> Below) const
    {
        // Dy is the change in height, and H and everything listed in Below move by it. An empty
        // description gives Dy = -40: H goes from 500 to 460 and the hint from y 35 + 40 up to 35.
        // Labels must be fitted from the top down, because each call relies on the ones above
        // having already moved its label.
        int Dy;
        if (!L.Text.isEmpty()) {
            const int Need = Measure(L.Text, L.Rect.width());
            Dy = Need - L.Rect.height();
            L.Rect.setHeight(Need);
        } else {
            L.Visible = false;
            Dy = -L.Rect.height();
        }
        H += Dy;
        Shift(Dy, Below);
    }

    // The content layout holds Need: it grows, and the frame with it.
    static void Hold(QRect& Layout, int& H, int Need)
    {
        // Only grows: a Need of 100 in the 40 high layout adds 60 to both, while a Need of 30
        // leaves both alone. Callers can therefore pass the running total after each child.
        if (Layout.height() < Need) {
            H += Need - Layout.height();
            Layout.setHeight(Need);
        }
    }

    // The picture is centred in the option, with the 22 wide letter label directly to its left;
    // the text button is 30 high and centred vertically. At width 100 the picture starts at x 10
    // and the label at -12.
    static TReviewOption NewOption(int Width)
    {
        TReviewOption O;
        O.Rect = {0, 0, Width, OptionHeight};
        O.MainPic = {(Width - 80) / 2, 0, 80, 80};
        O.PicLabel = {O.MainPic.x() - 22, 32, 22, 20};
        O.PicButton = {0, (OptionHeight - 30) / 2, Width, 30};
        return O;
    }

    // The question text takes the upper 80 and the answer area the lower 30 of the 110. Code that
    // changes either height must change Rect too and then call Bottom.
    static TReviewQuestion NewQuestion(int Width)
    {
        TReviewQuestion Q;
        Q.Rect = {0, 0, Width, QuestionHeight};
        Q.QuestionRect = {0, 0, Width, 80};
        Q.AnswerLayout = {0, 80, Width, 30};
        Q.Play.Rect = {760, 0, 20, 20};
        Q.MainPic = {360, 0, 80, 80};
        return Q;
    }

    // A row of picture options centred under the answer line.
    static void PlaceAnswerOptions(TReviewQuestion& Q)
    {
        // The row is added below the 30 high answer line, so frame and answer area both grow by
        // one option height. Three options of width 100 with gaps of 10 take 320; in an 800 wide
        // layout they start at x 240, then 350 and 460. The last option's height and the first
        // one's width stand for all, which holds because the callers make them with one size.
        const int N = int(Q.Options.size());
        if (N < 1)
            return;
        const int Grow = Q.Options.last().Rect.height();
        Q.Rect.setHeight(Q.Rect.height() + Grow);
        Q.AnswerLayout.setHeight(Q.AnswerLayout.height() + Grow);
        const int W = Q.Options.first().Rect.width();
        const int Left = (Q.AnswerLayout.width() - (N * W + 10 * (N - 1))) / 2;
        for (int i = 0; i < N; ++i)
            Q.Options[i].Rect.moveTopLeft({(W + 10) * i + Left, 30});
    }

    // Settles a question frame's answer layout at its bottom.
    static void Bottom(TReviewQuestion& Q)
    {
        // Must come after every change to the heights of the frame and of its answer area, since
        // the top is worked out from both.
        Q.AnswerLayout.moveTop(Q.Rect.height() - Q.AnswerLayout.height());
    }

    // Each use of a picture gets its own record, even for a key already listed. The index handed
    // back stays valid because records are only appended.
    int AddHearPic(const QString& Key)
    {
        FOut.HearPics.append({Key, LocalFile(Key)});
        return int(FOut.HearPics.size()) - 1;
    }

    // The caller's resolver wins over the free GetLocalFile, which lets the paths be redirected.
    QString LocalFile(const QString& Key) const { return FEnv.LocalFile ? FEnv.LocalFile(Key) : GetLocalFile(Key); }

    // ---- spoken ----

    TReviewPart SpokenPart(const QJsonObject& P, int Width, bool Member)
    {
        // The order below matters: the texts are chosen by type, options are laid out, labels
        // fitted, a missing picture removed, children added, and only then can the second
        // description and the frame itself be placed.
        int H = 0;
        TReviewPart F = NewPart(Width, H);
        if (Member) {
            // A group's member: its title smaller, its contents 10 narrower than itself.
            F.TitleFont = MemberTitleFont;
            F.ChildLayout.setWidth(Width - 10);
        }
        const int Type = JsonInt(P, QStringLiteral("partType"));
        F.Title.Text = Str(P, "title");
        F.Desc.Text = Lines(P, "description");
        F.Hint.Text = Lines(P, "prompt");
        QString PromptVoice, SecondVoice;
        bool SecondAtBottom = false;
        // For the types that use the hint label for another text, the prompt is joined below the
        // description so that it is still shown.
        auto DescAndPrompt = [&] {
            const QString Prompt = Lines(P, "prompt");
            F.Desc.Text = F.Desc.Text.isEmpty() ? Prompt : F.Desc.Text + QLatin1Char('\n') + Prompt;
        };
        // Types without a case of their own keep the description and prompt set above. Title is
        // not measured in any case and keeps its 35 high row.
        switch (Type) {
        case 1:
            DescAndPrompt();
            F.Hint.Text = Lines(P, "text");
            break;
        case 5:
            F.Hint.Text = Lines(P, "firstdesc");
            F.Second.Text = Lines(P, "seconddesc");
            SecondAtBottom = true;
            PromptVoice = Str(P, "firstNirraVoice");
            SecondVoice = Str(P, "secondNirraVoice");
            break;
        case 10001:
            F.Title.Text = Str(P, "serialNo") + QLatin1Char(' ') + Str(P, "content");
            break;
        case 10004:
        case 20001:
            DescAndPrompt();
            F.Hint.Text = Lines(P, "content");
            break;
        case 10005:
            PromptVoice = Str(P, "firstNirraVoice");
            break;
        default:
            break;
        }
        // Runs before the labels are fitted, which is harmless: option places are relative to the
        // content layout, and the fitting only moves that layout as a whole.
        if (Type >= 10002 && Type <= 10004)
            Options(P, Type, F, H);

        // The second description is left out of both lists, as its place is computed from the
        // finished layout at the end.
        Fit(F.Desc, H, {&F.Hint.Rect, &F.MainPic, &F.ChildLayout});
        Fit(F.Hint, H, {&F.MainPic, &F.ChildLayout});
        // The two small buttons are not moved by Fit, so they are set from the labels' final tops;
        // 7 is their offset in the design, 42 - 35 and 82 - 75.
        F.DescPlay.Rect.moveTop(F.Desc.Rect.top() + 7);
        F.PromptPlay.Rect.moveTop(F.Hint.Rect.top() + 7);

        F.PromptPlay.Voice = PromptVoice;
        F.SecondPlay.Voice = SecondVoice;
        F.Play.Voice = Str(P, "descvoice");
        F.DescPlay.Voice = Str(P, "voice");

        F.Picture = Str(P, "picture");
        F.PictureShown = !F.Picture.isEmpty();
        // Takes the picture's 300 out of the frame and closes the gap by moving the content layout
        // up.
        if (!F.PictureShown) {
            H -= F.MainPic.height();
            F.ChildLayout.translate(0, -F.MainPic.height());
        }

        // Only the height is settled here; the position has to wait until the children have
        // stretched the content layout.
        if (!F.Second.Text.isEmpty()) {
            const int Need = Measure(F.Second.Text, F.Second.Rect.width());
            H += Need - F.Second.Rect.height();
            F.Second.Rect.setHeight(Need);
        } else {
            F.Second.Visible = false;
            H -= F.Second.Rect.height();
        }

        // Just one source of children is used, in this order: group members, sub-parts, plain
        // questions. The Member test keeps groups one level deep, so a type 0 entry inside a group
        // is read as an ordinary part.
        if (!Member && Type == 0) {
            Group(P, F, H);
        } else if (!List(P, "subparts").isEmpty()) {
            SubpartQuestions(P, F, H);
        } else if (!List(P, "questions").isEmpty()) {
            Questions(P, Type, F, H);
        }

        // Questions can take more off H than the frame has. A bare part is down to 80 without
        // texts and picture, and one type 4 question takes 200 of that, which would leave a
        // negative height.
        H = std::max(H, 0);
        // A type 5 part has its second description at the very bottom of the frame. The others
        // have it just under the content layout: QRect's bottom is top + height - 1, so + 6 keeps
        // the design gap of 5 (415 + 40 - 1 + 6 = 460).
        F.Second.Rect.moveTop(SecondAtBottom ? H - F.Second.Rect.height() : F.ChildLayout.bottom() + 6);
        F.SecondPlay.Rect.moveTop(F.Second.Rect.top());
        F.Rect = {0, 0, Width, H};
        return F;
    }

    // Lays out the choices of a part: type 10002 in two columns of 80 high rows, types 10003 and
    // 10004 in one centred column whose rows vary in height. The content layout must have its
    // final width before this, because the centring uses it.
    void Options(const QJsonObject& P, int Type, TReviewPart& F, int& H)
    {
        const int W = Type == 10002 ? OptionWidth : WideOptionWidth;
        const int LayoutW = F.ChildLayout.width();
        int Need = 0;
        int Column = 0; // the one column's running height (types 10003, 10004)
        for (const QJsonValue& V : List(P, "origiitem")) {
            const QJsonObject O = V.toObject();
            TReviewOption Opt = NewOption(W);
            Opt.Picture = Str(O, "picture");
            if (!Opt.Picture.isEmpty()) {
                Opt.Letter = Str(O, "orderId");
            } else {
                Opt.Text = Str(O, "orderId") + QStringLiteral("   ") + Str(O, "content");
                // Only text options are resized; one with a picture keeps the 80 of its picture. A
                // type 10004 text measured at 45 gives an option 80 + 45 - 30 = 95 high, with the
                // text at y 25, so the margins above and below stay 25.
                if (Type == 10003) {
                    Opt.Rect.setHeight(30);
                    Opt.PicButton = {0, 0, W, 30};
                } else if (Type == 10004) {
                    const int T = Measure(Opt.Text, W);
                    Opt.Rect.setHeight(OptionHeight + T - 30);
                    Opt.PicButton = {0, (Opt.Rect.height() - T) / 2, W, T};
                }
            }
            const int k = int(F.Options.size());
            // An even index opens a row 80 below the option two before it, an odd one goes right
            // of its predecessor. In a layout 1017 wide the columns start at 338 and 508.
            if (Type == 10002) {
                if (k % 2 == 0)
                    Opt.Rect.moveTopLeft({(LayoutW - 2 * (W + 20)) / 2, k == 0 ? 0 : F.Options[k - 2].Rect.top() + 80});
                else
                    Opt.Rect.moveTopLeft({F.Options[k - 1].Rect.left() + W + 20, F.Options[k - 1].Rect.top()});
            } else {
                Opt.Rect.moveTopLeft({(LayoutW - W) / 2, Column});
                Column += Opt.Rect.height();
            }
            F.Options.append(Opt);
        }
        if (F.Options.isEmpty())
            return;
        // The row count is rounded up: five options make three rows, 240.
        Need = Type == 10002 ? 80 * ((int(F.Options.size()) + 1) / 2) : Column;
        Hold(F.ChildLayout, H, Need);
    }

    // Builds each member through SpokenPart with the member flag and stacks them by their finished
    // heights. From a group of 1017 the layout becomes 1007 and a member 997, so the x of 5
    // centres it.
    void Group(const QJsonObject& P, TReviewPart& F, int& H)
    {
        // The members sit in a layout 10 narrower than the group, each 10 narrower again.
        F.ChildLayout.setWidth(F.ChildLayout.width() - 10);
        const int MemberWidth = F.ChildLayout.width() - 10;
        int Offset = 0;
        for (const QJsonValue& V : List(P, "content")) {
            TReviewPart M = SpokenPart(V.toObject(), MemberWidth, true);
            M.Rect.moveTopLeft({5, Offset});
            Offset += M.Rect.height();
            F.Members.append(M);
            Hold(F.ChildLayout, H, Offset);
        }
    }

    // Flattens the sub-parts: they get no frames of their own, their texts are appended to the
    // part's title and their questions share one column, as Offset runs on across them.
    void SubpartQuestions(const QJsonObject& P, TReviewPart& F, int& H)
    {
        int Offset = 0;
        for (const QJsonValue& SV : List(P, "subparts")) {
            const QJsonObject S = SV.toObject();
            F.Title.Text += QLatin1Char(' ') + Str(S, "content");
            for (const QJsonValue& QV : List(S, "questions")) {
                const QJsonObject Q = QV.toObject();
                TReviewQuestion R = NewQuestion(QuestionWidth);
                R.Question = Str(Q, "serialNo") + QLatin1Char(' ') + Str(Q, "content");
                for (const QJsonValue& AV : List(Q, "answers")) {
                    const QJsonObject A = AV.toObject();
                    R.Answer += FiveBlanks + Str(A, "serialNo") + QLatin1Char(' ') + Str(A, "content");
                    // One answer without text drops the line gathered so far and hides the band,
                    // which suits questions answered by pictures. A later answer with text starts
                    // the line again, but the band stays hidden.
                    if (Str(A, "content").isEmpty()) {
                        R.Answer.clear();
                        R.AnswerBand = false;
                    }
                    const QString Picture = Str(A, "picture");
                    if (!Picture.isEmpty()) {
                        TReviewOption Opt = NewOption(AnswerOptionWidth);
                        Opt.Picture = Picture;
                        Opt.Letter = Str(A, "serialNo");
                        R.Options.append(Opt);
                    }
                }
                // The option row and the question's picture both change the frame's height, so the
                // answer area is moved to the bottom only after them, and the question is placed
                // last.
                PlaceAnswerOptions(R);
                R.Play.Voice = Str(Q, "voice");
                QuestionPicture(Q, R, true);
                Bottom(R);
                Place(R, 50, F, H, Offset);
            }
        }
    }

    // Without a picture the question area shrinks from 80 to 30 and the frame from 110 to 60. With
    // FitText the area then takes the measured height: a text of 45 gives a frame of 75. With a
    // picture the text is not measured and the area keeps its 80.
    void QuestionPicture(const QJsonObject& Q, TReviewQuestion& R, bool FitText)
    {
        R.Picture = Str(Q, "picture");
        R.PictureShown = !R.Picture.isEmpty();
        if (R.PictureShown)
            return;
        R.QuestionRect.setHeight(R.QuestionRect.height() - 50);
        R.Rect.setHeight(R.Rect.height() - 50);
        if (!FitText)
            return;
        const int Need = Measure(R.Question, R.QuestionRect.width());
        R.Rect.setHeight(R.Rect.height() + Need - R.QuestionRect.height());
        R.QuestionRect.setHeight(Need);
    }

    // Puts the question at the end of the column and grows the layout to hold it. The list
    // receives a copy, so R must be complete by now; later changes to it would not show.
    static void Place(TReviewQuestion& R, int X, TReviewPart& F, int& H, int& Offset)
    {
        R.Rect.moveTopLeft({X, Offset});
        Offset += R.Rect.height();
        F.Questions.append(R);
        Hold(F.ChildLayout, H, Offset);
    }

    // Builds the questions that stand directly under a part. The raw answer text is the starting
    // point, and the part's type decides whether it is replaced by a readable list, cleared or
    // kept.
    void Questions(const QJsonObject& P, int Type, TReviewPart& F, int& H)
    {
        int Offset = 0;
        for (const QJsonValue& QV : List(P, "questions")) {
            const QJsonObject Q = QV.toObject();
            TReviewQuestion R = NewQuestion(QuestionWidth);
            R.Question = Str(Q, "orderId") + QLatin1Char(' ') + Str(Q, "content");
            R.Answer = RawText(Q.value(QLatin1String("answers")));
            const QJsonArray Answers = List(Q, "answers");
            switch (Type) {
            // This cut applies for each question, not once for the part, and so does the one of
            // type 4.
            case 1: H -= 100; break;
            case 2:
            case 20001:
                // When no list can be had from the value, the raw text set above stays as the
                // answer.
                if (!Answers.isEmpty()) {
                    QStringList Shown;
                    for (const QJsonValue& AV : Answers)
                        Shown << Str(AV.toObject(), "orderId") + QLatin1Char(' ') + Str(AV.toObject(), "content");
                    R.Answer = Shown.join(QLatin1Char('\n'));
                }
                break;
            case 3:
            case 5:
            case 10005: R.Answer.clear(); break;
            case 4: H -= 200; break;
            default: break;
            }
            if (R.Answer.isEmpty())
                R.AnswerBand = false;
            R.Play.Voice = Str(Q, "voice");
            QuestionPicture(Q, R, true);
            // The answer label has no fixed height here: a text of 54 instead of the default 30
            // adds 24 to the answer area and the frame, and an empty one takes the 30 away. Unlike
            // sub-part questions, these have no option row.
            const int Need = Measure(R.Answer, R.AnswerLayout.width());
            const int Dy = Need - R.AnswerHeight;
            R.AnswerHeight = Need;
            R.AnswerLayout.setHeight(R.AnswerLayout.height() + Dy);
            R.Rect.setHeight(R.Rect.height() + Dy);
            Bottom(R);
            Place(R, 50, F, H, Offset);
        }
    }

    // ---- listening ----

    TReviewPart HearPart(const QJsonObject& P, bool Sub)
    {
        // Serves both levels: a part takes only its sub-parts, through one recursive call each,
        // and a sub-part takes only its questions.
        int H = 0;
        TReviewPart F = NewPart(PartWidth, H);
        if (Sub)
            F.TitleFont = MemberTitleFont;
        F.Title.Text = Str(P, "serialNo") + QLatin1Char(' ') + Str(P, "content");
        // No text is ever given to these two labels here, so both calls hide them and take out
        // their 80. Without a picture the frame is then 80 high once the second description is
        // off: title 35, content layout 40 and the gap of 5.
        Fit(F.Desc, H, {&F.Hint.Rect, &F.MainPic, &F.ChildLayout});
        Fit(F.Hint, H, {&F.MainPic, &F.ChildLayout});
        F.Play.Voice = Str(P, "voice");
        F.Picture = Str(P, "picture");
        F.PictureShown = !F.Picture.isEmpty();
        if (F.PictureShown) {
            F.HearPic = AddHearPic(F.Picture);
        } else {
            H -= F.MainPic.height();
            F.ChildLayout.translate(0, -F.MainPic.height());
        }
        F.Second.Visible = false;
        H -= F.Second.Rect.height();

        int Offset = 0;
        if (!Sub) {
            for (const QJsonValue& SV : List(P, "subparts")) {
                TReviewPart S = HearPart(SV.toObject(), true);
                S.Rect.moveTopLeft({0, Offset});
                Offset += S.Rect.height();
                F.Members.append(S);
                Hold(F.ChildLayout, H, Offset);
            }
        } else {
            for (const QJsonValue& QV : List(P, "questions"))
                HearQuestion(QV.toObject(), F, H, Offset);
        }
        F.Second.Rect.moveTop(F.ChildLayout.bottom() + 6);
        F.SecondPlay.Rect.moveTop(F.Second.Rect.top());
        F.Rect = {0, 0, PartWidth, H};
        return F;
    }

    // Differs from the spoken questions in being 950 wide, in joining number and text without a
    // space, in skipping answers that have no serialNo, and in recording its pictures for
    // download.
    void HearQuestion(const QJsonObject& Q, TReviewPart& S, int& H, int& Offset)
    {
        TReviewQuestion R = NewQuestion(QuestionWidth + 150);
        R.Question = Str(Q, "serialNo") + Str(Q, "content");
        const QJsonArray Answers = List(Q, "answers");
        if (!Answers.isEmpty()) {
            // Set for any non-empty answer list, even if the line is cleared below.
            R.AnswerHint = true;
            for (const QJsonValue& AV : Answers) {
                const QJsonObject A = AV.toObject();
                if (Str(A, "serialNo").isEmpty())
                    continue;
                R.Answer += FiveBlanks + Str(A, "serialNo") + Str(A, "content");
                if (Str(A, "content").isEmpty()) {
                    R.Answer.clear();
                    R.AnswerBand = false;
                }
                const QString Picture = Str(A, "picture");
                if (!Picture.isEmpty()) {
                    TReviewOption Opt = NewOption(AnswerOptionWidth);
                    Opt.Picture = Picture;
                    Opt.Letter = Str(A, "serialNo");
                    Opt.HearPic = AddHearPic(Picture);
                    R.Options.append(Opt);
                }
            }
        }
        PlaceAnswerOptions(R);
        R.Play.Voice = Str(Q, "voice");
        // The text is not measured here: without a picture its area stays 30 high whatever its
        // length.
        QuestionPicture(Q, R, false);
        if (R.PictureShown)
            R.HearPic = AddHearPic(R.Picture);
        Bottom(R);
        Place(R, 20, S, H, Offset);
    }

private:
    const TReviewEnv& FEnv;
    TReviewBuild& FOut;
};

// Both builders loop over this list, so a reply that yields no items ends in an empty build, not
// in an error.
QJsonArray Items(const QString& Reply)
{
    QJsonObject O;
    ReadServerMessage(Reply, &O);
    QJsonArray Items;
    ReadJsonArray(O.value(ServerKey::Items), &Items);
    return Items;
}

} // namespace

QString GetLocalFile(const QString& Key)
{
    // An empty name must not reach the path, or the result would be the tmp/ folder itself;
    // callers take an empty result as no local file.
    const QString Name = Key.isEmpty() ? QString() : KeyFileName(Key);
    return Name.isEmpty() ? QString() : TAppPath::ProgramPath(QStringLiteral("tmp/") + Name);
}

TReviewBuild BuildSpokenPreview(const QString& Reply, const TReviewEnv& Env)
{
    TReviewBuild B;
    TBuilder Builder(Env, B);
    // Runs on across items, so the parts of a second item continue below those of the first, while
    // title and paper fields are overwritten by the later item.
    int Y = 0;
    for (const QJsonValue& V : Items(Reply)) {
        const QJsonObject Item = V.toObject();
        B.PaperSet = true;
        B.PaperID = JsonInt64(Item, QStringLiteral("examPaperId"));
        B.PaperFile = Str(Item, "paperFile");
        B.PaperFileMD5 = Str(Item, "md5Code");
        B.PaperLocalFile = Builder.LocalFile(B.PaperFile);
        // An item that names no package skips the check. Otherwise the copy must exist and its
        // hash must match the reply's text exactly, letter case included.
        if (!B.PaperFile.isEmpty()) {
            const bool Ready = !B.PaperLocalFile.isEmpty() &&
                               (Env.PackageReady ? Env.PackageReady(B.PaperLocalFile, B.PaperFileMD5)
                                                 : QFileInfo::exists(B.PaperLocalFile) &&
                                                       CalFileHash(MD5, B.PaperLocalFile) == B.PaperFileMD5);
            // The paper fields are already filled at this point, so the caller knows what to
            // fetch; this item's title and parts are not. Parts of earlier items stay in the
            // result, so ParseFinish has to be looked at before the build is used.
            if (!Ready) {
                // The teacher frame fetches the package and builds the paper again.
                B.ParseFinish = false;
                return B;
            }
        }
        B.TitleSet = true;
        B.Title = Str(Item, "title");
        const QJsonArray Content = List(Item, "content");
        // The title is kept and the other items are still built; each item of this kind adds a
        // message of its own.
        if (Content.isEmpty()) {
            B.Messages << OldFormat;
            continue;
        }
        for (const QJsonValue& PV : Content) {
            TReviewPart P = Builder.SpokenPart(PV.toObject(), PartWidth, false);
            P.Rect.moveTopLeft({6, Y});
            Y += P.Rect.height();
            B.Parts.append(P);
        }
    }
    return B;
}

TReviewBuild BuildHearPreview(const QString& Reply, const TReviewEnv& Env)
{
    TReviewBuild B;
    TBuilder Builder(Env, B);
    int Y = 0;
    for (const QJsonValue& V : Items(Reply)) {
        const QJsonObject Item = V.toObject();
        B.TitleSet = true;
        B.Title = Str(Item, "title");
        QJsonObject Content;
        // An item whose content cannot be read adds no parts, but its title has already been
        // taken.
        if (!ReadJsonObject(Item.value(QLatin1String("content")), &Content))
            continue;
        for (const QJsonValue& PV : List(Content, "parts")) {
            TReviewPart P = Builder.HearPart(PV.toObject(), false);
            P.Rect.moveTopLeft({0, Y});
            Y += P.Rect.height();
            B.Parts.append(P);
        }
    }
    return B;
}

// ---- playback ------------------------------------------------------------------------

int TPlayButtons::Add(TPlayGroup Group, bool HasAudio)
{
    // The slot number is the index in the list and stays valid, as slots are never removed. A
    // button without audio starts hidden in the NoPlay style, and no method here takes it out of
    // that.
    FSlots.append({Group, HasAudio ? TPlayStyle::Play : TPlayStyle::NoPlay, HasAudio});
    return int(FSlots.size()) - 1;
}

TPlayStyle TPlayButtons::Style(int Slot) const
{
    return Slot >= 0 && Slot < FSlots.size() ? FSlots[Slot].Style : TPlayStyle::NoPlay;
}

bool TPlayButtons::Visible(int Slot) const
{
    return Slot >= 0 && Slot < FSlots.size() && FSlots[Slot].Visible;
}

void TPlayButtons::ShowAll(bool Visible)
{
    // Skipping NoPlay slots is what keeps buttons without audio hidden when the rest are shown
    // again.
    for (TSlot& S : FSlots)
        if (S.Style != TPlayStyle::NoPlay)
            S.Visible = Visible;
}

TPlayButtons::TAction TPlayButtons::Press(int Slot)
{
    TAction A;
    // An unknown slot or one without audio gives an action of kind None and leaves the state
    // alone.
    if (Slot < 0 || Slot >= FSlots.size() || FSlots[Slot].Style == TPlayStyle::NoPlay)
        return A;
    A.Slot = Slot;
    // All are hidden first and the pressed one is shown again, so it alone can be seen while it
    // plays. Visibility is not checked on entry: that only one slot plays at a time rests on
    // hidden buttons not being pressed.
    ShowAll(false);
    FSlots[Slot].Visible = true;
    if (FSlots[Slot].Style == TPlayStyle::Play) {
        FSlots[Slot].Style = TPlayStyle::Stop;
        A.Kind = TAction::Play;
    } else {
        FSlots[Slot].Style = TPlayStyle::Play;
        ShowAll(true);
        A.Kind = TAction::Stop;
    }
    return A;
}

// The Stop style is the only record that a slot is playing. The search goes by group before slot
// number, so a playing part at slot 5 is found before a playing question at slot 2.
int TPlayButtons::Playing() const
{
    for (const TPlayGroup G : {TPlayGroup::Parts, TPlayGroup::Children, TPlayGroup::Questions})
        for (int i = 0; i < FSlots.size(); ++i)
            if (FSlots[i].Group == G && FSlots[i].Style == TPlayStyle::Stop)
                return i;
    return -1;
}

int TPlayButtons::AutoStop()
{
    // Calling this when nothing plays, for instance after a press has already stopped the audio,
    // changes nothing and gives -1.
    const int Slot = Playing();
    if (Slot < 0)
        return -1;
    FSlots[Slot].Style = TPlayStyle::Play;
    ShowAll(true);
    return Slot;
}
