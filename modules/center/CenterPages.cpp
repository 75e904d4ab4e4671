// The overlay pages of the personal centre: the diagnosis, the score curve, the own good
// voices, the study group dialog and the honour details, and the paging strip that the
// good voices and the group dialog share.

#include "CenterUnit.h"

#include "BusyOverlay.h"
#include "CenterItems.h"
#include "DateTimeField.h"
#include "FrameKit.h"
#include "MainThreadHop.h"
#include "MyCurveUnit.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServiceFont.h"

#include <QBuffer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

using namespace CenterRules;

namespace {
// Gives each overlay the same place inside the frame and leaves it hidden. ShowLayouts later turns
// it on from the flags in FCore, so building a page never flashes it on the screen.
// WA_StyledBackground asks Qt to paint a style sheet background on the widget, and the Page
// property is something such a sheet can select by.
QWidget* MakePage(const QString& Name, QWidget* Parent)
{
    QWidget* Page = MakePanel(Name, Parent, {5, 5, 1010, 626});
    Page->setAttribute(Qt::WA_StyledBackground);
    Page->setProperty("Page", true);
    Page->hide();
    return Page;
}

// Works like MakePage but marks the widget with the Panel property and does not hide it, so a box
// appears together with the page it sits on.
QWidget* MakeBox(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    QWidget* Box = MakePanel(Name, Parent, Rect);
    Box->setAttribute(Qt::WA_StyledBackground);
    Box->setProperty("Panel", true);
    return Box;
}

// The title is a button in looks alone. It is transparent for the mouse, so the pointer over it
// still belongs to the panel below and cannot toggle it. It is checkable because the hover
// handlers show the active panel by calling setChecked on it from code.
QPushButton* MakeTitle(const QString& Name, const QString& Text, QWidget* Parent, const QRect& Rect)
{
    QPushButton* B = MakeButton(Name, Text, Parent, Rect);
    B->setProperty("TileTitle", true);
    B->setCheckable(true);
    B->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetRowFont({B}, ServiceFontFamily(), RenderFontSize(16, 14));
    return B;
}

// No date is set here. The Show methods fill the edits from FCore, with signals blocked, before
// the values matter.
QDateEdit* MakeDate(const QString& Name, QWidget* Parent, const QRect& Rect)
{
    auto* D = new QDateEdit(Parent);
    D->setObjectName(Name);
    D->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    D->setCalendarPopup(true);
    MakeTypable(D);
    SetDesignRect(D, Rect);
    return D;
}

QPushButton* MakeBack(const QString& Name, QWidget* Parent)
{
    QPushButton* B = MakeButton(Name, QStringLiteral("返回"), Parent, {900, 12, 90, 30});
    B->setProperty("Back", true);
    return B;
}

// Qt does not look at a style sheet again when a dynamic property changes. Taking the style off
// and putting it back makes rules that depend on Hot apply at once; without the two calls the
// panel would keep its old look.
void SetHot(QWidget* W, bool On)
{
    W->setProperty("Hot", On);
    W->style()->unpolish(W);
    W->style()->polish(W);
}
} // namespace

// ---- diagnosis --------------------------------------------------------------------------

void TCenterFrame::BuildAnalyzePage()
{
    // Builds the fixed parts of the page once. The labels made with an empty QString and the
    // hidden pictures are placeholders that ShowDiagnosis fills and switches at each opening.
    AnalyzeLayout = MakePage(QStringLiteral("AnalyzeLayout"), this);
    QWidget* ScoreRect = MakeBox(QStringLiteral("AnalyzeScoreRect"), AnalyzeLayout, {15, 50, 600, 250});
    MakeTitle(QStringLiteral("AnalyzeScoreButton"), QStringLiteral("口语等级"), ScoreRect, {20, 2, 120, 30});
    static const char Letters[] = "ABCDE";
    for (int i = 0; i < 5; ++i) {
        // The five level pictures lie on the same spot, so at most one may be visible at a time.
        // Index i stands for the letter at that place in ABCDE, and ShowDiagnosis relies on the
        // same order.
        Paths[i] = MakePicture(QStringLiteral("Path%1").arg(QLatin1Char(Letters[i])), ScoreRect, {40, 50, 96, 96});
        Paths[i]->hide();
        // Stars stand 32 apart from x = 374, so the fifth starts at 374 + 32 * 4 = 502.
        // ShowDiagnosis repeats this formula; change both together.
        Stars[i] = MakePicture(QStringLiteral("Star%1").arg(i + 1), ScoreRect, {374 + 32 * i, 70, 28, 28});
        Stars[i]->hide();
    }
    ScoreLabel2 = MakeLabel(QStringLiteral("ScoreLabel2"),
                            QStringLiteral("Vocendo口语根据学习者的平均成绩将口语能力分为五个等级，从高到低依次为：A、B、C、D、E"),
                            AnalyzeLayout, {15, 15, 860, 24}, 0, QStringLiteral("#888888"));
    ScoreLabel = MakeLabel(QStringLiteral("ScoreLabel"), QString(), ScoreRect, {170, 110, 400, 24}, 0,
                           QStringLiteral("#FF8A12"));
    ScoreLabel->setAlignment(Qt::AlignCenter);
    ScoreDescription = MakeLabel(QStringLiteral("ScoreDescription"), QString(), ScoreRect, {20, 150, 560, 92}, 0,
                                 QStringLiteral("#333333"));
    ScoreDescription->setWordWrap(true);
    ScoreDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* Advise = MakeBox(QStringLiteral("AdviseRect"), AnalyzeLayout, {625, 50, 370, 250});
    MakeTitle(QStringLiteral("AdviseRectButton"), QStringLiteral("改善建议"), Advise, {20, 2, 120, 30});
    AdviseLabel1 = MakeLabel(QStringLiteral("AdviseLabel1"), QStringLiteral("在元音方面，你比较常犯的错误是："), Advise,
                             {15, 38, 340, 22}, 0, QStringLiteral("#333333"));
    Suggest1 = MakeLabel(QStringLiteral("Suggest1"), QString(), Advise, {15, 60, 340, 44}, 0, QStringLiteral("#FD6100"));
    Suggest1->setWordWrap(true);
    AdviseLabel2 = MakeLabel(QStringLiteral("AdviseLabel2"), QStringLiteral("在辅音方面，你比较常犯的错误是："), Advise,
                             {15, 108, 340, 22}, 0, QStringLiteral("#333333"));
    Suggest2 = MakeLabel(QStringLiteral("Suggest2"), QString(), Advise, {15, 130, 340, 44}, 0, QStringLiteral("#FD6100"));
    Suggest2->setWordWrap(true);
    AdviseLabel3 = MakeLabel(QStringLiteral("AdviseLabel3"),
                             QStringLiteral("建议继续保持良好的口语学习习惯，进一步提高自己的口语表达能力。"), Advise,
                             {15, 180, 340, 60}, 0, QStringLiteral("#333333"));
    AdviseLabel3->setWordWrap(true);
    AdviseLabel3->hide();
    // The note covers the same area as the two captions and their Suggest labels, so ShowDiagnosis
    // shows either the note or those four, never both. AdviseLabel3 starts at y = 180, below both.
    AdviseNote = MakeLabel(QStringLiteral("AdviseNote"), NoPhonemeDataText, Advise, {15, 40, 340, 120}, 0,
                           QStringLiteral("#888888"));
    AdviseNote->setWordWrap(true);
    AdviseNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AdviseNote->hide();

    AnalyzeRect1 = MakeBox(QStringLiteral("AnalyzeRect1"), AnalyzeLayout, {15, 310, 485, 310});
    MakeTitle(QStringLiteral("AnalyzeRectButton1"), QStringLiteral("元音发音"), AnalyzeRect1, {20, 2, 120, 30});
    AnalyzeRect2 = MakeBox(QStringLiteral("AnalyzeRect2"), AnalyzeLayout, {510, 310, 485, 310});
    MakeTitle(QStringLiteral("AnalyzeRectButton2"), QStringLiteral("辅音发音"), AnalyzeRect2, {20, 2, 120, 30});
    // A column without a scored phoneme says so instead of staying blank.
    VowelEmpty = MakeLabel(QStringLiteral("VowelEmpty"), NoColumnDataText, AnalyzeRect1, {0, 130, 485, 30}, 0,
                           QStringLiteral("#AAAAAA"));
    ConsonantEmpty = MakeLabel(QStringLiteral("ConsonantEmpty"), NoColumnDataText, AnalyzeRect2, {0, 130, 485, 30}, 0,
                               QStringLiteral("#AAAAAA"));
    for (QLabel* L : {VowelEmpty, ConsonantEmpty}) {
        L->setAlignment(Qt::AlignCenter);
        L->hide();
    }
    // Entering one panel frames it and presses its title; the others are released.
    const QList<QWidget*> Panels{ScoreRect, Advise, AnalyzeRect1, AnalyzeRect2};
    // The list is captured by value because the local one is gone when the pointer moves later.
    for (QWidget* P : Panels)
        FClicks->OnHover(P, [P, Panels](bool In) {
            // Leaving a panel changes nothing, so the last one entered stays framed until the
            // pointer enters another of the four.
            if (!In)
                return;
            for (QWidget* Other : Panels) {
                SetHot(Other, Other == P);
                // The title is a direct child of its panel, so the search need not go down into
                // the phoneme rows that the two lower panels also hold. The TileTitle test keeps
                // any other direct button from being checked.
                for (QPushButton* B : Other->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                    if (B->property("TileTitle").toBool())
                        B->setChecked(Other == P);
            }
        });
    AnalyzeBackButton = MakeBack(QStringLiteral("AnalyzeBackButton"), AnalyzeLayout);
    // The rows, the animation and the sound callback are dropped before the page is switched, so
    // nothing from the diagnosis goes on behind another page.
    connect(AnalyzeBackButton, &QPushButton::clicked, this, [this] {
        FreeDiagnosis();
        FCore.OverlayPress(TOverlaySwitch::AnalyzeBack);
    });
}

// Called both on leaving the page and before ShowDiagnosis builds new rows. The stop callback is
// emptied before the deletes, so that the end of a sound does not reach objects that are going
// away. Repeated calls do no harm: the pointer is null and the list empty after the first one.
void TCenterFrame::FreeDiagnosis()
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    delete VoiceAni;
    VoiceAni = nullptr;
    qDeleteAll(DiagnosisVoiceScoreList);
    DiagnosisVoiceScoreList.clear();
}

// Fills the page from the results in FCore: first the level with its stars and texts, then one row
// for each phoneme, then the advice, whose wording depends on what the rows contain. ShowLayouts
// merely switches this page on or off, so new results appear here only through a call of this
// method.
void TCenterFrame::ShowDiagnosis()
{
    // Without any result there is no average and so no level to tell.
    const bool HasLevel = DiagnosisHasLevel(FCore.DiagnosisScoreInfo.Score, FCore.DiagnosisVoiceInfoList);
    const QChar Level = DiagnosisLevel(FCore.DiagnosisScoreInfo.Score);
    const TLevelLook Look = LevelLook(Level);
    for (int i = 0; i < 5; ++i) {
        // The Level letter is worked out even when there is no result, so each use of it and of
        // Look is guarded by HasLevel.
        Paths[i]->setVisible(HasLevel && QLatin1Char("ABCDE"[i]) == Level);
        const QRect R = DesignRect(Stars[i]);
        // Look.Stars holds star numbers counted from 1, while i counts from 0.
        const bool Shown = HasLevel && Look.Stars.contains(i + 1);
        // The x position is worked out from the base place each time, not from where the star
        // stands now, so shifts do not add up over several openings. A shift of 16 would put the
        // third star at 374 + 64 + 16 = 454; a star that is not shown goes back to its base place.
        SetDesignRect(Stars[i], {374 + 32 * i + (Shown ? Look.StarShift : 0), R.y(), R.width(), R.height()});
        Stars[i]->setVisible(Shown);
    }
    ScoreLabel->setText(HasLevel ? Look.ScoreText : NoLevelText);
    ScoreDescription->setText(HasLevel ? Look.Description : NoLevelDescription);
    // The old rows must go before the loop, which appends to the same list that FreeDiagnosis
    // empties.
    FreeDiagnosis();
    const TDiagnosisView View = BuildDiagnosis(FCore.DiagnosisVoiceInfoList);
    int Vowels = 0, Consonants = 0;
    for (int i = 0; i < View.Rows.size(); ++i) {
        const TDiagnosisRow& R = View.Rows[i];
        QWidget* Column = R.Vowel ? AnalyzeRect1 : AnalyzeRect2;
        // N is a reference to the counter of the column the phoneme belongs to, so the increment
        // below advances that column alone and vowels and consonants fill up independently, even
        // when they alternate in View.Rows.
        int& N = R.Vowel ? Vowels : Consonants;
        auto* Row = new TDiagnosisItemFrame(Column);
        Row->setObjectName(QStringLiteral("VoiceScore%1").arg(i));
        // Sixteen rows a column, the next ones beside them.
        SetDesignRect(Row, {10 + 160 * (N / 16), 40 + 16 * (N % 16), 160, 16});
        ++N;
        Row->VoiceName->setText(R.Name);
        Row->Score->setText(R.ScoreText);
        Row->SetVoiceKey(R.Code);
        Row->SetFontStr(FFontStr);
        Row->SetFontSize(RenderFontSize(12, 10));
        // The handler keeps a plain pointer to the row. It is stored in that same row's Play
        // control, and FreeDiagnosis deletes the row itself, so the pointer is not kept anywhere
        // beyond the row's own parts.
        Row->Play->SetPlayClick([this, Row] { DiagnosisPlay(Row); });
        Row->Play->SetStopClick([this] { DiagnosisStop(); });
        // A child widget created after its parent has been shown stays hidden in Qt until show is
        // called on it.
        Row->show();
        DiagnosisVoiceScoreList.append(Row);
    }
    // Every opening tells this result: the weak phonemes, that none is weak, or that
    // nothing was scored yet (the demo's and many a new user's results carry no phonemes);
    // never a caption ending in "是：" with nothing after it.
    const bool Any = !View.Rows.isEmpty();
    Suggest1->setText(View.VowelAdvice());
    Suggest2->setText(View.ConsonantAdvice());
    for (QWidget* W : std::initializer_list<QWidget*>{AdviseLabel1, Suggest1, AdviseLabel2, Suggest2})
        W->setVisible(Any);
    AdviseNote->setVisible(!Any);
    AdviseLabel3->setVisible(!View.VowelWeak.isEmpty() || !View.ConsonantWeak.isEmpty());
    // The two columns are judged one by one, so a result with vowels alone still shows the empty
    // text among the consonants.
    VowelEmpty->setVisible(View.Vowels == 0);
    ConsonantEmpty->setVisible(View.Consonants == 0);
    RepainTimer->start();
}

// Starts the mouth animation for one row and lets no other row play meanwhile. What was running
// before is removed first, so there is never more than one VoiceAni. The other rows get their
// buttons back through DiagnosisStop or AniStop.
void TCenterFrame::DiagnosisPlay(TDiagnosisItemFrame* Row)
{
    delete VoiceAni;
    VoiceAni = nullptr;
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    for (TDiagnosisItemFrame* R : DiagnosisVoiceScoreList)
        R->Play->SetCanPlay(R == Row);
    // The voice key names a folder inside the archive: a key of aa would give ani\aa\filelist.txt.
    const QString List = QStringLiteral("ani\\") + Row->VoiceKey() + QStringLiteral("\\filelist.txt");
    // Extracting the list tests whether this phoneme has an animation. Without an archive or
    // without that entry no animation is created and VoiceAni stays null, which the other methods
    // accept.
    if (!FServices.Archive || !FServices.Archive->ExtractFileToStream(List))
        return;
    // The parent is the vowel box for consonant rows too, so the mouth appears in one fixed place.
    // At 370, 160 and a size of 104 by 140 it ends at x = 474 and y = 300, just inside the box of
    // 485 by 310.
    VoiceAni = new TPngAni(AnalyzeRect1);
    VoiceAni->setObjectName(QStringLiteral("VoiceAni"));
    VoiceAni->SetAniArchive(FServices.Archive);
    VoiceAni->SetAniSnd(FServices.SoundEngine);
    VoiceAni->SetAniSpeed(31);
    VoiceAni->SetAniStyle(QStringLiteral("ImageStyle"));
    VoiceAni->SetAniHeight(140);
    VoiceAni->SetAniWidth(104);
    // The mouth stands in the vowel column's free corner.
    VoiceAni->SetAniPosX(370);
    VoiceAni->SetAniPosY(160);
    // Widgets may be touched on the main thread only, and the end may be reported from elsewhere,
    // so the handler is passed through HopToMainThread. It is set before PlayAni so that even a
    // very short animation finds it in place.
    VoiceAni->SetAniStop(HopToMainThread(this, [this] { AniStop(); }));
    VoiceAni->LoadAniFile(List);
    VoiceAni->SetAniVisible(true);
    VoiceAni->PlayAni();
}

// Answers the stop click of a row. The call comes from the row's button and not from the
// animation, so the animation can be deleted at once, whereas AniStop has to put this off.
void TCenterFrame::DiagnosisStop()
{
    delete VoiceAni;
    VoiceAni = nullptr;
    for (TDiagnosisItemFrame* R : DiagnosisVoiceScoreList)
        R->Play->SetCanPlay(true);
}

// Runs when the animation has reached its end. No button was clicked in this case, so the toggles
// are put back from code before each row may play again.
void TCenterFrame::AniStop()
{
    for (TDiagnosisItemFrame* R : DiagnosisVoiceScoreList) {
        R->Play->ResetPlayButton();
        R->Play->SetCanPlay(true);
    }
    // The animation ends itself: free it after its own call has returned.
    TPngAni* Ani = VoiceAni;
    // The member is cleared before deleteLater. Otherwise DiagnosisPlay or FreeDiagnosis could
    // delete the same object a second time after Qt has already freed it.
    VoiceAni = nullptr;
    if (Ani)
        Ani->deleteLater();
}

// ---- score curve ------------------------------------------------------------------------

void TCenterFrame::BuildCurvePage()
{
    ScoreCurveLayout = MakePage(QStringLiteral("ScoreCurveLayout"), this);
    const QString Ink = QStringLiteral("#333333");
    QLabel* L1 = MakeLabel(QStringLiteral("ScoreCurveLabel1"), QStringLiteral("开始日期："), ScoreCurveLayout,
                           {30, 15, 80, 28}, 0, Ink);
    StartDate = MakeDate(QStringLiteral("StartDate"), ScoreCurveLayout, {110, 15, 130, 28});
    QLabel* L2 = MakeLabel(QStringLiteral("ScoreCurveLabel2"), QStringLiteral("结束日期："), ScoreCurveLayout,
                           {260, 15, 80, 28}, 0, Ink);
    EndDate = MakeDate(QStringLiteral("EndDate"), ScoreCurveLayout, {340, 15, 130, 28});
    SetRowFont({L1, L2}, FFontStr, RenderFontSize(14, 12));
    ConfirmSearch = MakeButton(QStringLiteral("ConfirmSearch"), QStringLiteral("查询"), ScoreCurveLayout, {500, 14, 90, 30});
    ConfirmSearch->setProperty("Action", true);
    CurveRect = MakeBox(QStringLiteral("CurveRect"), ScoreCurveLayout, {15, 55, 980, 560});
    ScoreCurveBackButton = MakeBack(QStringLiteral("ScoreCurveBackButton"), ScoreCurveLayout);
    // Dates travel both ways: an edit by the user goes to FCore here, and ShowCurve writes the
    // dates of FCore back into the edits.
    connect(StartDate, &QDateEdit::dateChanged, this, [this](const QDate& D) { FCore.StartDateChange(D); });
    connect(EndDate, &QDateEdit::dateChanged, this, [this](const QDate& D) { FCore.EndDateChange(D); });
    connect(ConfirmSearch, &QPushButton::clicked, this, [this] { FCore.ConfirmSearchClick(); });
    connect(ScoreCurveBackButton, &QPushButton::clicked, this,
            [this] { FCore.OverlayPress(TOverlaySwitch::ScoreCurveBack); });
}

// Brings the edits and the search button in line with FCore, then gives the chart its points.
// ShowLayouts calls it whenever the curve page is visible, so it must stand being repeated.
void TCenterFrame::ShowCurve()
{
    {
        // setDate emits dateChanged, which would go straight back into FCore as if the user had
        // picked a date. The blockers last to the end of this inner block, so later edits are
        // reported again.
        const QSignalBlocker A(StartDate), B(EndDate);
        StartDate->setDate(FCore.StartDate);
        EndDate->setDate(FCore.EndDate);
    }
    ConfirmSearch->setEnabled(FCore.ConfirmSearchEnabled);
    if (!FCore.ScoreCurveVisible)
        return;
    // The chart is created the first time it is needed and then reused. It stays hidden until it
    // has its points, place and font, so it does not show half set up.
    if (!ScoreCurvePanel) {
        ScoreCurvePanel = new TMyCurveFrame(CurveRect);
        ScoreCurvePanel->hide();
    }
    // The range of the chart comes from CurveFrom and CurveTo, which are separate from the two
    // dates shown in the edits.
    ScoreCurvePanel->SetPoints(FCore.CurvePointList, FCore.CurveFrom, FCore.CurveTo);
    // SetCurvePosition: on the chart's host, at its place and size, in the page's font.
    SetDesignRect(ScoreCurvePanel, {30, 15, 920, 530});
    ScoreCurvePanel->SetFontStr(FFontStr);
    ScoreCurvePanel->SetFontSize(RenderFontSize(14, 12));
    ScoreCurvePanel->show();
}

// ---- own good voices --------------------------------------------------------------------

void TCenterFrame::BuildGoodVoicePage()
{
    GoodVoiceLayout = MakePage(QStringLiteral("GoodVoiceLayout"), this);
    StudyGoodVoiceButton = MakeButton(QStringLiteral("StudyGoodVoiceButton"), QStringLiteral("学习场好声音"), GoodVoiceLayout,
                                      {20, 12, 140, 32});
    ContestGoodVoiceButton = MakeButton(QStringLiteral("ContestGoodVoiceButton"), QStringLiteral("竞赛场好声音"),
                                        GoodVoiceLayout, {170, 12, 140, 32});
    const QString Ink = QStringLiteral("#333333");
    QLabel* L1 = MakeLabel(QStringLiteral("GoodVoiceLabel1"), QStringLiteral("开始日期："), GoodVoiceLayout, {330, 14, 80, 28},
                           0, Ink);
    GoodVoiceStartDate = MakeDate(QStringLiteral("GoodVoiceStartDate"), GoodVoiceLayout, {405, 14, 130, 28});
    QLabel* L2 = MakeLabel(QStringLiteral("GoodVoiceLabel2"), QStringLiteral("结束日期："), GoodVoiceLayout, {550, 14, 80, 28},
                           0, Ink);
    GoodVoiceEndDate = MakeDate(QStringLiteral("GoodVoiceEndDate"), GoodVoiceLayout, {625, 14, 130, 28});
    SetRowFont({L1, L2}, FFontStr, RenderFontSize(14, 12));
    GoodVoiceSearch = MakeButton(QStringLiteral("GoodVoiceSearch"), QStringLiteral("查询"), GoodVoiceLayout, {775, 13, 90, 30});
    GoodVoiceSearch->setProperty("Action", true);
    GoodVoiceRect = MakeBox(QStringLiteral("GoodVoiceRect"), GoodVoiceLayout, {15, 55, 980, 560});
    // Builds one header strip. Titles and Rects are read with the same index, so both lists need
    // the same length and order.
    auto Header = [&](const QString& Name, const QStringList& Titles, const QList<QRect>& Rects) {
        QWidget* H = MakePanel(Name, GoodVoiceRect, {10, 15, 960, 28}, QStringLiteral("background:#FFE9CC;border-radius:4px;"));
        H->setAttribute(Qt::WA_StyledBackground);
        for (int i = 0; i < Titles.size(); ++i) {
            // Cutting 11 characters removes VoiceLayout from the name: StudyVoiceLayout becomes
            // Study, and its first label is called StudyLabel1. A header whose name does not end
            // in those 11 characters would get labels with odd names.
            QLabel* L = MakeLabel(Name.left(Name.size() - 11) + QStringLiteral("Label%1").arg(i + 1), Titles[i], H,
                                  Rects[i], 0, QStringLiteral("#555555"));
            L->setAlignment(Qt::AlignCenter);
            SetRowFont({L}, FFontStr, RenderFontSize(13, 11));
        }
        return H;
    };
    StudyVoiceLayout = Header(QStringLiteral("StudyVoiceLayout"),
                              {QStringLiteral("序号"), QStringLiteral("课程"), QStringLiteral("成绩"), QStringLiteral("时间"),
                               QStringLiteral("播放")},
                              {{0, 4, 60, 20}, {70, 4, 480, 20}, {560, 4, 90, 20}, {660, 4, 200, 20}, {870, 4, 60, 20}});
    // Both headers take the same strip, so one of them has to be hidden. Score, time and play keep
    // their x positions in both; the contest header narrows the name column from 480 to 380 to
    // make room for the rank at 460.
    ContestVoiceLayout = Header(QStringLiteral("ContestVoiceLayout"),
                                {QStringLiteral("序号"), QStringLiteral("竞赛名称"), QStringLiteral("排名"),
                                 QStringLiteral("成绩"), QStringLiteral("时间"), QStringLiteral("播放")},
                                {{0, 4, 60, 20}, {70, 4, 380, 20}, {460, 4, 90, 20}, {560, 4, 90, 20}, {660, 4, 200, 20},
                                 {870, 4, 60, 20}});
    ContestVoiceLayout->hide();
    GoodVoiceBackButton = MakeBack(QStringLiteral("GoodVoiceBackButton"), GoodVoiceLayout);
    // The tabs react to pressed, so the list changes as the mouse button goes down and not on its
    // release.
    connect(StudyGoodVoiceButton, &QPushButton::pressed, this, [this] { FCore.SelectVoiceTab(false); });
    connect(ContestGoodVoiceButton, &QPushButton::pressed, this, [this] { FCore.SelectVoiceTab(true); });
    connect(GoodVoiceStartDate, &QDateEdit::dateChanged, this, [this](const QDate& D) { FCore.GoodVoiceStartDateChange(D); });
    connect(GoodVoiceEndDate, &QDateEdit::dateChanged, this, [this](const QDate& D) { FCore.GoodVoiceEndDateChange(D); });
    connect(GoodVoiceSearch, &QPushButton::clicked, this, [this] { FCore.GoodVoiceSearchClick(); });
    // The sound is stopped before the page is left, so a voice does not go on after its stop
    // button has gone from view.
    connect(GoodVoiceBackButton, &QPushButton::clicked, this, [this] {
        StopSound(QString());
        FCore.OverlayPress(TOverlaySwitch::GoodVoiceBack);
    });
}

// Redraws the whole page from FCore: tabs, dates, rows, then the paging strip. The rows carry no
// state that has to survive, so they are thrown away and built again on each call.
void TCenterFrame::ShowGoodVoices()
{
    const bool Contest = FCore.ContestTab;
    for (auto [Button, Chosen] : {std::pair{StudyGoodVoiceButton, !Contest}, std::pair{ContestGoodVoiceButton, Contest}}) {
        // The chosen tab lets the mouse through, so it cannot be pressed a second time, yet it
        // does not take on the look of a disabled button.
        Button->setAttribute(Qt::WA_TransparentForMouseEvents, Chosen);
        Button->setProperty("StyleLookup", Chosen ? QStringLiteral("ClassButtonCustom2") : QStringLiteral("ClassButtonCustom"));
        // As in SetHot, the new StyleLookup value has no visible effect until the style is applied
        // again.
        Button->style()->unpolish(Button);
        Button->style()->polish(Button);
    }
    StudyVoiceLayout->setVisible(!Contest);
    ContestVoiceLayout->setVisible(Contest);
    {
        const QSignalBlocker A(GoodVoiceStartDate), B(GoodVoiceEndDate);
        GoodVoiceStartDate->setDate(FCore.GoodVoiceStartDate);
        GoodVoiceEndDate->setDate(FCore.GoodVoiceEndDate);
    }
    GoodVoiceSearch->setEnabled(FCore.GoodVoiceSearchEnabled);
    qDeleteAll(GoodVoiceRows);
    GoodVoiceRows.clear();
    const TDisplayPage Page = FCore.VoicePage();
    for (int i = 0; i < Page.Count; ++i) {
        // Index counts through the whole list and i through the visible page. With Page.First = 20
        // and i = 3 the voice is number 23 in the list, its label reads 24 and its row stands at y
        // = 50 + 60 = 110.
        const int Index = Page.First + i;
        auto* Row = new TGoodVoiceItemFrame(GoodVoiceRect, Contest);
        Row->setObjectName((Contest ? QStringLiteral("SelfContestGoodVoice") : QStringLiteral("SelfStudyGoodVoice")) +
                           QString::number(i));
        SetDesignRect(Row, {10, 50 + 20 * i, 960, 20});
        Row->No->setText(QString::number(Index + 1));
        if (Contest) {
            const TSelfContestGoodVoiceInfo& V = FCore.SelfContestGoodVoiceInfoList[Index];
            Row->Book->setText(V.ContestName);
            // The rank is not part of the voice record; it is looked up by the contest's ID.
            Row->Rank->setText(FCore.RankText(V.ContestID));
            Row->Score->setText(ShortNumber(V.Score) + QStringLiteral("分"));
            Row->Time->setText(V.CreatedTime);
        } else {
            const TSelfStudyGoodVoiceInfo& V = FCore.SelfStudyGoodVoiceInfoList[Index];
            Row->Book->setText(V.BookName + QLatin1Char(' ') + V.UnitName + QLatin1Char(' ') + V.LessonName);
            // A long name is read whole in the hint while the pointer is over it.
            QLabel* Book = Row->Book;
            FClicks->OnHover(Book, [this, Book](bool In) {
                if (!FServices.Hint)
                    return;
                if (In)
                    FServices.Hint->ShowHint(Book);
                else
                    FServices.Hint->Hide();
            });
            Row->Score->setText(ShortNumber(V.Score) + QStringLiteral("分"));
            Row->Time->setText(V.CreatedTime);
        }
        Row->SetStripe(i % 2 == 1);
        Row->SetFontStr(FFontStr);
        Row->SetFontSize(RenderFontSize(12, 10));
        // The handler keeps the index in the whole list, not the row number, so FCore needs no
        // knowledge of the page on show. The index is valid for the list as it is now; a new list
        // gets new rows and with them new handlers.
        Row->Play->SetPlayClick([this, Index] { FCore.VoicePlay(Index); });
        Row->Play->SetStopClick([this] { FCore.VoiceStop(); });
        Row->show();
        GoodVoiceRows.append(Row);
    }
    // Fresh rows do not know whether a voice is playing, so their buttons are set after the list
    // is complete.
    ShowVoiceButtons();
    // The strip is shared, so it is taken over only while the group dialog is closed. Rows are 20
    // high from y = 50, so 22 of them end at 490 and still clear the strip at 500.
    if (FCore.GoodVoiceVisible && !FCore.MyGroupVisible) {
        PlacePagePanel(GoodVoiceRect, 500);
        ListPage->setText(Page.Label);
        ListNext->setVisible(Page.ShowNext);
        ListPre->setVisible(Page.ShowPre);
    }
    // This callback tells the page that a voice has ended by itself. The diagnosis page empties
    // the same callback, so it is set again on each refresh while this page is visible.
    if (FServices.SoundEngine && FCore.GoodVoiceVisible)
        FServices.SoundEngine->SetSndStopProc(HopToMainThread(this, [this] { VoiceAutoStop(); }));
}

// Lets either every row play, when PlayingVoice is negative, or just the one that is playing. The
// comparison uses the index in the whole list: with voice 23 playing and Page.First = 20, row 3
// matches. On another page no row matches, so none there can start a second voice.
void TCenterFrame::ShowVoiceButtons()
{
    const TDisplayPage Page = FCore.VoicePage();
    for (int i = 0; i < GoodVoiceRows.size(); ++i) {
        TPlayToggle* Play = GoodVoiceRows[i]->Play;
        const bool Mine = Page.First + i == FCore.PlayingVoice;
        Play->SetCanPlay(FCore.PlayingVoice < 0 || Mine);
        if (!Mine)
            Play->ResetPlayButton();
    }
}

// Called through the sound engine's stop callback that ShowGoodVoices sets. It looks for the first
// row whose Play control is visible, which depends on ShowVoiceButtons having withdrawn the others
// when the voice started.
void TCenterFrame::VoiceAutoStop()
{
    // The playing row's button is released first, the rest follows a moment later.
    for (TGoodVoiceItemFrame* Row : GoodVoiceRows)
        if (Row->Play->isVisible()) {
            Row->Play->ResetPlayButton();
            break;
        }
    VoiceStopTimer->start();
}

// ---- paging strip -----------------------------------------------------------------------

void TCenterFrame::BuildPagePanel()
{
    // The strip starts out as a child of GoodVoiceRect, so BuildGoodVoicePage has to run before
    // this method.
    PagePanel = MakePanel(QStringLiteral("PagePanel"), GoodVoiceRect, {0, 500, 980, 36});
    ListPre = MakeButton(QStringLiteral("ListPre"), QStringLiteral("上一页"), PagePanel, {360, 4, 80, 28});
    ListPage = MakeLabel(QStringLiteral("ListPage"), QStringLiteral("0/0"), PagePanel, {450, 4, 80, 28}, 0,
                         QStringLiteral("#333333"));
    ListPage->setAlignment(Qt::AlignCenter);
    ListNext = MakeButton(QStringLiteral("ListNext"), QStringLiteral("下一页"), PagePanel, {540, 4, 80, 28});
    for (QPushButton* B : {ListPre, ListNext})
        B->setProperty("Back", true);
    ListPre->hide();
    ListNext->hide();
    // The click does not say which list is being paged. Both users of the strip share these two
    // connections, and FCore decides what turns.
    connect(ListNext, &QPushButton::clicked, this, [this] { FCore.ListNextClick(); });
    connect(ListPre, &QPushButton::clicked, this, [this] { FCore.ListPreClick(); });
}

// Moves the one paging strip to the list that needs it now. Callers then set the label and the two
// buttons, since those still show the state of the previous owner.
void TCenterFrame::PlacePagePanel(QWidget* Owner, int Y)
{
    // setParent hides a widget in Qt even if the parent stays the same, so it is skipped when
    // nothing changes, and show is called below.
    if (PagePanel->parentWidget() != Owner)
        PagePanel->setParent(Owner);
    const QRect R = DesignRect(Owner);
    // The strip keeps its width of 980 in either owner and is centred. In the good voices box x is
    // 0; in the group list, 750 wide, it is (750 - 980) / 2 = -115. The overhang is clipped, and
    // the buttons, at 360 to 620 in the strip, land at 245 to 505, in the middle of the list.
    SetDesignRect(PagePanel, {(R.width() - 980) / 2, Y, 980, 36});
    PagePanel->show();
    // Rows created after the strip lie above it in the stacking order, so it has to be lifted
    // again after each rebuild.
    PagePanel->raise();
}

// ---- study groups -----------------------------------------------------------------------

void TCenterFrame::BuildGroupDialog()
{
    // The background spans the whole frame, so while the dialog is open the pointer cannot reach
    // the pages beneath it. Showing or hiding it takes the dialog along, as its child.
    MyGroupBackgroundRect = MakePanel(QStringLiteral("MyGroupBackgroundRect"), this, {0, 0, FrameWidth, FrameHeight});
    MyGroupBackgroundRect->setAttribute(Qt::WA_StyledBackground);
    QWidget* Dialog = MakePanel(QStringLiteral("MyGroupDialog"), MyGroupBackgroundRect, {125, 40, 770, 556});
    Dialog->setAttribute(Qt::WA_StyledBackground);
    const QString Ink = QStringLiteral("#333333");
    QLabel* Title = MakeLabel(QStringLiteral("MyGroupLabel"), QStringLiteral("申请加入学习小组"), Dialog, {20, 12, 300, 30}, 0,
                              QStringLiteral("#FF8A12"));
    QLabel* Mine = MakeLabel(QStringLiteral("MyGroupLabel1"), QStringLiteral("我的小组："), Dialog, {20, 50, 100, 24}, 0, Ink);
    JoinedGroupMemo = new QPlainTextEdit(Dialog);
    JoinedGroupMemo->setObjectName(QStringLiteral("JoinedGroupMemo"));
    JoinedGroupMemo->setReadOnly(true);
    SetDesignRect(JoinedGroupMemo, {120, 50, 630, 70});
    QLabel* Find = MakeLabel(QStringLiteral("MyGroupLabel2"), QStringLiteral("查找小组："), Dialog, {20, 134, 100, 28}, 0, Ink);
    SearchEdit = MakeEdit(QStringLiteral("SearchEdit"), Dialog, {120, 134, 500, 28});
    SearchEdit->setPlaceholderText(QStringLiteral("输入小组名称或关键字，可以查询的更准确"));
    Searching = MakeButton(QStringLiteral("Searching"), QStringLiteral("查询"), Dialog, {640, 133, 110, 30});
    Searching->setProperty("Action", true);
    SetRowFont({Title}, FFontStr, RenderFontSize(16, 14));
    SetRowFont({Mine, Find}, FFontStr, RenderFontSize(14, 12));
    GroupListRect = MakeBox(QStringLiteral("GroupListRect"), Dialog, {10, 176, 750, 330});
    QWidget* Head = MakePanel(QStringLiteral("GroupListHeader"), GroupListRect, {5, 6, 740, 24},
                              QStringLiteral("background:#FFE9CC;border-radius:4px;"));
    Head->setAttribute(Qt::WA_StyledBackground);
    const QStringList Titles{QStringLiteral("序号"), QStringLiteral("小组名称"), QStringLiteral("成员数"),
                             QStringLiteral("老师"), QStringLiteral("操作")};
    const QList<QRect> Rects{{0, 2, 50, 20}, {60, 2, 280, 20}, {350, 2, 90, 20}, {450, 2, 150, 20}, {630, 2, 90, 20}};
    for (int i = 0; i < Titles.size(); ++i) {
        // The numbering starts at 10, so the five titles are named Label10 to Label14.
        QLabel* L = MakeLabel(QStringLiteral("Label%1").arg(10 + i), Titles[i], Head, Rects[i], 0, QStringLiteral("#555555"));
        L->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        SetRowFont({L}, FFontStr, RenderFontSize(14, 12));
    }
    CloseMyGroup = MakeButton(QStringLiteral("CloseMyGroup"), QStringLiteral("关闭"), Dialog, {660, 12, 90, 30});
    CloseMyGroup->setProperty("Back", true);
    // The text is read at the moment of the click and handed on as typed; no trimming or check for
    // an empty field happens here.
    connect(Searching, &QPushButton::clicked, this, [this] { FCore.SearchingClick(SearchEdit->text()); });
    connect(CloseMyGroup, &QPushButton::clicked, this, [this] { FCore.OverlayPress(TOverlaySwitch::CloseMyGroup); });
    MyGroupBackgroundRect->hide();
}

// Refreshes the dialog from FCore: its buttons, one page of the found groups and, if the dialog is
// open, the paging strip. As with the good voices, the rows are built anew each time.
void TCenterFrame::ShowSearchedGroup()
{
    Searching->setEnabled(FCore.SearchingEnabled);
    CloseMyGroup->setEnabled(FCore.CloseMyGroupEnabled);
    qDeleteAll(StudyGroupList);
    StudyGroupList.clear();
    const TDisplayPage Page = FCore.GroupPage();
    for (int i = 0; i < Page.Count; ++i) {
        const int Index = Page.First + i;
        const TStudyGroupInfo& G = FCore.StudyGroupInfoList[Index];
        auto* Row = new TJoinGroupItemFrame(GroupListRect);
        Row->setObjectName(QStringLiteral("StudyGroup%1").arg(i));
        // Rows are 22 high from y = 36, so 11 of them end at 278, above the strip that is placed
        // at 290.
        SetDesignRect(Row, {5, 36 + 22 * i, 750, 22});
        Row->NoLabel->setText(QString::number(Index + 1));
        Row->GroupName->setText(G.GroupName);
        Row->MemberCount->setText(QString::number(G.Members));
        Row->Teacher->setText(G.TrueName);
        Row->SetID(G.GroupID);
        // The button is disabled before the request goes out, so a quick second click cannot send
        // another one. The row is not touched after JoinButtonClick, which matters if that call
        // leads to a refresh that deletes the row.
        Row->SetItemClick([this, Index](TJoinGroupItemFrame* R) {
            R->JoinButton->setEnabled(false);
            FCore.JoinButtonClick(Index);
        });
        // The status decides between three views: -1 offers the button, 0 shows the waiting state
        // and 1 the joined state. Any other value matches no branch and leaves the row as its
        // constructor made it.
        if (G.Status == -1) {
            Row->JoinButton->setText(QStringLiteral("申请"));
            Row->JoinButton->show();
            Row->JoinLabel->hide();
        } else if (G.Status == 0) {
            Row->JoinButton->setText(QStringLiteral("审核中"));
            Row->JoinButton->hide();
            Row->ShowWaitingJoin();
        } else if (G.Status == 1) {
            Row->JoinButton->setText(QStringLiteral("已加入"));
            Row->JoinButton->hide();
            Row->ShowJoined();
        }
        Row->SetFontStr(FFontStr);
        Row->SetFontSize(RenderFontSize(13, 11));
        Row->show();
        StudyGroupList.append(Row);
    }
    if (FCore.MyGroupVisible) {
        // With the strip now in the group list, the good voices page gets it back at the next
        // ShowGoodVoices after the dialog has closed.
        PlacePagePanel(GroupListRect, 290);
        ListPage->setText(Page.Label);
        ListNext->setVisible(Page.ShowNext);
        ListPre->setVisible(Page.ShowPre);
    }
}

// ---- honour details ---------------------------------------------------------------------

void TCenterFrame::BuildHonorDetails()
{
    // This page holds fixed text and pictures and takes no values from FCore, so ShowLayouts has
    // nothing to refill when it opens.
    HonorDetailLayout = MakePage(QStringLiteral("HonorDetailLayout"), this);
    const QString Ink = QStringLiteral("#333333");
    const int Text = RenderFontSize(14, 12);
    QWidget* Top = MakeBox(QStringLiteral("TopRect"), HonorDetailLayout, {15, 50, 480, 180});
    MakeTitle(QStringLiteral("TopButton"), QStringLiteral("奖章激励方式"), Top, {20, 2, 150, 30});
    QLabel* Where = MakeLabel(QStringLiteral("TopLabel"), QStringLiteral("在 学习场 学习中"), Top, {20, 40, 300, 24}, 0, Ink);
    SetRowFont({Where}, FFontStr, Text);
    static const char* const MedalLines[] = {"得分 85 分及以上一次，获得", "得分 75 分-- 84 分一次，获得",
                                             "得分 65 分-- 74 分一次，获得"};
    static const char* const Medals[] = {"gold", "silver", "copper"};
    for (int i = 0; i < 3; ++i) {
        // MedalLines and Medals are read with the same index, so line and picture must keep the
        // same order. The lines hold Chinese text and need fromUtf8; the picture names are plain
        // ASCII, so QLatin1String is enough.
        QLabel* L = MakeLabel(QStringLiteral("MedalLine%1").arg(i + 1), QString::fromUtf8(MedalLines[i]), Top,
                              {20, 70 + 34 * i, 250, 26}, 0, Ink);
        MakePicture(QStringLiteral("Detail_") + QLatin1String(Medals[i]), Top, {272, 70 + 34 * i, 20, 26});
        QLabel* One = MakeLabel(QStringLiteral("MedalOne%1").arg(i + 1), QStringLiteral("一枚"), Top, {298, 70 + 34 * i, 50, 26},
                                0, Ink);
        SetRowFont({L, One}, FFontStr, Text);
    }
    QWidget* Left = MakeBox(QStringLiteral("LeftRect"), HonorDetailLayout, {15, 240, 480, 180});
    MakeTitle(QStringLiteral("LeftButton"), QStringLiteral("奖杯激励方式"), Left, {20, 2, 150, 30});
    QLabel* Race = MakeLabel(QStringLiteral("LeftLabel"), QStringLiteral("在 竞赛场 参加竞赛"), Left, {20, 40, 300, 24}, 0, Ink);
    SetRowFont({Race}, FFontStr, Text);
    static const char* const Places[] = {"第一名，", "第二名，", "第三名，"};
    static const char* const Cups[] = {"goldcup", "silvercup", "coppercup"};
    for (int i = 0; i < 3; ++i) {
        QLabel* L = MakeLabel(QStringLiteral("CupLine%1").arg(i + 1),
                              QStringLiteral("获得") + QString::fromUtf8(Places[i]) + QStringLiteral("奖励"), Left,
                              {20, 70 + 34 * i, 200, 26}, 0, Ink);
        MakePicture(QStringLiteral("Detail_") + QLatin1String(Cups[i]), Left, {222, 70 + 34 * i, 26, 26});
        QLabel* One = MakeLabel(QStringLiteral("CupOne%1").arg(i + 1), QStringLiteral("一樽"), Left, {254, 70 + 34 * i, 50, 26},
                                0, Ink);
        SetRowFont({L, One}, FFontStr, Text);
    }
    QWidget* Bottom = MakeBox(QStringLiteral("BottomRect"), HonorDetailLayout, {505, 50, 490, 570});
    MakeTitle(QStringLiteral("BottomButton"), QStringLiteral("等级说明"), Bottom, {20, 2, 150, 30});
    static const char* const Names[] = {"口语列兵", "口语上等兵", "口语下士", "口语中士", "口语上士", "口语少尉",
                                        "口语中尉", "口语上尉", "口语少校", "口语中校", "口语上校", "口语准将",
                                        "口语少将", "口语中将", "口语上将", "口语五星上将"};
    // The ranges are display text, one for each entry of Names in the same order. No level is
    // worked out from them here, and the last has no upper end.
    static const char* const Points[] = {"0~800",        "801~1500",     "1501~2500",    "2501~4000",
                                         "4001~6000",    "6001~9000",    "9001~13500",   "13501~18000",
                                         "18001~23000",  "23001~30000",  "30001~40000",  "40001~60000",
                                         "60001~90000",  "90001~120000", "120001~180000", "180001"};
    for (int N = 1; N <= 16; ++N) {
        // N counts from 1 because it is part of the picture names, while the arrays are read at N
        // - 1. The sixteenth line starts at 38 + 33 * 15 = 533 and ends at 559, inside the box of
        // 570.
        const int Y = 38 + 33 * (N - 1);
        MakePicture(QStringLiteral("lv%1Rect").arg(N), Bottom, {16, Y, 26, 26});
        QLabel* Name = MakeLabel(QStringLiteral("lv%1Label").arg(N), QString::fromUtf8(Names[N - 1]), Bottom, {48, Y, 100, 26},
                                 0, Ink);
        // The bar grows with the level.
        QWidget* Bar = MakePanel(QStringLiteral("lv%1Bar").arg(N), Bottom, {150, Y + 8, 10 + 12 * N, 10},
                                 QStringLiteral("background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #FFD36A,stop:1 #FF8A12);"
                                                "border-radius:5px;"));
        Bar->setAttribute(Qt::WA_StyledBackground);
        QLabel* Exp = MakeLabel(QStringLiteral("lv%1expLabel").arg(N), QString::fromUtf8(Points[N - 1]), Bottom,
                                {360, Y, 120, 26}, 0, QStringLiteral("#888888"));
        SetRowFont({Name, Exp}, FFontStr, RenderFontSize(12, 10));
    }
    const QList<QWidget*> Panels{Top, Left, Bottom};
    // Unlike on the diagnosis page, leaving a panel releases it, so no panel stays marked. There
    // is no TileTitle test here either, so a button added directly to one of these panels would be
    // checked and released with the title.
    for (QWidget* P : Panels)
        FClicks->OnHover(P, [P](bool In) {
            SetHot(P, In);
            for (QPushButton* B : P->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
                B->setChecked(In);
        });
    DetailsBack = MakeBack(QStringLiteral("DetailsBack"), HonorDetailLayout);
    connect(DetailsBack, &QPushButton::clicked, this, [this] { FCore.OverlayPress(TOverlaySwitch::DetailsBack); });
}

// ---- layouts ----------------------------------------------------------------------------

void TCenterFrame::ShowLayouts()
{
    // The flags in FCore are the single source for what is visible. Visibility is set for all
    // layouts first, and the open pages are filled after that.
    MainLayout->setVisible(FCore.MainVisible);
    AnalyzeLayout->setVisible(FCore.AnalyzeVisible);
    ScoreCurveLayout->setVisible(FCore.ScoreCurveVisible);
    GoodVoiceLayout->setVisible(FCore.GoodVoiceVisible);
    HonorDetailLayout->setVisible(FCore.HonorDetailVisible);
    MyGroupBackgroundRect->setVisible(FCore.MyGroupVisible);
    // The dialog may lie over any page, so it is brought to the front each time it is shown.
    if (FCore.MyGroupVisible)
        MyGroupBackgroundRect->raise();
    if (FCore.ScoreCurveVisible)
        ShowCurve();
    // While the dialog is open the good voices are not refreshed, even if their page is visible
    // behind it. This leaves the rows alone and the shared strip with the dialog.
    if (FCore.GoodVoiceVisible && !FCore.MyGroupVisible)
        ShowGoodVoices();
    if (FCore.MyGroupVisible)
        ShowSearchedGroup();
    // This comes last because raising the dialog above would otherwise leave it on top of the busy
    // cover, and the user could click it while work is still going on.
    if (FBusy->DisableRect()->isVisible())
        FBusy->DisableRect()->raise();
}
