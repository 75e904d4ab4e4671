/*
 * Fills a scrolling sheet with the controls of a whole paper and keeps its play buttons in step
 * with one playback state. A builder hands the reply text and a measuring environment to the
 * layout code, gets back parts with finished rectangles, and Materialize makes frames of them,
 * going down into members, questions and options. Package pictures are read while the controls are
 * made; listening pictures are only linked to their image and filled later through LoadHearPic.
 * Each play button holds a slot in FPlay that equals its index in FButtons. Font and skin should
 * be set before a builder runs, since options take the picture frame and texts take the family as
 * they are made.
 */
#include "PaperReviewUnit.h"

#include "FrameKit.h"
#include "PaperReviewPartQuestionUnit.h"
#include "PicButtonUnit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <climits>
#include <map>
#include <memory>

using namespace PaperReview;

namespace {

// The arrow buttons get height 0, which leaves only the handle. The bar's 10 pixels fit in the 12
// that the content leaves free at the right.
const char* const BarStyle = R"(
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; border: none; }
QScrollBar::handle:vertical { background: rgba(0, 0, 0, 60); border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #FFA417; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

// Empty or undecodable data gives a null pixmap, so callers need no error path of their own.
QPixmap Picture(const QByteArray& Data)
{
    QPixmap P;
    if (!Data.isEmpty())
        P.loadFromData(Data);
    return P;
}

} // namespace

TPaperReviewFrame::TPaperReviewFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignRect(this, {0, 0, DesignSize().width(), DesignSize().height()});
    setAttribute(Qt::WA_StyledBackground);
    Background = new TRectangle(this);
    Background->setObjectName(QStringLiteral("Background"));
    Background->setAutoFillBackground(true);
    {
        QPalette P = Background->palette();
        P.setColor(QPalette::Window, QColor(0xF7, 0xF4, 0xEC));
        Background->setPalette(P);
    }
    SetDesignRect(Background, {0, 0, DesignSize().width(), DesignSize().height()});
    PaperTitle = MakeLabel(QStringLiteral("PaperTitle"), QString(), this, {0, 0, 1024, 40}, PaperTitleFont);
    PaperTitle->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    {
        QPalette P = PaperTitle->palette();
        P.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
        PaperTitle->setPalette(P);
        QFont F = PaperTitle->font();
        F.setBold(true);
        PaperTitle->setFont(F);
    }
    // Made after the title, which spans the full 1024, so the button lies above it and receives
    // the clicks.
    auto* Close = new TPaintedButton(this);
    Close->setObjectName(QStringLiteral("CloseButton"));
    Close->setProperty("StyleLookup", QStringLiteral("closeButton2"));
    Close->SetColors(QColor(0xF2, 0x6B, 0x5B), QColor(0xE5, 0x39, 0x35), QColor(0xC8, 0xC8, 0xC8), Qt::white);
    Close->setText(QStringLiteral("×"));
    SetDesign(Close, {990, 12, 22, 22}, 18);
    CloseButton = Close;
    connect(Close, &QPushButton::clicked, this, &TPaperReviewFrame::CloseButtonClick);
    PaperLayout = MakePanel(QStringLiteral("PaperLayout"), this, {0, 40, 1024, DesignSize().height() - 40});
    VertScrollBox1 = new QScrollArea(PaperLayout);
    VertScrollBox1->setObjectName(QStringLiteral("VertScrollBox1"));
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VertScrollBox1->verticalScrollBar()->setStyleSheet(QLatin1String(BarStyle));
    VertScrollBox1->setAutoFillBackground(false);
    VertScrollBox1->viewport()->setAutoFillBackground(false);
    SetDesignRect(VertScrollBox1, {0, 0, 1024, DesignSize().height() - 40});
    // Has no parent here; setWidget hands it to the scroll area, which owns it from then on.
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("PaperContent"));
    VertScrollBox1->setWidget(FContent);
    // The sheet of the background shows through (the scroll area fills what it holds).
    FContent->setAutoFillBackground(false);
    // Starts with height 0, and Materialize grows it to the lowest part.
    SetDesignRect(FContent, {0, 0, 1024 - 12, 0});
    // Wheel events of a scroll area arrive at its viewport, not at the area itself, so the filter
    // has to sit there.
    VertScrollBox1->viewport()->installEventFilter(this);
}

TPaperReviewFrame::~TPaperReviewFrame()
{
    // The controls go with the frame; the callbacks go first so that nothing they hold
    // runs while the frame is taken apart.
    FCloseClick = nullptr;
    FShowFinish = nullptr;
    FStopPlay = nullptr;
    FScrolling = nullptr;
    FPlayFile = nullptr;
    FPlayHearFile = nullptr;
}

void TPaperReviewFrame::SetSkin(const IArchivePtr& Archive)
{
    auto Skin = [&](const char* Name) { return TeacherPicture(Archive, QStringLiteral("png\\teacher\\review\\") + QLatin1String(Name)); };
    FSkin.Play = Skin("buttonplay.png");
    FSkin.PlayHot = Skin("buttonplayhot.png");
    FSkin.Stop = Skin("buttonstop.png");
    FSkin.StopHot = Skin("buttonstophot.png");
    FSkin.PicFrame = Skin("picframe.png");
    // The background picture, stretched over the frame, when the skin has one.
    QPixmap Back;
    if (Archive)
        if (const std::unique_ptr<QBuffer> Data = Archive->ExtractFileToStream(QStringLiteral("png\\teacher\\reviewbackground.jpg")))
            Back.loadFromData(Data->data());
    // A missing or unreadable picture leaves the pixmap null, and the plain colour set in the
    // constructor stays.
    if (!Back.isNull())
        Background->SetFillBitmap(Back);
    // Reaches play buttons that already exist; those made later get the skin in MakePart and
    // MakeQuestion. Option frames are not touched here, as they took PicFrame when they were made.
    for (TReviewPlayButton* B : std::as_const(FButtons))
        B->SetSkin(&FSkin);
}

// Supplies what the layout code needs from the GUI: a text measure and the local path of a storage
// key. The measure holds its own copy of the family, so a later SetFontStr does not change an
// environment already handed out.
TReviewEnv TPaperReviewFrame::Env() const
{
    TReviewEnv E;
    // The same fallback as where the frames get their family. Both must agree, or texts would be
    // measured in one font and drawn in another.
    const QString Family = FFontStr.isEmpty() ? TeacherFontFamily() : FFontStr;
    // One metrics object per size: a long paper measures hundreds of texts.
    auto Metrics = std::make_shared<std::map<int, QFontMetrics>>();
    E.Measure = [Family, Metrics](const QString& Text, int Width, int FontPx) {
        // Looked up with find and not with operator[], since QFontMetrics has no default
        // constructor.
        auto It = Metrics->find(FontPx);
        if (It == Metrics->end()) {
            QFont F(Family);
            F.setPixelSize(FontPx);
            It = Metrics->emplace(FontPx, QFontMetrics(F)).first;
        }
        // Wraps at the given width, at least 1 so that a zero or negative width still makes a
        // usable rectangle. The height is practically unlimited, and half of INT_MAX keeps the
        // rectangle's edge sums from overflowing.
        const QRect R =
            It->second.boundingRect(QRect(0, 0, std::max(1, Width), INT_MAX / 2), Qt::TextWordWrap | Qt::AlignLeft, Text);
        // Two pixels of slack: a text measured 38 high is given 40.
        return R.height() + 2;
    };
    E.LocalFile = [](const QString& Key) { return GetLocalFile(Key); };
    return E;
}

// Blocks closing until Finish, because the message box below can run an event loop in which the
// close button could be pressed.
void TPaperReviewFrame::CreatePaperParts(const QString& Text)
{
    FCanClose = false;
    FPaperType = 0;
    FParseFinish = true;
    picfile.clear();
    const TReviewBuild B = BuildSpokenPreview(Text, Env());
    // Must come before Materialize, which reads the pictures out of FPaperLocalFile. Without a
    // paper in the reply the earlier values stay.
    if (B.PaperSet) {
        FPaperID = B.PaperID;
        FPaperFile = B.PaperFile;
        FPaperFileMD5 = B.PaperFileMD5;
        FPaperLocalFile = B.PaperLocalFile;
    }
    FParseFinish = B.ParseFinish;
    if (B.TitleSet)
        PaperTitle->setText(B.Title);
    for (const QString& M : B.Messages)
        ShowMessage(M);
    Materialize(B.Parts, false, 0);
    Finish();
}

void TPaperReviewFrame::CreateHearPaperParts(const QString& Text)
{
    FCanClose = false;
    FPaperType = -1;
    picfile.clear();
    const TReviewBuild B = BuildHearPreview(Text, Env());
    if (B.TitleSet)
        PaperTitle->setText(B.Title);
    // The builder counts its pictures from 0, while the list may already hold some. With 3 entries
    // present Base is 3, and the builder's picture 1 becomes entry 4.
    const int Base = int(HearPaperPics.size());
    for (const THearPicture& H : B.HearPics)
        HearPaperPics.append({nullptr, H.Pic, H.LocalFile});
    Materialize(B.Parts, true, Base);
    Finish();
}

void TPaperReviewFrame::Finish()
{
    // Set before the callback, so a receiver that closes the preview at once is not refused.
    FCanClose = true;
    if (FShowFinish)
        FShowFinish(this);
}

void TPaperReviewFrame::ShowMessage(const QString& Text)
{
    if (FMyCustomMsg)
        FMyCustomMsg->ShowMessage(Text);
    else
        QMessageBox::information(this, QString(), Text);
}

void TPaperReviewFrame::Materialize(const QList<TReviewPart>& Parts, bool Listening, int PicBase)
{
    // Made hidden and shown at once: a long paper lays itself out one time.
    FContent->setUpdatesEnabled(false);
    // Starts from the present height, so the sheet can grow but never shrink here.
    int Bottom = DesignRect(FContent).height();
    for (const TReviewPart& P : Parts) {
        MakePart(P, FContent, false, Listening, PicBase);
        // QRect::bottom() is the last row inside the rectangle: a part at y 500 with height 300
        // gives 799, and the 1 makes it 800.
        Bottom = std::max(Bottom, P.Rect.bottom() + 1);
    }
    SetDesignRect(FContent, {0, 0, 1024 - 12, Bottom});
    FContent->setUpdatesEnabled(true);
}

// Makes one part with everything inside it. Members go through the same method with Child set, so
// they land in FChildPartLists however deep they are, and their coordinates are relative to the
// parent's content box.
TPaperReviewPartFrame* TPaperReviewFrame::MakePart(const TReviewPart& P, QWidget* Parent, bool Child, bool Listening,
                                                  int PicBase)
{
    auto* F = new TPaperReviewPartFrame(Parent);
    QList<TPaperReviewPartFrame*>& List = Child ? FChildPartLists : FPartLists;
    List.append(F);
    // The frame is already in its list, so the size less 1 is its own index and the names count
    // from 0.
    F->setObjectName((Child ? QStringLiteral("ChildTitle") : QStringLiteral("PaperPart")) + QString::number(List.size() - 1));
    F->SetSkin(&FSkin);
    F->Apply(P);
    const TPlayGroup Group = Child ? TPlayGroup::Children : TPlayGroup::Parts;
    for (const TVoiceButton Which : {TVoiceButton::Question, TVoiceButton::Descript, TVoiceButton::Prompt, TVoiceButton::SecondDescript}) {
        TReviewPlayButton* B = F->Button(Which);
        // Silent buttons take a slot too. Add and append must stay paired, because SyncButtons
        // uses one index for both FPlay and FButtons.
        B->Slot = FPlay.Add(Group, B->Style() != TPlayStyle::NoPlay);
        FButtons.append(B);
    }
    // The mode is captured for each frame, so a later press still picks the callback that belongs
    // to the kind of paper it came from.
    F->SetPlayClick([this, Listening](TPaperReviewPartFrame* Part) { PlayClick(Part, Listening); });
    if (P.PictureShown) {
        if (Listening) {
            // A negative HearPic or one past the list leaves the image unlinked. With PicBase 3
            // and HearPic 1, this image becomes that of entry 4.
            if (P.HearPic >= 0 && PicBase + P.HearPic < HearPaperPics.size())
                HearPaperPics[PicBase + P.HearPic].Img = F->MainPic;
        } else {
            // picfile holds one picture at a time, so LoadPicture has to follow before the next
            // entry is read.
            ShowPackagePic(P.Picture);
            LoadPicture(F->MainPic);
        }
    }
    const QString Family = FFontStr.isEmpty() ? TeacherFontFamily() : FFontStr;
    F->SetButtonStr(Family);
    F->SetfontStr(Family);
    for (const TReviewOption& O : P.Options)
        MakeOption(O, F->ContentVertScrollBox, Listening, PicBase);
    for (const TReviewPart& M : P.Members)
        MakePart(M, F->ContentVertScrollBox, true, Listening, PicBase);
    for (const TReviewQuestion& Q : P.Questions)
        MakeQuestion(Q, F->ContentVertScrollBox, Listening, PicBase);
    F->show();
    return F;
}

void TPaperReviewFrame::MakeOption(const TReviewOption& O, QWidget* Parent, bool Listening, int PicBase)
{
    auto* B = new TPicButtonFrame(Parent);
    FHAPicButtons.append(B);
    // Named after the append without taking off 1, so option names count from 1, unlike those of
    // parts and questions.
    B->setObjectName(QStringLiteral("picbutton") + QString::number(FHAPicButtons.size()));
    B->SetFramePicture(FSkin.PicFrame);
    B->Apply(O);
    B->SetPicClick({});
    B->SetButtonStr(FFontStr.isEmpty() ? TeacherFontFamily() : FFontStr);
    // An option without a picture name is neither read nor linked, whatever its HearPic says.
    if (!O.Picture.isEmpty()) {
        if (Listening) {
            if (O.HearPic >= 0 && PicBase + O.HearPic < HearPaperPics.size())
                HearPaperPics[PicBase + O.HearPic].Img = B->MainPic;
        } else {
            ShowPackagePic(O.Picture);
            LoadPicture(B->MainPic);
        }
    }
    B->show();
}

void TPaperReviewFrame::MakeQuestion(const TReviewQuestion& Q, QWidget* Parent, bool Listening, int PicBase)
{
    auto* F = new TPaperReviewPartQuestionFrame(Parent);
    FQuestion.append(F);
    F->setObjectName(QStringLiteral("Questions") + QString::number(FQuestion.size() - 1));
    F->SetSkin(&FSkin);
    F->Apply(Q);
    // One slot per question, in its own group; as in MakePart, the append must follow directly to
    // keep slot and index equal.
    F->PlayButton->Slot = FPlay.Add(TPlayGroup::Questions, Q.Play.HasAudio());
    FButtons.append(F->PlayButton);
    F->SetPlayClick([this, Listening](TPaperReviewPartQuestionFrame* Question) { QPlayClick(Question, Listening); });
    // Without this the frame's hint stays null and its event filter shows no bubble.
    if (Q.AnswerHint)
        F->SetMyHint(FMyHint);
    // Children of the answer layout, so their rectangles are relative to it and they move with it.
    for (const TReviewOption& O : Q.Options)
        MakeOption(O, F->AnswerLayout, Listening, PicBase);
    if (Q.PictureShown) {
        if (Listening) {
            if (Q.HearPic >= 0 && PicBase + Q.HearPic < HearPaperPics.size())
                HearPaperPics[PicBase + Q.HearPic].Img = F->MainPic;
        } else {
            ShowPackagePic(Q.Picture);
            LoadPicture(F->MainPic);
        }
    }
    const QString Family = FFontStr.isEmpty() ? TeacherFontFamily() : FFontStr;
    F->SetButtonStr(Family);
    F->SetFontStr(Family);
    F->show();
}

void TPaperReviewFrame::ShowPackagePic(const QString& Name)
{
    // Emptied first, so a picture that cannot be read shows nothing rather than the one
    // read before it.
    picfile = PackageEntry(FReader, FPaperLocalFile, Name);
}

void TPaperReviewFrame::LoadPicture(TRectangle* Img)
{
    Img->SetFillBitmap(Picture(picfile));
}

// An index outside the list gives an empty record instead of failing.
THearPicture TPaperReviewFrame::HearPic(int Index) const
{
    if (Index < 0 || Index >= HearPaperPics.size())
        return {};
    return {HearPaperPics[Index].Pic, HearPaperPics[Index].LocalFile};
}

// Img is a QPointer and becomes null when its image is destroyed, so a download that ends late is
// dropped. Entries that no control was linked to are skipped in the same way.
void TPaperReviewFrame::LoadHearPic(int Index, const QString& File)
{
    if (Index < 0 || Index >= HearPaperPics.size() || !HearPaperPics[Index].Img)
        return;
    // Keys that share a file name share a local file: each image keeps what it loaded.
    QPixmap P;
    P.load(File);
    HearPaperPics[Index].Img->SetFillBitmap(P);
}

// ---- playback ------------------------------------------------------------------------

void TPaperReviewFrame::SyncButtons()
{
    // The index serves as the slot. FPlay holds the state and the widgets only mirror it, so each
    // change to FPlay needs this call to become visible.
    for (int i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->SetStyle(FPlay.Style(i));
        FButtons[i]->setVisible(FPlay.Visible(i));
    }
}

void TPaperReviewFrame::ShowAllPlayButton(bool Visible)
{
    FPlay.ShowAll(Visible);
    SyncButtons();
}

void TPaperReviewFrame::AutoStop()
{
    // A negative result leaves the buttons as they are.
    if (FPlay.AutoStop() >= 0)
        SyncButtons();
}

void TPaperReviewFrame::PlayClick(TPaperReviewPartFrame* Part, bool Listening)
{
    // The part recorded its button and file just before raising the callback, so both belong to
    // this press.
    Pressed(Part->Button(Part->VoiceButton())->Slot, Part->VoiceFile(), Listening);
}

void TPaperReviewFrame::QPlayClick(TPaperReviewPartQuestionFrame* Question, bool Listening)
{
    Pressed(Question->PlayButton->Slot, Question->VoiceFile(), Listening);
}

void TPaperReviewFrame::Pressed(int Slot, const QString& Voice, bool Listening)
{
    const TPlayButtons::TAction A = FPlay.Press(Slot);
    // Comes before the callbacks, so the new look is in place when audio starts or stops. If a
    // callback changes the state itself, for instance through AutoStop, its own update is the last
    // one and is not overwritten.
    SyncButtons();
    if (A.Kind == TPlayButtons::TAction::Play) {
        // Spoken and listening papers have separate play callbacks, while stopping uses one for
        // both.
        const TTextEvent& Play = Listening ? FPlayHearFile : FPlayFile;
        if (Play)
            Play(Voice);
    } else if (A.Kind == TPlayButtons::TAction::Stop && FStopPlay) {
        FStopPlay(this);
    }
}

// ---- closing and scrolling -----------------------------------------------------------

void TPaperReviewFrame::CloseButtonClick()
{
    if (!FCanClose)
        return;
    if (FCloseClick)
        FCloseClick(CloseButton);
}

bool TPaperReviewFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // Raised before the area scrolls, and only by the wheel: dragging the scroll bar does not come
    // through here. The event is passed on, so scrolling works as usual.
    if (Watched == VertScrollBox1->viewport() && Event->type() == QEvent::Wheel && FScrolling)
        FScrolling(this);
    return QWidget::eventFilter(Watched, Event);
}
