/*
 * Builds the homework comment window and the rows, bubbles and day labels that its owner places in
 * the two scrolled lists. Sound, sending and deleting are left to the owner: a click that changes
 * the look does so first, then calls the std::function set for it, and an unset one is skipped. A
 * recording runs from StartRecordingArea through one RecTimerTimer call a second to a confirm, a
 * cancel or the limit, and each of these ends in ResetRecordingArea. FRecording holds the count,
 * while FInputsShown and FTextSendRested decide which buttons come back afterwards.
 */
#include "ReviewUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// The selectors match object names, so they must stay equal to the names given in the TReviewFrame
// constructor; a renamed control loses its look without any error.
const char* const WindowStyle = R"(
#ReviewCard { background: #FFFFFF; border-radius: 8px; }
#Caption { color: #FF8A12; background: transparent; }
#ObjectCaption, #Label1 { color: #555555; background: transparent; }
#FastSearch { border: 1px solid #E0C9A6; border-radius: 4px; padding-left: 6px; background: #FFFFFF; }
#FastSearch:disabled { background: #F3F3F3; }
#MembersListScroll, #ReviewContentScroll { border: 1px solid #F0E2CC; border-radius: 4px; background: transparent; }
#MembersContent { background: #FFFDF8; }
#ReviewContent { background: transparent; }
#Content { border: 1px solid #E0C9A6; border-radius: 4px; background: #FFFFFF; color: #333333; }
#ContentNote { color: #AAAAAA; background: transparent; }
#ConfirmContent, #ConfirmVoice { color: #FFFFFF; background: #FFA417; border: none; border-radius: 4px; }
#ConfirmContent:hover, #ConfirmVoice:hover { background: #FF8A12; }
#CancelVoice { color: #FF8A12; background: #FFFFFF; border: 1px solid #FFA417; border-radius: 4px; }
#RecButton { border: none; background: transparent; }
#RecordingRect { background: #FFF6E8; border-radius: 6px; }
#RecSeconds { color: #7A4B00; background: transparent; }
#RecProgress { border: none; background: #F1E0C4; border-radius: 5px; }
#RecProgress::chunk { background: #FFA417; border-radius: 5px; }
#CancelButton { color: #999999; background: transparent; border: none; }
#CancelButton:hover { color: #FF6B00; }
)";

// The card over the module, and what is placed in it.
const QRect Card(62, 23, 900, 580);

// Sets the ink through the palette, in both the label and the button role, so one helper serves
// either kind of widget.
void SetTextColor(QWidget* W, const QColor& C)
{
    QPalette P = W->palette();
    P.setColor(QPalette::WindowText, C);
    P.setColor(QPalette::ButtonText, C);
    W->setPalette(P);
}

// Returns the scroll area and hands its inner widget back through Content. That widget starts with
// height 0, so nothing placed in it shows until SetMembersHeight or SetContentHeight gives it one.
QScrollArea* MakeScroll(const QString& Name, QWidget* Parent, const QRect& Rect, QWidget** Content,
                        const QString& ContentName, int ContentWidth)
{
    auto* Scroll = new QScrollArea(Parent);
    Scroll->setObjectName(Name);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setAttribute(Qt::WA_StyledBackground);
    Scroll->viewport()->setAutoFillBackground(false);
    SetDesignRect(Scroll, Rect);
    *Content = new QWidget;
    (*Content)->setObjectName(ContentName);
    (*Content)->setAttribute(Qt::WA_StyledBackground);
    // The scroll area takes ownership of the content here, so the widget made without a parent
    // above is deleted along with it.
    Scroll->setWidget(*Content);
    SetDesignRect(*Content, {0, 0, ContentWidth, 0});
    return Scroll;
}

// A small plate button that paints itself (no style sheet per item: lists may be long).
QPushButton* ItemButton(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect, const QColor& Rest,
                        const QColor& Ink)
{
    auto* B = new TPaintedButton(Parent);
    B->setObjectName(Name);
    B->setText(Text);
    B->setCursor(Qt::PointingHandCursor);
    B->setFocusPolicy(Qt::NoFocus);
    // A visible resting colour gets a second colour 10 percent lighter. A fully transparent one
    // gets a fixed pale orange instead, because lightening keeps the alpha at 0 and nothing would
    // show.
    B->SetColors(Rest, Rest.isValid() && Rest.alpha() ? Rest.lighter(110) : QColor(0xFF, 0xE6, 0xC2), Qt::lightGray, Ink);
    SetDesign(B, Rect, 12);
    return B;
}

QPixmap DrawnDelete()
{
    // A small bin, drawn once; the skin has no picture for it.
    QPixmap P(36, 36);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn on it.
    P.fill(Qt::transparent);
    QPainter G(&P);
    G.setRenderHint(QPainter::Antialiasing);
    G.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 2.4));
    // The lid is the line at y 11, the next three strokes are its handle, then come the body and
    // its two ribs.
    G.drawLine(QPointF(9, 11), QPointF(27, 11));
    G.drawLine(QPointF(15, 11), QPointF(16, 7));
    G.drawLine(QPointF(16, 7), QPointF(20, 7));
    G.drawLine(QPointF(20, 7), QPointF(21, 11));
    G.drawRoundedRect(QRectF(11.5, 13, 13, 16), 2, 2);
    G.drawLine(QPointF(16, 17), QPointF(16, 25));
    G.drawLine(QPointF(20, 17), QPointF(20, 25));
    return P;
}

} // namespace

// ---- a member row ----------------------------------------------------------------------------

TReviewStudentItemFrame::TReviewStudentItemFrame(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_Hover);
    // Restyle changes only the Window colour of the palette; without this fill the row would not
    // show it.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    StudentName = MakeLabel(QStringLiteral("StudentName"), QString(), this, {12, 0, 170, 30}, 11);
    StudentName->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    SetFamily(StudentName, TeacherFontFamily());
    // The voice mark: a small speaker; the text mark: a small speech plate.
    PlayButton = MakeLabel(QStringLiteral("PlayButton"), QStringLiteral("🔊"), this, {200, 5, 22, 20}, 11);
    PlayButton->setText(QString());
    PlayButton->setAutoFillBackground(false);
    PlayButton->hide();
    ReviewTextRect = MakePanel(QStringLiteral("ReviewTextRect"), this, {228, 9, 20, 13});
    ReviewTextRect->hide();
    // Both marks paint themselves in orange (no skin picture is asked for).
    auto Paint = [](QWidget* W, bool Voice) {
        // Twice the voice mark's 22 by 20, so the drawing is scaled down to the label rather than
        // up.
        QPixmap P(44, 40);
        P.fill(Qt::transparent);
        QPainter G(&P);
        G.setRenderHint(QPainter::Antialiasing);
        G.setPen(Qt::NoPen);
        G.setBrush(QColor(0xFF, 0xA4, 0x17));
        if (Voice) {
            G.drawRect(QRectF(6, 14, 8, 12));
            QPolygonF Cone{{14, 14}, {24, 6}, {24, 34}, {14, 26}};
            G.drawPolygon(Cone);
            G.setBrush(Qt::NoBrush);
            G.setPen(QPen(QColor(0xFF, 0xA4, 0x17), 3, Qt::SolidLine, Qt::RoundCap));
            // Arc angles are in sixteenths of a degree: starting at -60 and spanning 120 ends at
            // +60, which leaves both waves open towards the cone on the left.
            G.drawArc(QRectF(20, 10, 12, 20), -60 * 16, 120 * 16);
            G.drawArc(QRectF(20, 4, 20, 32), -60 * 16, 120 * 16);
        } else {
            G.drawRoundedRect(QRectF(2, 4, 40, 26), 6, 6);
            // The tail of the speech plate; the loop below puts the three white dots at x 12, 22
            // and 32.
            G.drawPolygon(QPolygonF{{10, 29}, {20, 29}, {8, 38}});
            G.setBrush(Qt::white);
            for (int i = 0; i < 3; ++i)
                G.drawEllipse(QPointF(12 + i * 10, 17), 3, 3);
        }
        // PlayButton is a label and takes the pixmap itself. The text mark's panel is not one, so
        // a child label is made to carry the picture, and it shows and hides with the panel.
        auto* L = qobject_cast<QLabel*>(W);
        if (!L) {
            L = new QLabel(W);
            L->setObjectName(QStringLiteral("TextMark"));
            L->setGeometry(W->rect());
            SetDesignRect(L, {0, 0, 20, 13});
        }
        L->setScaledContents(true);
        L->setPixmap(P);
    };
    Paint(PlayButton, true);
    Paint(ReviewTextRect, false);
    // Gives the row its resting colours now, before any hover or selection has happened.
    Restyle();
}

// Changes the name and the id alone; the selection and the marks stay, so a row reused for another
// student needs SetSelected and SetMarks too.
void TReviewStudentItemFrame::SetStudent(const QString& Name, qint64 Id)
{
    StudentName->setText(Name);
    FStudentID = Id;
    setProperty("StudentID", Id); // as tests read it
}

void TReviewStudentItemFrame::SetSelected(bool Selected)
{
    FSelected = Selected;
    Restyle();
}

void TReviewStudentItemFrame::SetMarks(const TReviewMarks& Marks)
{
    PlayButton->setVisible(Marks.Voice);
    ReviewTextRect->setVisible(Marks.Text);
}

TReviewMarks TReviewStudentItemFrame::Marks() const
{
    TReviewMarks M;
    // isHidden reads the mark's own flag. isVisible would also be false whenever the row or the
    // list around it is not on screen, and the marks would then read as absent.
    M.Voice = !PlayButton->isHidden();
    M.Text = !ReviewTextRect->isHidden();
    return M;
}

void TReviewStudentItemFrame::SetFontSize(int Px)
{
    SetDesignFont(StudentName, Px);
}

void TReviewStudentItemFrame::Restyle()
{
    QPalette P = palette();
    // Selection wins over hover, so a selected row keeps its colour while the pointer passes over
    // it.
    P.setColor(QPalette::Window, FSelected ? QColor(0xFF, 0xE2, 0xB8) : FHover ? QColor(0xFF, 0xF3, 0xE0) : QColor(0xFF, 0xFD, 0xF8));
    setPalette(P);
    SetTextColor(StudentName, FSelected ? QColor(0xC2, 0x5E, 0x00) : QColor(0x33, 0x33, 0x33));
}

// The click counts on release and only inside the row, so a teacher who presses and drags off it
// selects nothing.
void TReviewStudentItemFrame::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) && FClick)
        FClick(this);
}

void TReviewStudentItemFrame::enterEvent(QEnterEvent*)
{
    // The flag is set before Restyle, which reads it to choose the colour.
    FHover = true;
    Restyle();
}

void TReviewStudentItemFrame::leaveEvent(QEvent*)
{
    FHover = false;
    Restyle();
}

// ---- the bubbles' delete buttons -------------------------------------------------------------

TReviewItemBase::TReviewItemBase(QWidget* Parent) : QWidget(Parent)
{
    auto* Del = new TPaintedButton(this);
    Del->setObjectName(QStringLiteral("DelButton"));
    Del->setCursor(Qt::PointingHandCursor);
    Del->setFocusPolicy(Qt::NoFocus);
    Del->SetColors(Qt::transparent, QColor(0xF2, 0xF2, 0xF2), Qt::transparent, Qt::gray);
    const QPixmap Bin = DrawnDelete();
    Del->SetPictures(Bin, Bin);
    SetDesignRect(Del, {0, 0, 22, 22});
    DelButton = Del;
    DeleteButton = ItemButton(QStringLiteral("DeleteButton"), QStringLiteral("撤销"), this, {0, 0, 52, 24},
                              QColor(0xFF, 0x6B, 0x00), Qt::white);
    DeleteButton->hide();
    // A hidden "撤销" is shown and a shown one hidden. This happens before FDeleteClick runs, so the
    // handler reads the new state from DeleteShown, for example to close the "撤销" of other
    // bubbles.
    connect(DelButton, &QPushButton::clicked, this, [this] {
        ShowDelete(DeleteButton->isHidden());
        if (FDeleteClick)
            FDeleteClick(this);
    });
    // "撤销" goes away before the confirm event, so a bubble that stays in the list after it is back
    // in its resting look.
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        DeleteButton->hide();
        if (FDeleteConfirm)
            FDeleteConfirm(this);
    });
}

void TReviewItemBase::ShowDelete(bool Shown)
{
    DeleteButton->setVisible(Shown);
}

// Reads the button's own flag, so the answer holds even while the bubble or the window is not on
// screen.
bool TReviewItemBase::DeleteShown() const
{
    return !DeleteButton->isHidden();
}

// Centres both buttons on the bubble's height. For a bubble 400 wide and 40 high, DelButton lands
// at (408, 9) and "撤销" at (436, 8), ending at 488 and so inside the list's 530.
void TReviewItemBase::PlaceButtons(int BubbleRight, int Height)
{
    SetDesignRect(DelButton, {BubbleRight + 8, (Height - 22) / 2, 22, 22});
    SetDesignRect(DeleteButton, {BubbleRight + 36, (Height - 24) / 2, 52, 24});
}

// ---- a text bubble ---------------------------------------------------------------------------

namespace {
// The room between the bubble's edge and its text. HeightFor and the label's rectangle must both
// use TextPadX, or the text would wrap at another width than the one measured.
constexpr int TextPadX = 12, TextPadY = 9;
// The font used for measuring. It has to match the family and size given to ReviewText, otherwise
// the measured height and the drawn lines drift apart.
QFont TextFont(int Px)
{
    QFont F(TeacherFontFamily());
    F.setPixelSize(Px);
    return F;
}
} // namespace

TReviewTextItemFrame::TReviewTextItemFrame(QWidget* Parent) : TReviewItemBase(Parent)
{
    Bubble = MakePanel(QStringLiteral("Bubble"), this, {0, 0, BubbleWidth, MinHeight});
    Bubble->setAutoFillBackground(true);
    QPalette P = Bubble->palette();
    P.setColor(QPalette::Window, QColor(0xFF, 0xF1, 0xDB));
    Bubble->setPalette(P);
    ReviewText = MakeLabel(QStringLiteral("ReviewText"), QString(), Bubble,
                           {TextPadX, 0, BubbleWidth - 2 * TextPadX, MinHeight}, 12);
    ReviewText->setWordWrap(true);
    // A label left to guess would treat a comment with tags in it as rich text; this shows such
    // characters as typed.
    ReviewText->setTextFormat(Qt::PlainText);
    ReviewText->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    SetTextColor(ReviewText, QColor(0x33, 0x33, 0x33));
    SetFamily(ReviewText, TeacherFontFamily());
    PlaceButtons(BubbleWidth, MinHeight);
}

// Wraps the text at 400 - 24 = 376 and adds 9 above and below; the 100000 is just a height that
// does not limit the result. Wrapped text 54 high gives 72, while 18 gives 36 and is raised to 40.
// Being static, it can be asked before an item exists.
int TReviewTextItemFrame::HeightFor(const QString& Text, int FontPx)
{
    const QFontMetrics M(TextFont(FontPx));
    const QRect R = M.boundingRect(QRect(0, 0, BubbleWidth - 2 * TextPadX, 100000), Qt::TextWordWrap, Text);
    return std::max(MinHeight, R.height() + 2 * TextPadY);
}

// Fits the bubble, the label and the buttons to the text but leaves the item's own size alone;
// whoever places the item gives it the same HeightFor value.
void TReviewTextItemFrame::SetText(const QString& Text, int FontPx)
{
    ReviewText->setText(Text);
    SetDesignFont(ReviewText, FontPx);
    const int H = HeightFor(Text, FontPx);
    // A text taller than the bubble's least height grows it and stays centred in it.
    SetDesignRect(Bubble, {0, 0, BubbleWidth, H});
    SetDesignRect(ReviewText, {TextPadX, 0, BubbleWidth - 2 * TextPadX, H});
    PlaceButtons(BubbleWidth, H);
}

QString TReviewTextItemFrame::Text() const
{
    return ReviewText->text();
}

// ---- a voice bubble --------------------------------------------------------------------------

TReviewVoiceItemFrame::TReviewVoiceItemFrame(QWidget* Parent) : TReviewItemBase(Parent)
{
    // Kept in a QWidget pointer but created as a label, which the static_cast here and in SetSkin
    // relies on. It is created before the play button and the length, its siblings, so those two
    // lie on top of it.
    Bubble = new QLabel(this);
    Bubble->setObjectName(QStringLiteral("Bubble"));
    static_cast<QLabel*>(Bubble)->setScaledContents(true);
    SetDesignRect(Bubble, {0, 0, BaseWidth, Height});
    auto* Play = new TPaintedButton(this);
    Play->setObjectName(QStringLiteral("PlayButton"));
    Play->setCursor(Qt::PointingHandCursor);
    Play->setFocusPolicy(Qt::NoFocus);
    Play->SetColors(Qt::transparent, Qt::transparent, Qt::transparent, Qt::white);
    SetDesignRect(Play, {10, 6, 28, 28});
    PlayButton = Play;
    VoiceLength = MakeLabel(QStringLiteral("VoiceLength"), QString(), this, {44, 0, 40, Height}, 12);
    VoiceLength->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    SetTextColor(VoiceLength, QColor(0x7A, 0x4B, 0x00));
    SetFamily(VoiceLength, TeacherFontFamily());
    FAnimation = new QTimer(this);
    FAnimation->setInterval(300);
    // The counter just grows; ShowFrame brings it back into the range of the frames there are.
    connect(FAnimation, &QTimer::timeout, this, [this] {
        ++FFrame;
        ShowFrame();
    });
    // The look is switched before the event, so the handler can ask Playing() whether this click
    // meant start or stop.
    connect(PlayButton, &QPushButton::clicked, this, [this] {
        SetPlaying(!FPlaying);
        if (FPlayClick)
            FPlayClick(this);
    });
    PlaceButtons(BaseWidth, Height);
}

void TReviewVoiceItemFrame::SetVoice(const QString& Key, int Seconds, int Growth, int FontPx)
{
    FReviewVoice = Key;
    VoiceLength->setText(ReviewLengthText(Seconds));
    SetDesignFont(VoiceLength, FontPx);
    // A negative growth counts as 0. With a growth of 60 the bubble is 150 wide and the length
    // label 100, from 44 to 144, which leaves 6 at the right; with none, 90 - 50 gives just the
    // least width of 40.
    const int W = BaseWidth + std::max(0, Growth);
    SetDesignRect(Bubble, {0, 0, W, Height});
    SetDesignRect(VoiceLength, {44, 0, std::max(40, W - 50), Height});
    PlaceButtons(W, Height);
}

// The parameter Bubble hides the member of the same name, hence the this-> in front of the widget.
void TReviewVoiceItemFrame::SetSkin(const QPixmap& Play, const QPixmap& Playing, const QPixmap& Bubble)
{
    FPlay = Play;
    FPlayingFrames = Playing;
    FBubble = Bubble;
    static_cast<QLabel*>(this->Bubble)->setPixmap(Bubble);
    // Without a picture the label fills itself with a plain orange, so the voice comment still
    // reads as a bubble.
    if (Bubble.isNull()) {
        this->Bubble->setAutoFillBackground(true);
        QPalette P = this->Bubble->palette();
        P.setColor(QPalette::Window, QColor(0xFF, 0xC2, 0x66));
        this->Bubble->setPalette(P);
    }
    // Redraws at once, so a skin set during playing takes effect without waiting for the next
    // timer tick.
    ShowFrame();
}

void TReviewVoiceItemFrame::SetPlaying(bool Playing)
{
    FPlaying = Playing;
    setProperty("Playing", Playing); // the state as tests read it
    // Each call starts again from the first frame, also when the bubble was playing already.
    FFrame = 0;
    if (Playing)
        FAnimation->start();
    else
        FAnimation->stop();
    ShowFrame();
}

void TReviewVoiceItemFrame::ShowFrame()
{
    auto* Play = static_cast<TPaintedButton*>(PlayButton);
    QPixmap P = FPlay;
    if (FPlaying && !FPlayingFrames.isNull()) {
        // Frames are square, so the strip's height is the frame's side. A strip of 84 by 28 has 3
        // frames, and FFrame 4 gives 4 % 3 = 1, the piece starting at x 28. The two max calls keep
        // both divisors at 1 or more, even for a strip narrower than it is high.
        const int Side = FPlayingFrames.height();
        const int Frames = std::max(1, FPlayingFrames.width() / std::max(1, Side));
        P = FPlayingFrames.copy((FFrame % Frames) * Side, 0, Side, Side);
    }
    Play->SetPictures(P, P);
    // The character stands in where there is no picture; with one, the text is emptied so the two
    // do not overlap.
    Play->setText(P.isNull() ? (FPlaying ? QStringLiteral("■") : QStringLiteral("▶")) : QString());
    Play->update();
}

// ---- a day -----------------------------------------------------------------------------------

TReviewTimeLabelItemFrame::TReviewTimeLabelItemFrame(QWidget* Parent) : QWidget(Parent)
{
    // As wide as the list's content less 20, that is 510, so the centred day stands in the middle
    // of the list and not over the bubbles alone.
    ReviewTime = MakeLabel(QStringLiteral("ReviewTime"), QString(), this, {0, 0, TReviewFrame::ContentWidth - 20, Height}, 12);
    ReviewTime->setAlignment(Qt::AlignCenter);
    SetTextColor(ReviewTime, QColor(0x99, 0x99, 0x99));
    SetFamily(ReviewTime, TeacherFontFamily());
}

void TReviewTimeLabelItemFrame::SetDay(const QString& Text, int FontPx)
{
    ReviewTime->setText(Text);
    SetDesignFont(ReviewTime, FontPx);
}

QString TReviewTimeLabelItemFrame::Day() const
{
    return ReviewTime->text();
}

// ---- the window ------------------------------------------------------------------------------

TReviewFrame::TReviewFrame(QWidget* Parent) : QWidget(Parent)
{
    // A subclass of QWidget draws a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // A module window, outside the teacher frame: it takes the controls' look itself.
    setStyleSheet(QLatin1String(WindowStyle) + ChoiceStyle());
    // Clear around the card: the host's cover darkens the module under the window.
    Background = MakePanel(QStringLiteral("ReviewBackground"), this, {0, 0, DesignSize().width(), DesignSize().height()});
    // The card sits in the middle of the design area: 62 + 900 + 62 = 1024 and 23 + 580 + 23 =
    // 626. Controls created with C as parent are placed relative to the card's corner.
    QWidget* C = MakePanel(QStringLiteral("ReviewCard"), Background, Card);
    C->setAttribute(Qt::WA_StyledBackground);

    Caption = MakeLabel(QStringLiteral("Caption"), QStringLiteral("点评"), C, {24, 12, 200, 32}, 20);
    CancelButton = MakeButton(QStringLiteral("CancelButton"), QStringLiteral("×"), C, {856, 10, 32, 32}, 26);

    ObjectCaption = MakeLabel(QStringLiteral("ObjectCaption"), QStringLiteral("点评对象"), C, {24, 56, 80, 24}, 14);
    Label1 = MakeLabel(QStringLiteral("Label1"), QString(), C, {108, 56, 196, 24}, 14);
    // The two radio buttons share the parent C, which makes Qt treat them as one exclusive group.
    // Neither is checked here, so the window opens without a chosen mode.
    ClassReviewCheck = new QRadioButton(QStringLiteral("班级点评"), C);
    ClassReviewCheck->setObjectName(QStringLiteral("ClassReviewCheck"));
    SetDesign(ClassReviewCheck, {24, 88, 130, 26}, 14);
    StudentsReviewCheck = new QRadioButton(QStringLiteral("个人点评"), C);
    StudentsReviewCheck->setObjectName(QStringLiteral("StudentsReviewCheck"));
    SetDesign(StudentsReviewCheck, {164, 88, 130, 26}, 14);
    FastSearch = MakeEdit(QStringLiteral("FastSearch"), C, {24, 124, 270, 28}, 12);
    FastSearch->setPlaceholderText(QStringLiteral("输入学生姓名"));
    // The search starts disabled and the member list hidden; no method of the window changes that,
    // so the owner does it through the public pointers.
    FastSearch->setEnabled(false);
    // The content is 270 wide in an area of 282, which leaves 12 for the vertical scroll bar; the
    // horizontal one is off.
    MembersListScroll = MakeScroll(QStringLiteral("MembersListScroll"), C, {24, 160, 282, 400}, &FMembersContent,
                                   QStringLiteral("MembersContent"), 270);
    MembersListScroll->hide();

    // The comments on their paper, then the inputs.
    ReviewBack = MakePicture(QStringLiteral("ReviewBack"), C, {324, 56, 552, 340});
    ReviewContentScroll = MakeScroll(QStringLiteral("ReviewContentScroll"), C, {324, 56, 552, 340}, &FReviewContent,
                                     QStringLiteral("ReviewContent"), ContentWidth);
    Content = new QPlainTextEdit(C);
    Content->setObjectName(QStringLiteral("Content"));
    SetDesign(Content, {324, 408, 552, 100}, 13);
    ContentNote = MakeLabel(QStringLiteral("ContentNote"), QStringLiteral("最多输入150个字符"), C, {334, 414, 300, 22}, 12);
    // The hint lies over the text box, so clicks have to pass through it to put the cursor there.
    ContentNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConfirmContent = MakeButton(QStringLiteral("ConfirmContent"), QStringLiteral("发送"), C, {776, 522, 100, 36}, 15);
    ConfirmContent->hide();
    RecButton = MakeButton(QStringLiteral("RecButton"), QString(), C, {324, 518, 44, 44});
    RecButton->setToolTip(QStringLiteral("录音点评"));
    RecButton->hide();

    // Covers the microphone's place, which is why one is hidden while the other shows. It ends at
    // 764, 12 short of the text's "发送" at 776.
    RecordingRect = MakePanel(QStringLiteral("RecordingRect"), C, {324, 516, 440, 48});
    RecordingRect->setAttribute(Qt::WA_StyledBackground);
    VolumeGlyph = MakeLabel(QStringLiteral("VolumeGlyph"), QString(), RecordingRect, {10, 8, 32, 32}, 0);
    VolumeGlyph->setScaledContents(true);
    RecProgress = new QProgressBar(RecordingRect);
    RecProgress->setObjectName(QStringLiteral("RecProgress"));
    // One step of the bar is one tick, so the recording's progress can be set as the value
    // unchanged.
    RecProgress->setRange(0, TReviewRecording::MaxTicks);
    RecProgress->setTextVisible(false);
    SetDesignRect(RecProgress, {52, 19, 170, 10});
    RecSeconds = MakeLabel(QStringLiteral("RecSeconds"), QString(), RecordingRect, {228, 12, 50, 24}, 13);
    ConfirmVoice = MakeButton(QStringLiteral("ConfirmVoice"), QStringLiteral("发送"), RecordingRect, {282, 8, 70, 32}, 14);
    CancelVoice = MakeButton(QStringLiteral("CancelVoice"), QStringLiteral("取消"), RecordingRect, {360, 8, 70, 32}, 14);
    RecordingRect->hide();

    // Finds nested controls too, but only those that exist by now, so a control added to the card
    // must be created above this loop to get the font.
    for (QWidget* W : C->findChildren<QWidget*>())
        SetFamily(W, TeacherFontFamily());

    VoiceSending = MakeLabel(QStringLiteral("VoiceSending"), QStringLiteral("正在发送语音点评，请稍候……"), C, {324, 522, 440, 36}, 14);
    VoiceSending->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VoiceSending->setStyleSheet(QStringLiteral("color: #FF8A12;"));
    VoiceSending->hide();

    RecTimer = new QTimer(this);
    RecTimer->setObjectName(QStringLiteral("RecTimer"));
    RecTimer->setInterval(1000);
    connect(RecTimer, &QTimer::timeout, this, [this] { RecTimerTimer(); });

    // The length limit has two halves: this filter stops typed characters before they go in, and
    // ContentChanged below trims what arrives another way, such as a paste.
    Content->installEventFilter(this);
    connect(Content, &QPlainTextEdit::textChanged, this, [this] { ContentChanged(); });
    // A running recording is cancelled first, so the owner hears FVoiceCancel before FClose.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        CancelVoiceClick();
        if (FClose)
            FClose();
    });
    connect(ConfirmContent, &QPushButton::clicked, this, [this] {
        if (FTextSend)
            FTextSend();
    });
    // The recording starts when the microphone is let go.
    connect(RecButton, &QPushButton::released, this, [this] {
        // A release that arrives while the microphone is hidden must not start a recording over
        // the one already running.
        if (!RecButton->isVisible())
            return;
        // The area goes up before FRecord, so a handler whose device refuses can call
        // RecordingRefused at once and have it taken down. In the reverse order the area would
        // open after the refusal and count on.
        StartRecordingArea();
        if (FRecord)
            FRecord();
    });
    connect(CancelVoice, &QPushButton::clicked, this, [this] { CancelVoiceClick(); });
    connect(ConfirmVoice, &QPushButton::clicked, this, [this] {
        // The result is kept because the event has to come last: the handler then finds the area
        // already reset and may call ShowInputs or ShowVoiceSending without being overruled.
        const bool Was = FRecording.Confirm();
        ResetRecordingArea();
        if (Was && FVoiceSend)
            FVoiceSend();
    });
    // A change of choice makes both radio buttons emit toggled; reacting just to the one switched
    // on gives one mode event per change.
    connect(ClassReviewCheck, &QRadioButton::toggled, this, [this](bool On) {
        if (On && FClassMode)
            FClassMode();
    });
    connect(StudentsReviewCheck, &QRadioButton::toggled, this, [this](bool On) {
        if (On && FStudentMode)
            FStudentMode();
    });
    connect(FastSearch, &QLineEdit::returnPressed, this, [this] {
        if (FSearch)
            FSearch();
    });
}

void TReviewFrame::SetSkin(const TReviewPictures& Skin)
{
    FSkin = Skin;
    ReviewBack->SetFillBitmap(Skin.Background);
    if (!Skin.Microphone.isNull()) {
        RecButton->setIcon(QIcon(Skin.Microphone));
        RecButton->setIconSize(RecButton->size());
    } else
        RecButton->setText(QStringLiteral("🎤"));
    // Draws the current step again with the new pictures. FSkin must be stored before this, as
    // SetRecordingVol takes the glyph from it.
    SetRecordingVol(FVolumeStep);
}

// Reaches the widgets that exist at the call, rows and bubbles in the lists included; an item
// added later has the family its constructor set.
void TReviewFrame::SetFontStr(const QString& Family)
{
    for (QWidget* W : findChildren<QWidget*>())
        SetFamily(W, Family);
}

// Only type 2 is a study group; any other value gets the class wording.
void TReviewFrame::SetClassType(int ClassType)
{
    ClassReviewCheck->setText(ClassType == 2 ? QStringLiteral("小组点评") : QStringLiteral("班级点评"));
}

void TReviewFrame::SetClassName(const QString& Name)
{
    Label1->setText(Name);
}

void TReviewFrame::SetMembersHeight(int Height)
{
    // A negative height becomes 0, and the width repeats the 270 from the constructor.
    SetDesignRect(FMembersContent, {0, 0, 270, std::max(Height, 0)});
}

void TReviewFrame::SetContentHeight(int Height)
{
    SetDesignRect(FReviewContent, {0, 0, ContentWidth, std::max(Height, 0)});
    // The bar's maximum follows the content's height, so scrolling comes after the resize. Content
    // shorter than the view has a maximum of 0 and stays at the top.
    ReviewContentScroll->verticalScrollBar()->setValue(ReviewContentScroll->verticalScrollBar()->maximum());
}

void TReviewFrame::ShowInputs(bool Shown)
{
    // Remembered because ResetRecordingArea uses it later to decide whether the microphone may
    // return.
    FInputsShown = Shown;
    // This call settles the text's "发送" itself, so the note that a recording had hidden it no
    // longer applies.
    FTextSendRested = false;
    ConfirmContent->setVisible(Shown);
    if (!Shown) {
        RecButton->hide();
        return;
    }
    // While a recording's area is up the microphone stays hidden; ResetRecordingArea shows it
    // afterwards.
    RecButton->setVisible(!RecordingRect->isVisible());
}

void TReviewFrame::StartRecordingArea()
{
    // Comes first because ShowProgress below reads its count from FRecording.
    FRecording.Start();
    RecButton->hide();
    // While the recording's own "发送" shows, the text's "发送" beside it rests: two
    // buttons of one name would leave the teacher guessing which one sends what.
    FTextSendRested = !ConfirmContent->isHidden();
    // The flag above is read before this hide; afterwards it would be false each time and the
    // button would not return.
    ConfirmContent->hide();
    // Updated before the area is shown, so the previous recording's progress does not flash up.
    ShowProgress();
    RecordingRect->show();
    RecTimer->start();
}

// Puts the controls back without ending the recording or raising an event. Callers first bring
// FRecording to its end with Confirm, Cancel or a Tick that returns true, since ShowProgress shows
// whatever it then holds.
void TReviewFrame::ResetRecordingArea()
{
    RecTimer->stop();
    RecordingRect->hide();
    SetRecordingVol(0);
    ShowProgress();
    RecButton->setVisible(FInputsShown);
    // The text's "发送" is touched only if the recording had hidden it. If ShowInputs(false) came in
    // between, the flag is already cleared and the button stays hidden.
    if (FTextSendRested)
        ConfirmContent->setVisible(FInputsShown);
    FTextSendRested = false;
}

void TReviewFrame::RecordingRefused()
{
    // The device would not record: no bar counts up for a recording that is not made.
    FRecording.Cancel();
    // Cancel's result is dropped above, where CancelVoiceClick would use it to raise FVoiceCancel;
    // the owner already knows that nothing is being recorded.
    ResetRecordingArea();
}

bool TReviewFrame::RecordingShown() const
{
    return !RecordingRect->isHidden();
}

void TReviewFrame::SetRecordingVol(int Step)
{
    // Out-of-range steps are clamped before being stored, so 7 becomes 4 and the index below stays
    // within 0 to 3.
    FVolumeStep = std::clamp(Step, 0, 4);
    if (FVolumeStep == 0) {
        VolumeGlyph->clear();
        return;
    }
    // Step 0 has returned, so step 3 reads Volume[2]; if that picture is null, three half-block
    // characters stand for the level.
    const QPixmap& P = FSkin.Volume[FVolumeStep - 1];
    if (P.isNull())
        VolumeGlyph->setText(QString(FVolumeStep, QChar(0x258C)));
    else
        VolumeGlyph->setPixmap(P);
}

// Switches the note alone; hiding the inputs whose place it takes is a separate ShowInputs call.
void TReviewFrame::ShowVoiceSending(bool Shown)
{
    VoiceSending->setVisible(Shown);
}

void TReviewFrame::RecTimerTimer()
{
    // A message box up over the recording (a device that failed says so) holds the
    // count: the seconds the teacher spends reading it are not recorded.
    if (QApplication::activeModalWidget())
        return;
    // True from Tick means a recording has just run out, so FVoiceCancel follows without the check
    // that CancelVoiceClick makes.
    if (FRecording.Tick()) {
        // The minute is up: the recording is thrown away as if "取消" was pressed.
        ResetRecordingArea();
        if (FVoiceCancel)
            FVoiceCancel();
        return;
    }
    ShowProgress();
}

void TReviewFrame::CancelVoiceClick()
{
    // Cancel tells whether there was a recording to drop. The close button comes through here with
    // none running as well, and then the area is reset but no event is raised.
    const bool Was = FRecording.Cancel();
    ResetRecordingArea();
    if (Was && FVoiceCancel)
        FVoiceCancel();
}

// The bar and the seconds are fed from the same count, so they cannot disagree.
void TReviewFrame::ShowProgress()
{
    RecProgress->setValue(FRecording.Progress());
    RecSeconds->setText(ReviewLengthText(FRecording.Progress()));
}

void TReviewFrame::ContentChanged()
{
    // At most 150 characters: a paste that brings more is cut back.
    const QString T = Content->toPlainText();
    if (T.size() > 150) {
        // setPlainText moves the cursor to the start, so it is put back at the end, position 150,
        // wherever the paste went in. The call also emits textChanged and re-enters this method,
        // which then finds exactly 150 characters and stops.
        QTextCursor Cursor = Content->textCursor();
        Content->setPlainText(T.left(150));
        Cursor.setPosition(150);
        Content->setTextCursor(Cursor);
    }
}

bool TReviewFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Content) {
        // Any key counts, even one that types nothing, and the hint does not come back once
        // cleared.
        if (Event->type() == QEvent::KeyPress && !ContentNote->text().isEmpty())
            ContentNote->clear(); // the hint goes at the first key
        if (Event->type() == QEvent::KeyPress) {
            // A key that would add a character beyond 150 is not taken.
            auto* Key = static_cast<QKeyEvent*>(Event);
            // Keys without a printable character, such as Backspace, pass even at 150. So does
            // typing over a selection, because the new character replaces at least one and the
            // text does not grow.
            if (!Key->text().isEmpty() && Key->text().at(0).isPrint() && Content->toPlainText().size() >= 150 &&
                !Content->textCursor().hasSelection())
                return true;
        }
    }
    // Everything not swallowed above goes on to the text box as usual.
    return QWidget::eventFilter(Watched, Event);
}
