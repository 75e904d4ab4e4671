/*
 * Builds the ranking screen at fixed design coordinates and ties it to the loading logic, the
 * picture archive, the sound engine and the download. The first user record starts TRankLoad;
 * server replies reach it through GetMsg, and it calls back through the ports to free, fill,
 * freeze and restore the lists. Class choice, toggles and scrolling run the other way, from the
 * widgets into TRankLoad. Playback stays in the frame: the selected key and file and the flag for
 * an awaited address are shared by the play, download and stop methods, and the rows' CanPlay
 * state marks the one chosen.
 */
#include "RankUnit.h"

#include "AppPath.h"
#include "BusyOverlay.h"
#include "FrameKit.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "MainThreadHop.h"
#include "RankItems.h"
#include "RankProtocol.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServerMessage.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <exception>

namespace {

// The panels carry a transparent 2 px border at rest, so lighting one up changes a colour and
// moves nothing. The Hot, Toggle and similar selectors match dynamic properties set in the code
// below. %HOTLABEL% is no Qt syntax and has to be replaced before the text is set as a style
// sheet.
const char* const FrameStyle = R"(
TRankFrame { background: #FFFFFF; }
#VoiceRankRect, #GoldListRect, #StudyListRect { background: #FFFFFF; border: 2px solid transparent; border-radius: 6px; }
#VoiceRankRect[Hot="true"] { border-color: #059050; }
#GoldListRect[Hot="true"] { border-color: #FFBA00; }
#StudyListRect[Hot="true"] { border-color: #138DD2; }
QLabel[ColumnTitle="true"] { color: #666666; background: #F3F3F3; }
QWidget[Toggle="true"] { background: #E6E6E6; border-radius: 12px; }
QLabel[ToggleFar="true"] { color: #9A9A9A; background: transparent; }
QLabel[ToggleFar="true"][Hot="true"] { color: %HOTLABEL%; }
QScrollArea { background: transparent; border: none; }
QWidget[ListContent="true"] { background: transparent; }
#SelectClassCombo { color: #4087C7; border: 1px solid #C8D8E8; border-radius: 3px; padding-left: 6px; background: #FFFFFF; }
#SelectClassCombo QAbstractItemView { color: #4087C7; }
#NoClassNote, QLabel[EmptyNote="true"] { color: #9A9A9A; background: transparent; }
QPushButton#PlayButton { border: none; border-radius: 10px; background: #059050; color: #FFFFFF; padding: 0; }
QPushButton#PlayButton:checked { background: #FF941A; }
QScrollBar:vertical { background: transparent; width: 6px; margin: 0; border: none; }
QScrollBar::handle:vertical { background: #D0D0D0; border-radius: 3px; min-height: 24px; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; background: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
)";

// The three lists: their row name prefix, medal pictures, colours.
struct TListLook
{
    // Start of a row's object name, followed by its index from 0, as in "CGRank0".
    const char* Prefix;
    const char* Medal;  // "png\home\voice" + n + ".png"
    QColor Knob, KnobLight, Label;
};

TListLook LookOf(TRankType Type)
{
    // Every type other than the two named gets the voice look, so a further list needs its own
    // case here.
    switch (Type) {
    case rtNewGold:
        return {"CGRank", "gold", QColor(0xFF, 0xBA, 0x00), QColor(0xFB, 0xD1, 0x60), QColor(0xFF, 0xBA, 0x00)};
    case rtNewStudy:
        return {"CSRank", "study", QColor(0x13, 0x8D, 0xD2), QColor(0x5C, 0xBB, 0xF0), QColor(0xFF, 0xBA, 0x00)};
    default:
        return {"CVRank", "voice", QColor(0x05, 0x90, 0x50), QColor(0x00, 0xCE, 0x6F), QColor(0xFF, 0xA4, 0x17)};
    }
}

QString KnobStyle(const QColor& C)
{
    // Setting a widget's style sheet replaces the earlier one, so the radius and the text colour
    // have to come along with each change of background.
    return QStringLiteral("background: %1; border-radius: 10px; color: #FFFFFF;").arg(C.name());
}

} // namespace

TRankFrame::TRankFrame(QWidget* Parent) : QWidget(Parent)
{
    SetDesignFrame(this, {FrameWidth, FrameHeight});
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(FrameStyle).replace(QStringLiteral("%HOTLABEL%"), QStringLiteral("#FFA417")));
    // Needed before BuildPanels, which registers its presses and hovers with it.
    FClicks = new TFrameClicks(this);
    BuildPanels();
    FBusy = new TBusyOverlay(this, {0, 0, FrameWidth, FrameHeight});
    FBusy->SetBusy(false);
    // The moment the engine takes to let a played file go: the frame's own timer, so a
    // pause still running goes with the frame (its handler is this library's code).
    VoiceStopTimer = new QTimer(this);
    VoiceStopTimer->setObjectName(QStringLiteral("VoiceStopTimer"));
    VoiceStopTimer->setSingleShot(true);
    VoiceStopTimer->setInterval(100);
    // VoiceStop works on the selected file and ignores its argument, so null will do.
    connect(VoiceStopTimer, &QTimer::timeout, this, [this] { VoiceStop(nullptr); });
    // Made after the widgets that its ports reach.
    FLoad = std::make_unique<TRankLoad>(Ports());
}

TRankFrame::~TRankFrame()
{
    // The destructor's body runs before Qt deletes the child widgets, so the rows in VoiceRankList
    // still exist and can be reset.
    StopAllPlayback();
    // The engine's end-of-playback notice must not outlive the screen.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
}

// ---- the panels ------------------------------------------------------------------------------

QWidget* TRankFrame::BuildList(const QString& Name, const QRect& Rect, const QString& Header, TRankType Type,
                               const QStringList& Titles, const QList<int>& TitleX, const QList<int>& TitleW,
                               const QRect& ScrollRect, QScrollArea** Scroll, QWidget** Content)
{
    // Titles, TitleX and TitleW run in step: the two number lists need an entry for each title,
    // since at() does not allow an index past the end. Scroll and Content are written without a
    // check and must not be null.
    QWidget* Panel = MakePanel(Name, this, Rect);
    Panel->setAttribute(Qt::WA_StyledBackground);
    // Inset by 2 on the left, right and top to leave the panel's border visible: a panel 688 wide
    // gets a header of 684.
    TRectangle* Top = MakePicture(Header, Panel, {2, 2, Rect.width() - 4, 50});
    if (Type == rtVoice)
        VoiceTopRect = Top;
    else if (Type == rtNewGold)
        GoldTopRect = Top;
    else
        StudyTopRect = Top;
    for (int i = 0; i < Titles.size(); ++i) {
        QLabel* T = MakeLabel(Name + QStringLiteral("Title%1").arg(i), Titles.at(i), Panel,
                              {TitleX.at(i), 54, TitleW.at(i), 24}, 0);
        T->setProperty("ColumnTitle", true);
        T->setAlignment(Qt::AlignCenter);
        QFont F = T->font();
        F.setFamily(ServiceFontFamily());
        T->setFont(F);
        SetDesignFont(T, RenderFontSize(13, 11));
    }
    // Only the voice list has a picture between panel and scroll area. FreezeVoiceList paints a
    // snapshot on it and hides the area, which would not work if the area lay directly in the
    // panel.
    QWidget* Host = Panel;
    if (Type == rtVoice) {
        ScrollRect1 = MakePicture(QStringLiteral("ScrollRect1"), Panel, ScrollRect);
        Host = ScrollRect1;
    }
    auto* Area = new QScrollArea(Host);
    Area->setObjectName(Type == rtVoice ? QStringLiteral("RankScroll1")
                                        : Type == rtNewGold ? QStringLiteral("RankScroll2") : QStringLiteral("RankScroll3"));
    Area->setFrameShape(QFrame::NoFrame);
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area->viewport()->setAutoFillBackground(false);
    // Coordinates are relative to the host: inside ScrollRect1 the voice area starts at 0,0 and is
    // 530 - 10 = 520 high, while the other two use their panel's coordinates.
    SetDesignRect(Area, Type == rtVoice ? QRect(0, 0, ScrollRect.width(), ScrollRect.height() - 10) : ScrollRect);
    // Created without a parent because setWidget hands it to the scroll area, which then owns it.
    // The area does not resize it, so the methods that add or free rows must set its height
    // themselves.
    auto* Inner = new QWidget;
    Inner->setObjectName(Area->objectName() + QStringLiteral("Content"));
    Inner->setProperty("ListContent", true);
    Area->setWidget(Inner);
    // Taking 8 off leaves room for the 6 px scroll bar: 682 gives 674 and 288 gives 280, the
    // widths repeated as literals wherever rows are shown or freed. Change them together.
    SetDesignRect(Inner, {0, 0, ScrollRect.width() - 8, 10});
    *Scroll = Area;
    *Content = Inner;
    return Panel;
}

void TRankFrame::BuildPanels()
{
    VoiceRankRect = BuildList(QStringLiteral("VoiceRankRect"), {10, 8, 688, 622}, QStringLiteral("VoiceTopRect"), rtVoice,
                              // The last cell, without a title, heads the play buttons' column: the
                              // row of titles spans the panel as the rows below do.
                              {QStringLiteral("排名"), QStringLiteral("姓名"), QStringLiteral("时间"), QStringLiteral("课本"),
                               QStringLiteral("课程"), QStringLiteral("分数"), QString()},
                              {4, 43, 133, 265, 417, 569, 635}, {40, 90, 130, 150, 150, 64, 49}, {3, 80, 682, 530},
                              &RankScroll1, &FVoiceContent);
    GoldListRect = BuildList(QStringLiteral("GoldListRect"), {710, 8, 300, 308}, QStringLiteral("GoldTopRect"), rtNewGold,
                             {QStringLiteral("排名"), QStringLiteral("姓名"), QStringLiteral("金牌数量")}, {12, 62, 226},
                             {50, 160, 64}, {10, 80, 288, 222}, &RankScroll2, &FGoldContent);
    StudyListRect = BuildList(QStringLiteral("StudyListRect"), {710, 320, 300, 308}, QStringLiteral("StudyTopRect"),
                              rtNewStudy, {QStringLiteral("排名"), QStringLiteral("姓名"), QStringLiteral("学习次数")},
                              {12, 62, 226}, {50, 160, 64}, {10, 80, 288, 222}, &RankScroll3, &FStudyContent);
    BuildToggle(rtVoice, VoiceRankRect, QStringLiteral("Voice"), {620, 15, 50, 24}, QStringLiteral("VoiceRankToggleRect"),
                QString());
    BuildToggle(rtNewGold, GoldListRect, QStringLiteral("Gold"), {236, 15, 50, 24}, QStringLiteral("GoldToggleRect"),
                QString());
    BuildToggle(rtNewStudy, StudyListRect, QStringLiteral("Study"), {236, 15, 50, 24}, QStringLiteral("StudyToggleRect"),
                QString());

    // The signal brings only the new value, so the last one is kept in FVoiceScroll. It is updated
    // before the call, so a further scroll change caused inside the call starts from the right old
    // value.
    connect(RankScroll1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int Value) {
        const int Old = FVoiceScroll;
        FVoiceScroll = Value;
        RankScroll1ViewportPositionChange(Old, Value);
    });
    // Only entering counts; leaving does nothing, so a panel stays lit until another one is
    // entered.
    FClicks->OnHover(RankScroll1, [this](bool In) {
        if (In)
            PanelHighlight(VoiceRankRect);
    });
    FClicks->OnHover(GoldListRect, [this](bool In) {
        if (In)
            PanelHighlight(GoldListRect);
    });
    FClicks->OnHover(StudyListRect, [this](bool In) {
        if (In)
            PanelHighlight(StudyListRect);
    });

    SelectClassCombo = new QComboBox(this);
    SelectClassCombo->setObjectName(QStringLiteral("SelectClassCombo"));
    SetDesignRect(SelectClassCombo, {10, 7, 300, 22});
    {
        QFont F = SelectClassCombo->font();
        F.setFamily(ServiceFontFamily());
        SelectClassCombo->setFont(F);
        SetDesignFont(SelectClassCombo, RenderFontSize(13, 11));
    }
    // Stays hidden unless SetServices finds a teacher.
    SelectClassCombo->hide();
    // TeacherClassesReply blocks this signal while it fills the box, so filling does not load a
    // class for each step.
    connect(SelectClassCombo, &QComboBox::currentIndexChanged, this, [this] { SelectClassComboChange(); });

    // Each note lies in its own list's panel, in that panel's coordinates, and is filed by type
    // for ShowEmptyNote.
    const struct
    {
        TRankType Type;
        QWidget* Panel;
        const char* Name;
        QRect Rect;
    } Empty[] = {{rtVoice, VoiceRankRect, "VoiceEmptyNote", {0, 260, 688, 40}},
                 {rtNewGold, GoldListRect, "GoldEmptyNote", {0, 170, 300, 30}},
                 {rtNewStudy, StudyListRect, "StudyEmptyNote", {0, 170, 300, 30}}};
    for (const auto& E : Empty) {
        QLabel* Note = MakeLabel(QLatin1String(E.Name), QStringLiteral("暂无数据"), E.Panel, E.Rect, 0);
        Note->setProperty("EmptyNote", true);
        Note->setAlignment(Qt::AlignCenter);
        // Lets the mouse reach the list and panel beneath, so the note does not get in the way of
        // their hover.
        Note->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont F = Note->font();
        F.setFamily(ServiceFontFamily());
        Note->setFont(F);
        SetDesignFont(Note, 15);
        Note->hide();
        FEmptyNotes.insert(E.Type, Note);
    }

    // Shares its place with VoiceEmptyNote but is driven separately: TRankLoad sets its text and
    // visibility through the ShowNote port.
    FNoClassNote = MakeLabel(QStringLiteral("NoClassNote"), QStringLiteral("暂无班级"), VoiceRankRect, {0, 260, 688, 40}, 0);
    FNoClassNote->setAlignment(Qt::AlignCenter);
    {
        QFont F = FNoClassNote->font();
        F.setFamily(ServiceFontFamily());
        FNoClassNote->setFont(F);
        SetDesignFont(FNoClassNote, 18);
    }
    FNoClassNote->hide();
}

void TRankFrame::BuildToggle(TRankType Type, QWidget* Parent, const QString& Prefix, const QRect& Rect,
                             const QString& KnobOff, const QString&)
{
    // T only gathers pointers; the widgets belong to their parents. The copy inserted into
    // FToggles at the end is the one that later changes, so the handlers look it up by type
    // instead of capturing this local.
    TToggle T;
    T.Rect = MakePanel(KnobOff, Parent, Rect);
    T.Rect->setAttribute(Qt::WA_StyledBackground);
    T.Rect->setProperty("Toggle", true);
    T.Rect->setCursor(Qt::PointingHandCursor);
    T.FarLabel = MakeLabel(Prefix + QStringLiteral("ToggleLabel"), QStringLiteral("月"), T.Rect, {26, 2, 22, 20}, 0);
    T.FarLabel->setProperty("ToggleFar", true);
    T.FarLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Label and knob both let the mouse through, so a press anywhere on the toggle lands on
    // T.Rect, where the handlers are.
    T.FarLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    T.Knob = MakePanel(Prefix + QStringLiteral("ToggleButtonRect"), T.Rect, {2, 2, 22, 20});
    T.Knob->setAttribute(Qt::WA_StyledBackground);
    T.Knob->setAttribute(Qt::WA_TransparentForMouseEvents);
    const TListLook Look = LookOf(Type);
    T.Knob->setStyleSheet(KnobStyle(Look.Knob));
    T.KnobLabel = MakeLabel(Prefix + QStringLiteral("ToggleButtonLabel"), QStringLiteral("周"), T.Knob, {0, 0, 22, 20}, 0,
                            QStringLiteral("#FFFFFF"));
    T.KnobLabel->setAlignment(Qt::AlignCenter);
    for (QLabel* L : {T.FarLabel, T.KnobLabel}) {
        QFont F = L->font();
        F.setFamily(ServiceFontFamily());
        L->setFont(F);
        SetDesignFont(L, 12);
    }
    T.Slide = new QVariantAnimation(this);
    T.Slide->setObjectName(Prefix + QStringLiteral("ToggleSlide"));
    T.Slide->setDuration(200);
    // The knob's left edge moves from 2 to 26: in a toggle 50 wide, a knob of 22 then keeps a gap
    // of 2 at either end.
    T.Slide->setStartValue(2);
    T.Slide->setEndValue(26);
    QWidget* Knob = T.Knob;
    connect(T.Slide, &QVariantAnimation::valueChanged, this,
            [Knob](const QVariant& X) { SetDesignRect(Knob, {X.toInt(), 2, 22, 20}); });
    connect(T.Slide, &QVariantAnimation::finished, this, [this, Type] { ToggleFinished(Type); });
    FClicks->OnPress(T.Rect, [this, Type] { ToggleClick(Type); });
    // On leaving, the far label's own style is emptied and the frame's style sheet colours it
    // again. The knob has no rule there, so its plain colour must be set back explicitly.
    FClicks->OnHover(T.Rect, [this, Type](bool In) {
        TToggle& Toggle = FToggles[Type];
        const TListLook L = LookOf(Type);
        Toggle.Knob->setStyleSheet(KnobStyle(In ? L.KnobLight : L.Knob));
        Toggle.FarLabel->setStyleSheet(In ? QStringLiteral("color: %1;").arg(L.Label.name()) : QString());
    });
    FToggles.insert(Type, T);
}

// Only starts the slide. The range changes in ToggleFinished, once the knob has arrived, so the
// list is not reloaded while it moves.
void TRankFrame::ToggleClick(TRankType List)
{
    TToggle& T = FToggles[List];
    // A click during the slide is dropped, so one slide ends in one change of range.
    if (T.Slide->state() == QAbstractAnimation::Running)
        return;
    // No input while the knob slides.
    T.Rect->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Right still describes the resting place before the slide: false runs from 2 to 26, true runs
    // back from 26 to 2.
    T.Slide->setDirection(T.Right ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    T.Slide->start();
}

// Runs on the slide's finished signal and is where Right flips; the texts, the position and the
// range handed to TRankLoad all follow from the flipped value.
void TRankFrame::ToggleFinished(TRankType List)
{
    TToggle& T = FToggles[List];
    T.Rect->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    T.Right = !T.Right;
    SetDesignRect(T.Knob, {T.Right ? 26 : 2, 2, 22, 20});
    // The knob always shows the range in force.
    if (T.Right) {
        // The far label moves to the side the knob has left and names the range the next click
        // would choose: with the knob on the right showing 月, the label on the left shows 周.
        SetDesignRect(T.FarLabel, {2, 2, 22, 20});
        T.FarLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        T.FarLabel->setText(QStringLiteral("周"));
        T.KnobLabel->setText(QStringLiteral("月"));
    } else {
        SetDesignRect(T.FarLabel, {26, 2, 22, 20});
        T.FarLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        T.FarLabel->setText(QStringLiteral("月"));
        T.KnobLabel->setText(QStringLiteral("周"));
    }
    // Done before the list changes its range, while the rows still exist; it also drops an address
    // still awaited for one of them.
    if (List == rtVoice)
        StopAllPlayback();
    FLoad->Toggle(List, T.Right ? rrMonth : rrWeek);
}

void TRankFrame::PanelHighlight(QWidget* Entered)
{
    for (QWidget* P : {VoiceRankRect, GoldListRect, StudyListRect}) {
        // All three panels are set on each call, so the one lit before goes dark without having to
        // be remembered.
        P->setProperty("Hot", P == Entered);
        // Qt does not match property selectors again when a dynamic property changes. Without this
        // pair the border would keep its old colour.
        P->style()->unpolish(P);
        P->style()->polish(P);
    }
}

// ---- services and start --------------------------------------------------------------------

void TRankFrame::SetServices(const TFrameServices& Services, TFrameService Changed)
{
    // Stored before anything else, because LoadUI, Uid and the playback methods read FServices and
    // not the argument.
    FServices = Services;
    const bool All = Changed == TFrameService::All;
    if (Changed == TFrameService::Archive || (All && Services.Archive))
        LoadUI();
    // The first user record starts the loading.
    if ((Changed == TFrameService::UserInfos || Changed == TFrameService::LoginInfos || All) && !FStarted &&
        Services.UserInfos && Services.LoginInfos) {
        // Set once and never cleared here. Later user or login notices must not come in again:
        // they would restart the loading and, for a teacher, shrink the list by another 22.
        FStarted = true;
        // The handler changes widgets, so it is passed through HopToMainThread instead of being
        // given to the engine directly.
        if (FServices.SoundEngine)
            FServices.SoundEngine->SetSndStopProc(HopToMainThread(this, [this] { VoiceAutoStop(); }));
        const bool Teacher = Services.LoginInfos->GetUserType() == 2;
        if (Teacher) {
            // The chooser needs 22 at the top. The panel goes from y 8 to 30 and from 622 to 600
            // high, so its lower edge stays at 630. The picture and the scroll area inside move
            // with it and only lose height: 530 to 508 and 520 to 498.
            QRect R = DesignRect(VoiceRankRect);
            SetDesignRect(VoiceRankRect, {R.x(), R.y() + 22, R.width(), R.height() - 22});
            R = DesignRect(ScrollRect1);
            SetDesignRect(ScrollRect1, {R.x(), R.y(), R.width(), R.height() - 22});
            R = DesignRect(RankScroll1);
            SetDesignRect(RankScroll1, {R.x(), R.y(), R.width(), R.height() - 22});
            SelectClassCombo->show();
            SelectClassCombo->raise();
        }
        // Comes last, when the layout already fits the kind of user and the playback handler is
        // set.
        FLoad->Start(Uid(), Teacher, Services.UserInfos->GetClassesId());
    }
}

// Runs again whenever an archive is announced, so the headers follow a new one. Rows already shown
// keep their medals, which are read when a row is built.
void TRankFrame::LoadUI()
{
    // A missing entry leaves the header empty.
    VoiceTopRect->SetFillBitmap(SkinPicture(QStringLiteral("png\\rank\\voicetopbackground.png")));
    GoldTopRect->SetFillBitmap(SkinPicture(QStringLiteral("png\\rank\\goldtopbackground.png")));
    StudyTopRect->SetFillBitmap(SkinPicture(QStringLiteral("png\\rank\\studytopbackground.png")));
}

// Returns a null pixmap when there is no archive, no such entry or no readable picture, and the
// callers pass it on unchecked.
QPixmap TRankFrame::SkinPicture(const QString& Entry) const
{
    QPixmap Picture;
    if (!FServices.Archive)
        return Picture;
    // The buffer is freed on return; the pixmap keeps its own decoded image.
    const std::unique_ptr<QBuffer> Stream = FServices.Archive->ExtractFileToStream(Entry);
    if (Stream)
        Picture.loadFromData(Stream->data());
    return Picture;
}

qint64 TRankFrame::Uid() const
{
    // Falls back to 0 while there is no login record.
    return FServices.LoginInfos ? FServices.LoginInfos->GetUID() : 0;
}

void TRankFrame::Send(const QString& Request)
{
    FServices.SendMsg(Request);
}

bool TRankFrame::Busy() const
{
    return FBusy->Busy();
}

TRankLoadPorts TRankFrame::Ports()
{
    // The lambdas capture the frame. That holds because the frame owns TRankLoad, the one that
    // calls them.
    TRankLoadPorts P;
    P.Send = [this](const QString& Text) { Send(Text); };
    P.Busy = [this](bool On) { FBusy->SetBusy(On); };
    // Without a message service the text goes to the log, so a refusal still leaves a trace.
    P.ShowError = [this](const QString& Text) {
        if (FServices.Msg)
            FServices.Msg->ShowMessage(Text);
        else
            procSaveLog(QStringLiteral("info:TRankFrame message: ") + Text);
    };
    P.ShowNote = [this](const QString& Text) {
        FNoClassNote->setText(Text);
        FNoClassNote->setVisible(!Text.isEmpty());
        FNoClassNote->raise();
    };
    P.ClearRows = [this](TRankType Type) { FreeRows(Type); };
    P.ShowVoice = [this](const QList<TVoiceRankRow>& Rows, int First, const QStringList& Names) {
        ShowVoiceRank(Rows, First, Names);
    };
    P.ShowCount = [this](TRankType Type, const QList<TCountRankRow>& Rows, int First, const QStringList& Names) {
        ShowCountRank(Type, Rows, First, Names);
    };
    P.FreezeVoiceList = [this] { FreezeVoiceList(); };
    P.RestoreVoiceList = [this] { RestoreVoiceList(); };
    return P;
}

// ---- the dispatcher --------------------------------------------------------------------------

void TRankFrame::GetMsg(const QString& Msg)
{
    QJsonObject Reply;
    if (!ReadServerMessage(Msg, &Reply))
        return;
    // Replies are told apart by their code alone; a code this screen does not handle falls through
    // to the default and is ignored.
    const int ApiCode = JsonInt(Reply, ServerKey::ApiCode);
    // A standard exception from a handler ends here and is logged with the reply's code, so it
    // does not travel on into the host that delivered the message.
    try {
        switch (ApiCode) {
        case RankCode::DownloadUrl: // the address of the recording chosen for playback
            DownloadVoiceFile(Reply);
            break;
        case RankCode::ClassRank: // a ranking of the class shown
            FLoad->Rank(Reply);
            break;
        case RankCode::StudentRecord: // the class's members
            FLoad->Members(Reply);
            break;
        case RankCode::TeacherClasses: // the teacher's classes
            TeacherClassesReply(Reply);
            break;
        default:
            break;
        }
    } catch (const std::exception& E) {
        procSaveLog(QStringLiteral("error:Rank GetMsg:%1,%2").arg(ApiCode).arg(QString::fromLocal8Bit(E.what())));
    }
}

void TRankFrame::TeacherClassesReply(const QJsonObject& Reply)
{
    // Keeps the whole reply, while the box offers just the classes that FLoad->Classes hands back.
    ClassesList = ClassesOf(Reply);
    const QList<TClassInfo> Chooser = FLoad->Classes(Reply);
    // Clearing, adding the first item and setting the index can each emit currentIndexChanged and
    // would load a class while the box is half filled. The blocker lasts to the end of the method,
    // which is why the chosen class is then loaded by a direct call.
    const QSignalBlocker Quiet(SelectClassCombo);
    SelectClassCombo->clear();
    // The id travels as text in the item's data and is turned back into a number in
    // SelectClassComboChange; the two must agree.
    for (const TClassInfo& C : Chooser)
        SelectClassCombo->addItem(C.ClassName, QString::number(C.ClassID));
    if (Chooser.isEmpty())
        return;
    SelectClassCombo->setCurrentIndex(0);
    SelectClassComboChange();
}

void TRankFrame::SelectClassComboChange()
{
    // With nothing selected the item data is empty and would convert to 0, so class 0 would be
    // asked for.
    if (SelectClassCombo->currentIndex() < 0)
        return;
    FLoad->ClassChosen(SelectClassCombo->currentData().toString().toLongLong());
}

// ---- the rows --------------------------------------------------------------------------------

int TRankFrame::RowFontSize(int DirectX, int Gdi) const
{
    return RenderFontSize(DirectX, Gdi);
}

void TRankFrame::ShowEmptyNote(TRankType Type, bool Shown)
{
    // A type without a note, such as rtWatch, gives null here and the call does nothing.
    if (QLabel* Note = FEmptyNotes.value(Type)) {
        Note->setVisible(Shown);
        if (Shown)
            Note->raise();
    }
}

void TRankFrame::FreeRows(TRankType Type)
{
    // The list reloads: whether it is empty is for its reply to say.
    ShowEmptyNote(Type, false);
    // The rows are deleted at once, and the list is cleared in the same step because the playback
    // methods walk it and would meet dead pointers. A row's own click handler must therefore not
    // lead here. The content shrinks back to its starting height, so nothing is left to scroll.
    if (Type == rtVoice) {
        qDeleteAll(VoiceRankList);
        VoiceRankList.clear();
        SetDesignRect(FVoiceContent, {0, 0, 674, 10});
    } else if (Type == rtNewGold) {
        qDeleteAll(GoldRankList);
        GoldRankList.clear();
        SetDesignRect(FGoldContent, {0, 0, 280, 10});
    } else if (Type == rtNewStudy) {
        qDeleteAll(StudyRankList);
        StudyRankList.clear();
        SetDesignRect(FStudyContent, {0, 0, 280, 10});
    }
}

void TRankFrame::ShowVoiceRank(const QList<TVoiceRankRow>& Rows, int First, const QStringList& Names)
{
    const QString Family = ServiceFontFamily();
    const int Size = RowFontSize(12, 10);
    for (int i = 0; i < Rows.size(); ++i) {
        const TVoiceRankRow& R = Rows.at(i);
        // Index counts through the whole list, while Rows and Names count within this reply: on a
        // second page First is 40, so its first row has index 40, rank 41 and the name at position
        // 0.
        const int Index = First + i;
        auto* Row = new TClassVoiceRankItemFrame(FVoiceContent);
        Row->setObjectName(QStringLiteral("CVRank%1").arg(Index));
        // Rows are placed by arithmetic, not by a layout: index 0 starts at 5 and each further row
        // lies one row height plus 3 lower, so an appended page continues right below the earlier
        // one.
        const int Y = (TClassVoiceRankItemFrame::RowHeight + 3) * Index + 5;
        SetDesignRect(Row, {0, Y, TClassVoiceRankItemFrame::RowWidth, TClassVoiceRankItemFrame::RowHeight});
        // Indexes 0 to 2 get the medals voice1 to voice3; from index 3 on the rank is written as a
        // number, starting with 4.
        if (Index < 3)
            Row->SetIcon(SkinPicture(QStringLiteral("png\\home\\voice%1.png").arg(Index + 1)));
        else
            Row->SetRank(Index + 1);
        Row->SetFontStr(Family);
        Row->SetFontSize(Size);
        Row->SetVoiceKey(R.VoiceKey);
        Row->SetVoiceFile(R.VoiceFile);
        // A row whose recording has no usable name cannot play.
        Row->SetCanPlay(!R.VoiceKey.isEmpty() && !R.VoiceFile.isEmpty());
        Row->SetPlayClicked([this](TClassVoiceRankItemFrame* Item) { VoicePlay(Item); });
        Row->SetStopClicked([this](TClassVoiceRankItemFrame* Item) { VoiceStop(Item); });
        // value() gives an empty text when Names is shorter than Rows, and the row's name is then
        // left unset.
        if (!Names.value(i).isEmpty())
            Row->SetTrueName(Names.value(i));
        Row->SetTime(R.Time);
        Row->SetBook(R.Book);
        Row->SetLesson(R.Lesson);
        Row->SetScore(R.Score);
        Row->show();
        VoiceRankList << Row;
    }
    // Counts the rows of all pages shown so far, not just this reply: the content has to span the
    // earlier ones too, and an empty later page must not bring up the empty note.
    const int Count = VoiceRankList.size();
    SetDesignRect(FVoiceContent, {0, 0, 674, (TClassVoiceRankItemFrame::RowHeight + 3) * Count + 10});
    ShowEmptyNote(rtVoice, Count == 0);
}

void TRankFrame::ShowCountRank(TRankType Type, const QList<TCountRankRow>& Rows, int First, const QStringList& Names)
{
    // Anything but rtNewGold lands in the study list, so callers may pass only the two counted
    // rankings.
    QWidget* Content = Type == rtNewGold ? FGoldContent : FStudyContent;
    QList<TClassRanksItemFrame*>& List = Type == rtNewGold ? GoldRankList : StudyRankList;
    const TListLook Look = LookOf(Type);
    const QString Family = ServiceFontFamily();
    const int Size = RowFontSize(12, 10);
    for (int i = 0; i < Rows.size(); ++i) {
        const int Index = First + i;
        auto* Row = new TClassRanksItemFrame(Content);
        Row->setObjectName(QLatin1String(Look.Prefix) + QString::number(Index));
        const int Y = (TClassRanksItemFrame::RowHeight + 1) * Index + 2;
        SetDesignRect(Row, {0, Y, TClassRanksItemFrame::RowWidth, TClassRanksItemFrame::RowHeight});
        // The list's look picks the medal: index 0 of the gold list reads gold1.png, index 2 of
        // the study list study3.png.
        if (Index < 3)
            Row->SetIcon(SkinPicture(QStringLiteral("png\\home\\%1%2.png").arg(QLatin1String(Look.Medal)).arg(Index + 1)));
        else
            Row->SetRank(Index + 1);
        Row->SetFontStr(Family);
        Row->SetFontSize(Size);
        if (!Names.value(i).isEmpty())
            Row->SetTrueName(Names.value(i));
        Row->SetScore(Rows.at(i).Count);
        Row->show();
        List << Row;
    }
    // The height follows from the whole list, one row height plus 1 for each row and 4 for the
    // margins, matching the positions given above.
    SetDesignRect(Content, {0, 0, 280, (TClassRanksItemFrame::RowHeight + 1) * int(List.size()) + 4});
    ShowEmptyNote(Type, List.isEmpty());
}

void TRankFrame::FreezeVoiceList()
{
    // The snapshot must be taken before the area is hidden, or it would show an empty background.
    // Hiding the area also serves as the sign that a page is loading, read in
    // RankScroll1ViewportPositionChange.
    ScrollRect1->SetFillBitmap(ScrollRect1->grab());
    RankScroll1->hide();
}

void TRankFrame::RestoreVoiceList()
{
    // A null pixmap removes the snapshot, which would otherwise stay behind the live list.
    ScrollRect1->SetFillBitmap(QPixmap());
    RankScroll1->show();
}

void TRankFrame::RankScroll1ViewportPositionChange(int Old, int New)
{
    // isHidden reports only the explicit hide of FreezeVoiceList. isVisible would also be false
    // while the whole screen is not shown, and that is not a page loading.
    FLoad->VoiceScrolled(Old, New, !RankScroll1->isHidden());
}

// ---- playback ------------------------------------------------------------------------------

void TRankFrame::VoicePlay(TClassVoiceRankItemFrame* Row)
{
    // Leaves CanPlay true on the chosen row alone. This locks the others until VoiceStop and is
    // also how VoiceAutoStop finds the row that was playing.
    for (TClassVoiceRankItemFrame* R : std::as_const(VoiceRankList))
        R->SetCanPlay(R == Row);
    // Copied out of the row because the address arrives later, and DownloadVoiceFile then works
    // from these fields without needing the row.
    FSelectedVoiceKey = Row->VoiceKey();
    FSelectedVoiceFile = Row->VoiceFile();
    // Gives up an address still awaited for an earlier row. If this recording is played from disk,
    // that late reply would otherwise start it a second time.
    FAskedVoice = false;
    // A recording already in the local folder is played without asking the server.
    if (!FSelectedVoiceFile.isEmpty() && QFileInfo::exists(FSelectedVoiceFile)) {
        if (FServices.SoundEngine)
            FServices.SoundEngine->PlaySound(FSelectedVoiceFile, false);
        return;
    }
    // Set before sending, so the reply finds the flag however soon it comes.
    FAskedVoice = true;
    Send(RankMessages::DownloadUrl(Uid(), FSelectedVoiceKey));
}

void TRankFrame::DownloadVoiceFile(const QJsonObject& Reply)
{
    // Lets one reply through for each request: an address that comes after StopAllPlayback, or one
    // nobody here asked for, starts nothing.
    if (!FAskedVoice)
        return;
    FAskedVoice = false;
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        if (FServices.Msg)
            FServices.Msg->ShowMessage(QStringLiteral("14 Error;") + Refusal.Text);
        return;
    }
    if (FSelectedVoiceFile.isEmpty())
        return;
    // Creates the folder the transfer writes into; mkpath also succeeds when it is already there.
    QDir().mkpath(TAppPath::ProgramPath(QStringLiteral("tmp")));
    // Checked again, since the file may have appeared between the request and its reply.
    if (!QFileInfo::exists(FSelectedVoiceFile)) {
        const QString Url = JsonString(Reply, RankKey::Url);
        bool Ok = false;
        // A downloader that has been set replaces the HTTP transfer. It must save to the given
        // path and return whether that worked.
        if (FDownloader) {
            Ok = FDownloader(Url, FSelectedVoiceFile);
        } else {
            THttpTransfer Transfer(this);
            Transfer.SetDownloadURL(Url);
            Transfer.SetSaveFile(FSelectedVoiceFile);
            Transfer.DownloadingQuiet();
            Ok = Transfer.DownloadResult();
        }
        // Removes what a failed transfer may have left. VoicePlay tests only whether the file
        // exists, so a partial one would be played as the recording from then on.
        if (!Ok)
            QFile::remove(FSelectedVoiceFile);
    }
    if (QFileInfo::exists(FSelectedVoiceFile) && FServices.SoundEngine)
        FServices.SoundEngine->PlaySound(FSelectedVoiceFile, false);
}

// Reached from a row's stop button and from VoiceStopTimer. Both mean the selected recording, so
// the row itself is not needed.
void TRankFrame::VoiceStop(TClassVoiceRankItemFrame*)
{
    if (FServices.SoundEngine && !FSelectedVoiceFile.isEmpty())
        FServices.SoundEngine->StopSound(FSelectedVoiceFile);
    // Ends the lock that VoicePlay put on the other rows, by the same rule as when the rows were
    // built: both a key and a local file name are required.
    for (TClassVoiceRankItemFrame* R : std::as_const(VoiceRankList))
        R->SetCanPlay(!R->VoiceKey().isEmpty() && !R->VoiceFile().isEmpty());
}

void TRankFrame::StopAllPlayback()
{
    // Cleared first, as an address arriving later would start the sound again after this stop.
    FAskedVoice = false;
    for (TClassVoiceRankItemFrame* R : std::as_const(VoiceRankList))
        R->ResetPlayButton();
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
}

void TRankFrame::VoiceAutoStop()
{
    // While a recording plays, only its row has CanPlay set, so the first hit is the one whose
    // button must go back.
    TClassVoiceRankItemFrame* Playing = nullptr;
    for (TClassVoiceRankItemFrame* R : std::as_const(VoiceRankList))
        if (R->CanPlay()) {
            Playing = R;
            break;
        }
    if (Playing)
        Playing->ResetPlayButton();
    // The other rows stay locked until the timer calls VoiceStop 100 ms later. Starting a timer
    // that is already running begins its interval anew, so two notices close together lead to one
    // stop.
    VoiceStopTimer->start();
}
