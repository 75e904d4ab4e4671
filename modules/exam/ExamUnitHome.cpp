// The exam home page: the list requests by kind and area, the replies 1186 decoded into
// the eight lists and their tiles, the kind and area selectors, the frames' highlight,
// the choice of an exam with the once-only rule, the welcome page's paper request and
// outline, and the assignment jump of the home module.

#include "ExamUnit.h"

#include "BookIcon.h"
#include "ExamPaperDecoder.h"
#include "ExamStyle.h"
#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <exception>

namespace {

const QColor KindBlack(0x00, 0x00, 0x00);
const QColor KindOrange(0xFF, 0x96, 0x0D);

// The 500 ms pauses of the assignment jump around the opening of the assigned exam.
constexpr unsigned JumpPauseMs = 500;
// A list box scrolled by more than this asks the host to repaint.
constexpr int ScrollRepaintStep = 10;
// Rows of tiles made below a list box's bottom edge before they are scrolled into view.
constexpr int TileRowsAhead = 2;

QString ListName(bool Official, TExamClassify Kind)
{
    return (Official ? QStringLiteral("Officials") : QStringLiteral("Simulateds")) + KindName(Kind);
}

void SetOutline(QWidget* Frame, bool On)
{
    Frame->setProperty("Outline", On);
    Frame->style()->unpolish(Frame);
    Frame->style()->polish(Frame);
    Frame->update();
}

} // namespace

void TExamFrame::WireHome()
{
    for (TExamClassify kind : AllKinds)
        for (TAreaScope scope : AllScopes) {
            QPushButton* button = CornerButton_Area[kind][scope];
            connect(button, &QPushButton::clicked, this, [this, kind, button] { SelectExamAreaOnClick(kind, button); });
        }
    for (bool official : {false, true})
        for (TExamClassify kind : AllKinds) {
            QLabel* text = Text_Kind[official][kind];
            FClicks->OnClick(text, [this, text] { Text_SimulateSpokenListenClick(text); });
            FClicks->OnHover(text, [this, text, official](bool In) {
                // The gold glow follows the pointer over the kind texts.
                if (In) {
                    text->setGraphicsEffect(GlowEffect_TypeSelect);
                    GlowEffect_TypeSelect->setEnabled(true);
                    SetSelectFrame(official ? QStringLiteral("official") : QStringLiteral("simulated"));
                } else if (text->graphicsEffect() == GlowEffect_TypeSelect) {
                    GlowEffect_TypeSelect->setEnabled(false);
                }
            });
            QScrollArea* box = VertScrollBox_List[official][kind];
            FClicks->OnHover(box->viewport(), [this, official](bool In) {
                if (In)
                    SetSelectFrame(official ? QStringLiteral("official") : QStringLiteral("simulated"));
            });
            connect(box->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    [this, box](int Value) { ListBoxScrolled(box, Value); });
        }
    FClicks->OnHover(Rectangle_Simulated_Frame, [this](bool In) {
        if (In)
            SetSelectFrame(QStringLiteral("simulated"));
    });
    FClicks->OnHover(Rectangle_Official_Frame, [this](bool In) {
        if (In)
            SetSelectFrame(QStringLiteral("official"));
    });
    FClicks->OnHover(Rectangle_ExamQueryScore_Frame, [this](bool In) {
        if (In)
            SetSelectFrame(QStringLiteral("score"));
    });
    FClicks->OnClick(Label_ExamHomeQueryScore, [this] { Label_ExamHomeQueryScoreClick(); });
    FClicks->OnHover(Label_ExamHomeQueryScore, [this](bool In) {
        Label_ExamHomeQueryScore->setProperty("Hot", In);
        Label_ExamHomeQueryScore->style()->unpolish(Label_ExamHomeQueryScore);
        Label_ExamHomeQueryScore->style()->polish(Label_ExamHomeQueryScore);
        if (In)
            SetSelectFrame(QStringLiteral("score"));
    });
    connect(Timer_AssignmentSkip, &QTimer::timeout, this, &TExamFrame::Timer_AssignmentSkipTimer);
    connect(Timer_buttonEnabled, &QTimer::timeout, this, &TExamFrame::Timer_buttonEnabledTimer);
}

// ---- requests and the first query ---------------------------------------------------------

void TExamFrame::QuerySpokenExam(int ObjectType, qint64 ObjectId, int IsOral)
{
    FState.isOral = IsOral;
    FPorts.SendMsg(QuerySpokenExamRequest(FPorts.Uid(), ObjectType, ObjectId, IsOral));
}

void TExamFrame::Timer_AssignmentSkipTimer()
{
    Timer_AssignmentSkip->stop();
    // Answers an earlier run could not pack are packed and sent before the lists come, so
    // they reach the server without another exam and no run shares the replies' flags.
    if (FSubmit && FTransfers) {
        FSubmit->SendRepackedResults();
        if (FState.bStop)
            return; // left meanwhile
    }
    if (FState.isAssignmentSkip) {
        // The jump asks for the class scope of every kind, spoken and listening first.
        QPushButton* button = CornerButton_Area[ecSpokenListen][asClass];
        SelectExamAreaOnClick(ecSpokenListen, button);
        ShowAreaChosen(button);
        return;
    }
    QuerySpokenExam(1, 0, IsOralOfKind(ecSpokenListen));
}

// ---- area bars ------------------------------------------------------------------------------

void TExamFrame::SelectExamAreaOnClick(TExamClassify Kind, QPushButton* Button)
{
    if (FState.bDisplayingExamIcon)
        return;
    int scope = -1;
    for (TAreaScope s : AllScopes)
        if (CornerButton_Area[Kind][s] == Button)
            scope = s;
    if (scope < 0)
        return;
    // A second click within a second finds the bar disabled.
    for (QPushButton* b : CornerButton_Area[Kind])
        b->setEnabled(false);
    Timer_buttonEnabled->start();
    FState.bStop = false;
    for (QPushButton* b : CornerButton_Area[Kind]) {
        b->setDown(false);
        SetStyleLookup(b, ExamLook::Released);
        SetTag(b, 0);
    }
    Button->setEnabled(true);
    const TExamScope request = AreaScopeRequest(static_cast<TAreaScope>(scope), FUserInfos.get(), FPorts.Uid());
    QuerySpokenExam(request.ObjectType, request.ObjectId, IsOralOfKind(Kind));
    ShowAreaChosen(Button);
}

void TExamFrame::ShowAreaChosen(QPushButton* Button)
{
    Button->setDown(false);
    SetStyleLookup(Button, ExamLook::Chosen);
    SetTag(Button, 1);
}

void TExamFrame::Timer_buttonEnabledTimer()
{
    Timer_buttonEnabled->stop();
    for (auto& bar : CornerButton_Area)
        for (QPushButton* b : bar)
            b->setEnabled(true);
}

void TExamFrame::DisplayAreaSelect(TExamClassify Kind)
{
    for (QWidget* bar : Rectangle_AreaSelect)
        bar->hide();
    Rectangle_AreaSelect[Kind]->show();
}

// ---- kinds and frames ---------------------------------------------------------------------

void TExamFrame::Text_SimulateSpokenListenClick(QLabel* Text)
{
    ExamTypeButtonClick(Text);
    SetExamTypeButtonStatus(Text);
}

void TExamFrame::ExamTypeButtonClick(QLabel* Text)
{
    for (bool official : {false, true})
        for (TExamClassify kind : AllKinds) {
            if (Text_Kind[official][kind] != Text)
                continue;
            for (auto& boxes : VertScrollBox_List)
                for (QScrollArea* box : boxes)
                    box->hide();
            VertScrollBox_List[0][kind]->show();
            VertScrollBox_List[1][kind]->show();
            DisplayAreaSelect(kind);
            SetSelectFrame(official ? QStringLiteral("official") : QStringLiteral("simulated"));
            // The first look at a kind asks for its class scope.
            if (!FState.Lists.List(false, kind) && Tag(CornerButton_Area[kind][asClass]) == 1)
                QuerySpokenExam(1, 0, IsOralOfKind(kind));
            return;
        }
}

void TExamFrame::SetExamTypeButtonStatus(QLabel* Text)
{
    for (TExamClassify kind : AllKinds) {
        const bool chosen = Text == Text_Kind[0][kind] || Text == Text_Kind[1][kind];
        for (bool official : {false, true})
            SetTextColor(Text_Kind[official][kind], chosen ? KindOrange : KindBlack);
        if (!chosen)
            continue;
        // Each frame's star ends where the kind's text begins.
        for (bool official : {false, true}) {
            TRectangle* star = official ? Rectangle_OfficialFiveStar : Rectangle_SimulateFiveStar;
            QRect r = DesignRect(star);
            r.moveLeft(DesignRect(Text_Kind[official][kind]).x() - r.width());
            SetDesignRect(star, r);
        }
    }
}

void TExamFrame::SetSelectFrame(const QString& Which)
{
    const bool official = Which == QLatin1String("official");
    const bool mock = Which == QLatin1String("simulated");
    SetOutline(Rectangle_Official_Frame, official);
    SetOutline(Rectangle_Simulated_Frame, mock);
    SetOutline(Rectangle_ExamQueryScore_Frame, !official && !mock);
    Button_SimulatedTabTitle->setChecked(mock);
    Button_OfficialTabTitle->setChecked(official);
}

void TExamFrame::ListBoxScrolled(QScrollArea* Box, int Value)
{
    for (bool official : {false, true})
        for (TExamClassify kind : AllKinds) {
            if (VertScrollBox_List[official][kind] != Box)
                continue;
            if (!FPlacingList)
                MakeTilesInView(official, kind);
            int& last = FLastScroll[official][kind];
            if (std::abs(Value - last) > ScrollRepaintStep) {
                last = Value;
                SendMainUpdated();
            }
        }
}

const std::vector<TBookIconFrame*>& TExamFrame::Tiles(bool Official, TExamClassify Kind) const
{
    return FTiles[Official ? 1 : 0][Kind];
}

QScrollArea* TExamFrame::ListBox(bool Official, TExamClassify Kind) const
{
    return VertScrollBox_List[Official ? 1 : 0][Kind];
}

QPushButton* TExamFrame::AreaButton(TExamClassify Kind, TAreaScope Scope) const
{
    return CornerButton_Area[Kind][Scope];
}

QLabel* TExamFrame::KindLabel(bool Official, TExamClassify Kind) const
{
    return Text_Kind[Official ? 1 : 0][Kind];
}

// ---- list replies ---------------------------------------------------------------------------

void TExamFrame::Msg_ExamList(const QString& Reply)
{
    if (FState.isAssignmentSkip)
        ChainListReply(Reply);
    else
        ShowListReply(Reply);
}

void TExamFrame::ShowListsOfKind(TExamClassify Kind, const QString& Reply)
{
    if (Kind == ecSpokenListen) {
        Button_SimulatedTabTitle->setChecked(true);
        Button_OfficialTabTitle->setChecked(false);
        DecodeList(false, Kind, Reply);
        // The kind's list exists now, so the kind click asks for nothing.
        Text_SimulateSpokenListenClick(Text_Kind[0][ecSpokenListen]);
        DisplayList(false, Kind);
    } else {
        DecodeList(false, Kind, Reply);
        DisplayList(false, Kind);
    }
    DecodeList(true, Kind, Reply);
    DisplayList(true, Kind);
}

void TExamFrame::ShowListReply(const QString& Reply)
{
    TExamBusy busy(FState);
    TExamFlag building(FState.bDisplayingExamIcon);
    TExamClassify kind;
    // Every reply is read as the kind of the latest request; no kind is read from it.
    if (!KindOfIsOral(FState.isOral, &kind))
        return;
    ShowListsOfKind(kind, Reply);
    if (kind == ecSyncTraining)
        FState.bFirstQuery = false;
    SendMainUpdated();
}

void TExamFrame::ChainListReply(const QString& Reply)
{
    TExamBusy busy(FState);
    TExamClassify kind;
    if (!KindOfIsOral(FState.isOral, &kind))
        return;
    if (kind == ecSyncTraining) {
        FState.bFirstQuery = false;
        ShowListsOfKind(kind, Reply);
        RelocationByAssignmentSkip();
        SendMainUpdated();
        return;
    }
    ShowListsOfKind(kind, Reply);
    // The next kind's class scope, in the order spoken and listening, spoken, listening,
    // sync training.
    if (FState.bFirstQuery && !FState.bStop) {
        const auto next = static_cast<TExamClassify>(kind + 1);
        QPushButton* button = CornerButton_Area[next][asClass];
        SelectExamAreaOnClick(next, button);
        ShowAreaChosen(button);
    }
}

void TExamFrame::FreeTiles(bool Official, TExamClassify Kind)
{
    std::vector<TBookIconFrame*>& tiles = FTiles[Official ? 1 : 0][Kind];
    for (TBookIconFrame* tile : tiles)
        delete tile;
    tiles.clear();
    FTileNext[Official ? 1 : 0][Kind] = 0;
}

void TExamFrame::DecodeList(bool Official, TExamClassify Kind, const QString& Reply)
{
    TExamLists::TList& list = FState.Lists.List(Official, Kind);
    // The selection never points into a list that is gone.
    if (list && FState.SelectedExamPaper)
        for (TeduExam* entry : *list)
            if (entry == FState.SelectedExamPaper)
                FState.SelectedExamPaper = nullptr;
    FreeTiles(Official, Kind);
    const QString logName = QStringLiteral("Decode_") + ListName(Official, Kind);
    TExamListResult decoded = Official ? Decode_Officials(Reply, logName) : Decode_Simulateds(Reply, logName);
    list = std::move(decoded.Entries);
}

void TExamFrame::DisplayList(bool Official, TExamClassify Kind)
{
    const TExamLists::TList& list = FState.Lists.List(Official, Kind);
    if (!list)
        return;
    QScrollArea* box = VertScrollBox_List[Official ? 1 : 0][Kind];
    FreeTiles(Official, Kind);
    {
        // The box scrolls over the whole list at once, from its top; the scroll this
        // causes makes no tiles of its own.
        TExamFlag placing(FPlacingList);
        SetScrollContentHeight(box, TileContentHeight(list->Count(), FTileSize));
        box->verticalScrollBar()->setValue(0);
        FLastScroll[Official ? 1 : 0][Kind] = 0;
    }
    // Its tiles are made as they come into view: a list of hundreds shows at once.
    MakeTilesInView(Official, Kind);
}

void TExamFrame::MakeTilesInView(bool Official, TExamClassify Kind)
{
    QScrollArea* box = VertScrollBox_List[Official ? 1 : 0][Kind];
    const double scale = CurrentScale(ScrollContent(box));
    const int bottom = qRound(box->verticalScrollBar()->value() / scale) + DesignRect(box).height();
    const int pitch = FTileSize.height() + 6;
    // The rows down to the box's bottom edge, and two more, so a scroll finds them made.
    const int rows = std::max(0, (bottom - 10) / pitch) + 1 + TileRowsAhead;
    MakeTiles(Official, Kind, rows * TilesPerRow);
}

void TExamFrame::MakeTiles(bool Official, TExamClassify Kind, int Count)
{
    const TExamLists::TList& list = FState.Lists.List(Official, Kind);
    int& next = FTileNext[Official ? 1 : 0][Kind];
    if (!list || next >= std::min(Count, list->Count()))
        return;
    QScrollArea* box = VertScrollBox_List[Official ? 1 : 0][Kind];
    QWidget* content = ScrollContent(box);
    std::vector<TBookIconFrame*>& tiles = FTiles[Official ? 1 : 0][Kind];
    const QPixmap netPicture = SkinPicture(TilePicture(Official, true));
    const QPixmap picture = SkinPicture(TilePicture(Official, false));
    const QString family = ServiceFontFamily();
    // Made while the box's content is hidden and shown at once: one layout and paint for
    // them all rather than one per tile.
    const bool shown = content->isVisibleTo(box);
    content->hide();
    for (; next < std::min(Count, list->Count()) && !FState.bStop; ++next) {
        const int i = next;
        try {
            const TeduExam* entry = (*list)[i];
            auto* tile = new TBookIconFrame(content);
            tile->setObjectName(QStringLiteral("ExamTile_%1").arg(entry->GetexamId()));
            tile->SetSideShow(ssmDown);
            if (tile->FontStr() != family)
                tile->SetFontStr(family);
            tile->SetMyHint(FCustomHint);
            tile->SetTag(i);
            tile->SetOnBookMouseUp([this, Official, Kind](QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, qreal,
                                                          qreal) { ExamTileMouseUp(Official, Kind, Sender); });
            tile->IconImg()->SetPicture(entry->GetisNetExam() == 1 ? netPicture : picture);
            tile->SetGoodsName(entry->Gettitle());
            // The tile's inside scales with the screen like every other control.
            for (QWidget* part : {static_cast<QWidget*>(tile->IconImg()), static_cast<QWidget*>(tile->IconName())})
                SetDesignRect(part, part->geometry());
            SetDesignFont(tile->IconName(), 13); // the tile's name size, scaled with the screen
            SetDesign(tile, QRect(TilePosition(i, tile->size()), tile->size()));
            tiles.push_back(tile);
            tile->show();
        } catch (const std::exception& e) {
            procSaveLog(QStringLiteral("error:Display") + ListName(Official, Kind) + QStringLiteral(" entry %1:").arg(i) +
                        QString::fromLocal8Bit(e.what()));
        }
    }
    content->setVisible(shown);
}

TBookIconFrame* TExamFrame::Tile(bool Official, TExamClassify Kind, int Index)
{
    MakeTiles(Official, Kind, Index + 1);
    for (TBookIconFrame* tile : FTiles[Official ? 1 : 0][Kind])
        if (tile->Tag() == Index)
            return tile;
    return nullptr;
}

// ---- choosing an exam -------------------------------------------------------------------------

void TExamFrame::ExamTileMouseUp(bool Official, TExamClassify Kind, QObject* Sender)
{
    auto* tile = dynamic_cast<TBookIconFrame*>(Sender);
    const int index = tile ? tile->Tag() : -1;
    TeduExam* entry = FState.Lists.Entry(Official, Kind, index);
    if (!entry)
        return;
    SetSelectFrame(Official ? QStringLiteral("official") : QStringLiteral("simulated"));
    Rectangle_ExamOfficialBackground->setVisible(Official);
    // The welcome title plays inside the mock ticket's headphones; on an official ticket
    // beside its "正式" stamp, never over it. Frames of 5 : 3, not stretched.
    SetDesignRect(Rectangle_WelcomeAnimationBack, Official ? QRect(540, 420, 230, 138) : QRect(781, 420, 180, 108));
    ::SetFillBitmap(Rectangle_ExamPicture, SkinPicture(TilePicture(Official, false)));
    FState.SelectedExamType = ExamTypeOf(Kind, Official);
    FState.SelectedExamIndex = index;
    FState.SelectedExamPaper = entry;
    FState.SelectedOfficial = Official;
    FState.SelectedKind = Kind;
    Text_ExamName->setText(entry->Gettitle());
    FState.IsAllowWelcomeAni = true;
    // An exam chosen by the assignment jump keeps a stop that came meanwhile.
    if (!FState.isAssignmentSkip)
        FState.bStop = false;
    if (FState.bStop)
        return;
    if (!Official || entry->GetexamType() != QLatin1String("O")) {
        SetExamPanel(epExam);
        return;
    }
    // An official exam is sat once: not while a result of it waits to be re-sent, and
    // not when the server knows of one.
    if (!PendingResultFile(FPorts.Uid(), entry->GetexamId()).isEmpty()) {
        FPorts.ShowMessage(PendingResultRefusal(entry->Gettitle(), Kind == ecSpokenListen));
        return;
    }
    const int code = ExamDoneRequestCode(Kind, *entry);
    FPorts.SendMsg(code == ExamApi::QueryListenExamDone ? QueryIsFinishListenRequest(FPorts.Uid(), entry->GetexamId())
                                                        : QueryIsFinishSpokenRequest(FPorts.Uid(), entry->GetexamId()));
}

void TExamFrame::QuerySingleExamInfo()
{
    TeduExam* entry = FState.SelectedExamPaper;
    if (!entry)
        return;
    const TExamType type = FState.SelectedExamType;
    if (IsListenType(type) && entry->GetisOral() == -1) {
        FPorts.SendMsg(QuerySingleListenPaperRequest(FPorts.Uid(), entry->GethearPaperId(), entry->GetexamId(),
                                                     entry->GetexamType()));
        return;
    }
    if (type < etSListen || type > etOSyncTraining)
        return;
    FState.ExamPaper = std::make_unique<TeduExamPaper>();
    FPorts.SendMsg(QuerySingleSpokenRequest(FPorts.Uid(), entry->GetPaperID()));
}

void TExamFrame::DisplaySyncTrainingTitles(const QString& PaperJson)
{
    ClearSyncTrainingTitles();
    const bool listening = FState.SelectedExamPaper && FState.SelectedExamPaper->GetisOral() == -1;
    const QStringList outline = PaperOutline(PaperJson, listening);
    QWidget* content = ScrollContent(VertScrollBox_Title);
    const int width = DesignRect(VertScrollBox_Title).width() - 20;
    QFont font(ServiceFontFamily());
    font.setPixelSize(16);
    font.setBold(true);
    const QFontMetrics metrics(font);
    int y = 10;
    for (int i = 0; i < outline.size(); ++i) {
        auto* label = new QLabel(outline[i], content);
        label->setObjectName(QStringLiteral("Label_PaperTitle%1").arg(i + 1));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(font);
        SetTextColor(label, Qt::white);
        // Sized to its text, as the stored layout's automatic sizing does.
        const int height = std::max(metrics.lineSpacing(),
                                    metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, outline[i]).height());
        SetDesign(label, {0, y, width, height}, 16);
        label->show();
        FPageWidgets[pwSyncTrainingTitles].push_back(label);
        y += height + 10;
    }
    SetScrollContentHeight(VertScrollBox_Title, y);
}

// ---- the assignment jump ----------------------------------------------------------------------

void TExamFrame::RelocationByAssignmentSkip()
{
    const TeduLastAssignMent* assignment = FState.LastAssignMent.get();
    if (!assignment)
        return;
    SetSelectFrame(assignment->GetexamType() == QLatin1String("S") ? QStringLiteral("simulated")
                                                                   : QStringLiteral("official"));
    if (assignment->GetassignmentId() <= 0)
        return;
    TExamBusy busy(FState);
    const std::optional<TExamPlace> place = FindAssignedExam(FState.Lists, assignment->GetassignmentId());
    if (!place)
        return;
    Text_SimulateSpokenListenClick(Text_Kind[place->Official][place->Kind]);
    FPorts.Waiter->WaitTime(JumpPauseMs, &FState.bStop);
    if (TBookIconFrame* tile = Tile(place->Official, place->Kind, place->Index))
        ExamTileMouseUp(place->Official, place->Kind, tile);
    FPorts.Waiter->WaitTime(JumpPauseMs, &FState.bStop);
}
