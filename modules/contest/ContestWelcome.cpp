// The welcome page of the contest frame: one contest's details and badge, the user's
// best and rank, the rank list with the participants' recordings, the welcome animation
// and the music, and the way back to the home panel.

#include "ContestUnit.h"

#include "ContestItems.h"
#include "ContestMessages.h"
#include "ContestProtocol.h"
#include "FrameKit.h"
#include "JsonValues.h"
#include "MainThreadHop.h"
#include "PNGAni.h"
#include "Rectangle.h"
#include "RenderFont.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "ServiceFont.h"
#include "tools.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

// Builds the page's widgets once; the reply handlers below only fill them. FClicks must already
// exist, since the hover handlers are registered on it here. Rectangles are design coordinates
// relative to the parent named in each call.
void TContestFrame::BuildWelcomePanel()
{
    WelcomeBackground = MakePanel(QStringLiteral("WelcomeBackground"), this, {2, 0, 1020, FrameHeight});
    WelcomeBackground->setAttribute(Qt::WA_StyledBackground);
    QWidget* Card = MakePanel(QStringLiteral("WelcomeCard"), WelcomeBackground, {16, 11, 988, 622});
    Card->setAttribute(Qt::WA_StyledBackground);
    RaceBanner = MakePicture(QStringLiteral("RaceBanner"), Card, {0, 0, 545, 145});
    QWidget* Bar = MakePanel(QStringLiteral("RaceBannerBar"), Card, {0, 145, 545, 26});
    Bar->setProperty("OrangeBar", true);
    Bar->setAttribute(Qt::WA_StyledBackground);
    RaceBannerName = MakeLabel(QStringLiteral("RaceBannerName"), QString(), Bar, {0, 0, 545, 26}, 0, QStringLiteral("#FFFFFF"));
    RaceBannerName->setAlignment(Qt::AlignCenter);
    SetFont(RaceBannerName, 15);
    static const char* const Titles[] = {"主办单位：", "竞赛日期：", "参赛资格：", "竞赛主题：", "参赛人数：", "竞赛介绍：", "竞赛奖励："};
    static const int Rows[] = {193, 219, 245, 272, 297, 325, 460};
    // Addresses of the member pointers, so the loop's assignment through Values[I] sets the fields
    // themselves. Titles, Rows, Values and Names run in parallel: a new line needs an entry at the
    // same position in all four, a new loop bound, and a look at the tests for index 5 and above.
    QLabel** Values[] = {&Organizer, &RaceDate, &JoinCondition, &RaceTitle, &Label_PersonCount, &RaceDescription, &RaceReward};
    static const char* const Names[] = {"Organizer", "RaceDate", "JoinCondition", "RaceTitle", "Label_PersonCount",
                                        "RaceDescription", "RaceReward"};
    const int Px = RenderFontSize(14, 12);
    for (int I = 0; I < 7; ++I) {
        QLabel* T = MakeLabel(QStringLiteral("Label_WelcomeTitle%1").arg(I + 1), QString::fromUtf8(Titles[I]), Card,
                              {0, Rows[I], 124, 22}, 0);
        T->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        T->setProperty("WelcomeTitle", true);
        SetFont(T, Px);
        // The last two values are tall, wrapped text blocks. The description runs from 327 to 449,
        // just clear of the reward's title at 460; the reward runs from 462 to 611, inside the
        // card's height of 622. The other values are single lines, 22 high.
        const QRect R = I == 5 ? QRect(122, Rows[I] + 2, 400, 122) : I == 6 ? QRect(122, Rows[I] + 2, 400, 149)
                                                                            : QRect(122, Rows[I], 200, 22);
        QLabel* V = MakeLabel(QLatin1String(Names[I]), QString(), Card, R, 0);
        V->setProperty("WelcomeValue", true);
        V->setAlignment(I >= 5 ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter);
        V->setWordWrap(I >= 5);
        SetFont(V, Px);
        *Values[I] = V;
        // The hint service is looked up at each hover, not when the handler is registered, so one
        // set after the page was built is used, and without one hovering does nothing.
        FClicks->OnHover(V, [this, V](bool In) {
            if (!FServices.Hint)
                return;
            if (In)
                FServices.Hint->ShowHint(V);
            else
                FServices.Hint->Hide();
        });
    }
    FClicks->OnHover(RaceBannerName, [this](bool In) {
        if (!FServices.Hint)
            return;
        if (In)
            FServices.Hint->ShowHint(RaceBannerName);
        else
            FServices.Hint->Hide();
    });
    RaceLogo = MakePicture(QStringLiteral("RaceLogo"), Card, {330, 200, 72, 72});
    StartRace = MakeButton(QStringLiteral("StartRace"), QStringLiteral("开始比赛"), Card, {317, 282, 98, 30});
    SetFont(StartRace, 15);
    // The hidden state of this button is more than looks: RaceRankReply reads it to choose between
    // the welcome animation and going straight to the recordings.
    StartRace->hide();
    connect(StartRace, &QPushButton::clicked, this, &TContestFrame::StartRaceClick);

    LeftPanel = MakePicture(QStringLiteral("LeftPanel"), Card, {545, 0, 443, 146});
    JoinedMenCount = MakeLabel(QStringLiteral("JoinedMenCount"), QString(), LeftPanel, {0, 9, 443, 32}, 0,
                               QStringLiteral("#FFFFFF"));
    JoinedMenCount->setAlignment(Qt::AlignCenter);
    SetFont(JoinedMenCount, 20);
    QWidget* RankBar = MakePanel(QStringLiteral("RankBar"), Card, {545, 145, 443, 30});
    RankBar->setProperty("OrangeBar", true);
    RankBar->setAttribute(Qt::WA_StyledBackground);
    MyRank = MakeLabel(QStringLiteral("MyRank"), QString(), RankBar, {9, 0, 240, 30}, 0, QStringLiteral("#FFFFFF"));
    MyMaxScore = MakeLabel(QStringLiteral("MyMaxScore"), QString(), RankBar, {256, 0, 180, 30}, 0, QStringLiteral("#FFFFFF"));
    SetFont(MyRank, 14);
    SetFont(MyMaxScore, 14);
    static const char* const Columns[] = {"排名", "选手", "成绩", "所属学校"};
    static const QRect ColumnRects[] = {{21, 185, 37, 24}, {59, 185, 95, 24}, {151, 185, 40, 24}, {192, 185, 190, 24}};
    for (int I = 0; I < 4; ++I) {
        // The column rectangles are relative to the rank list, which starts at x 553 in the card.
        // The first heading, for example, lands at 21 + 553 = 574.
        const QRect R = ColumnRects[I].translated(553, 0);
        QLabel* T = MakeLabel(QStringLiteral("Label_RankColumn%1").arg(I + 1), QString::fromUtf8(Columns[I]), Card, R, 0);
        T->setAlignment(Qt::AlignCenter);
        T->setProperty("WelcomeTitle", true);
        SetFont(T, Px);
    }
    RaceRankBox = new QScrollArea(Card);
    RaceRankBox->setObjectName(QStringLiteral("RaceRankBox"));
    RaceRankBox->setFrameShape(QFrame::NoFrame);
    RaceRankBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this the viewport would paint its own background over the card's.
    RaceRankBox->viewport()->setAutoFillBackground(false);
    SetDesignRect(RaceRankBox, {553, 215, 440, 380});
    FRankContent = new QWidget;
    FRankContent->setObjectName(QStringLiteral("RaceRankContent"));
    FRankContent->setProperty("ListContent", true);
    // The scroll area takes ownership of the content widget. Its height of 10 is only a start;
    // ShowRaceRank enlarges it row by row.
    RaceRankBox->setWidget(FRankContent);
    SetDesignRect(FRankContent, {0, 0, 430, 10});
    Rectangle_WelcomeAni = MakePanel(QStringLiteral("Rectangle_WelcomeAni"), Card, {416, 192, 132, 132});
    // PlayWelcomeAni raises this panel above its siblings, so it has to let clicks and hovers
    // through to whatever lies under it.
    Rectangle_WelcomeAni->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A child of the background, not of the card, and created after the card, so it lies on top of
    // it. Raising something inside the card, as RaceRankReply does with LeftPanel, cannot cover
    // it.
    Button_Return = MakeButton(QStringLiteral("Button_Return"), QStringLiteral("×"), WelcomeBackground, {957, 10, 20, 20}, 14);
    connect(Button_Return, &QPushButton::clicked, this, &TContestFrame::Button_ReturnClick);
}

// ---- opening a contest -------------------------------------------------------------------

void TContestFrame::SendRaceDetails(qint64 RaceId)
{
    // PlayWelcomeAni starts nothing while this flag is set, so a stop left over from an earlier
    // leave has to be cleared before a contest is opened.
    FExit.bStop = false;
    Send(ContestMessages::RaceDetail(Uid(), RaceId));
}

// First link of a chain in which each reply triggers the next request: details, then the user's
// best, then the rank list. A refusal is shown and ends the chain, with the details held before
// left as they were.
void TContestFrame::RaceDetailReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowRefusal(ContestCode::RaceDetail, Refusal);
        return;
    }
    FCurRaceDetailInfo = RaceDetailOf(Reply);
    ShowRaceDetails();
}

// Shows what the details reply holds and blanks what later replies bring. It then either asks for
// the user's score or first requests the address of a missing picture.
void TContestFrame::ShowRaceDetails()
{
    SetContestPanel(cpRaceWelcome);
    // The end-of-playback notice is passed through a hop, because PlayFinish touches widgets and
    // may only run on the main thread. It is registered again each time a contest is shown.
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc(HopToMainThread(this, [this] { PlayFinish(); }));
    const TRaceDetailInfo& D = FCurRaceDetailInfo;
    Organizer->setText(D.Holder);
    RaceDate->setText(DatePart(D.StartTime) + QStringLiteral(" 至 ") + DatePart(D.EndTime));
    JoinCondition->setText(D.Credential);
    RaceTitle->setText(D.Title);
    // Copies, because replace() changes the string in place and the stored details must stay as
    // received.
    QString Description = D.Description, Reward = D.Reward;
    // The pattern is the four visible characters backslash, r, backslash, n, not real control
    // characters. A text holding them between "a" and "b" becomes two lines; a real line break is
    // left alone.
    RaceDescription->setText(Description.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n")));
    RaceReward->setText(Reward.replace(QStringLiteral("\\r\\n"), QStringLiteral("\n")));
    RaceBanner->SetFillBitmap(SkinPicture(QStringLiteral("png\\Contest\\ContestIcon.png")));
    RaceBannerName->setText(D.RaceName);
    // The logo and the figures arrive later or not at all. Without clearing them, the previous
    // contest's values would stand beside the new contest's name, and would stay there if a reply
    // is refused.
    RaceLogo->SetFillBitmap(QPixmap());
    MyRank->clear();
    MyMaxScore->clear();
    JoinedMenCount->clear();
    Label_PersonCount->clear();
    const bool Badge = !D.BadgeFile.isEmpty() && QFileInfo::exists(D.BadgeFile);
    const bool Banner = !D.BannerFile.isEmpty() && QFileInfo::exists(D.BannerFile);
    // Only with both files on disk is the badge loaded here. If the badge has a name but either
    // file is missing, the badge's address is requested, even when the badge itself is present.
    // With no badge name, a missing banner is requested; if there is nothing to fetch, the score
    // is asked for at once. The two download branches do not ask for the score themselves.
    if (Badge && Banner) {
        LoadPicture(RaceLogo, D.BadgeFile);
        SendSelfRaceScore(D.RaceID);
    } else if (!D.BadgeFile.isEmpty()) {
        SendDownloadURL(D.BadgeKey, RaceDetailBadge, 0);
    } else if (!D.BannerFile.isEmpty() && !Banner) {
        // A badge name the key rule refuses is not fetched; the banner still is.
        SendDownloadURL(D.BannerKey, RaceDetailBanner, 0);
    } else {
        SendSelfRaceScore(D.RaceID);
    }
}

void TContestFrame::SendSelfRaceScore(qint64 RaceId)
{
    Send(ContestMessages::SelfRaceScore(Uid(), RaceId));
}

// Second link of the chain. After a refusal the four texts stay blank and the rank list is not
// requested from here.
void TContestFrame::SelfRaceScoreReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowRefusal(ContestCode::SelfRaceScore, Refusal);
        return;
    }
    const TSelfScoreTexts Texts = SelfScoreTextsOf(Reply, IsTeacher());
    MyRank->setText(Texts.MyRank);
    MyMaxScore->setText(Texts.MyMaxScore);
    JoinedMenCount->setText(Texts.JoinedMenCount);
    Label_PersonCount->setText(Texts.PersonCount);
    // The contest comes from the stored details, not from this reply, so FCurRaceDetailInfo must
    // still be that of the open page.
    SendRaceRank(FCurRaceDetailInfo.RaceID);
}

void TContestFrame::SendRaceRank(qint64 RaceId)
{
    Send(ContestMessages::RaceRank(Uid(), RaceId));
}

// Last link of the chain: builds the rows and sets the playing step, by which PlayFinish and
// StopWelcomeSounds later decide what to do.
void TContestFrame::RaceRankReply(const QJsonObject& Reply)
{
    const TServerRefusal Refusal = ReadRefusal(Reply);
    if (Refusal.Refused()) {
        ShowRefusal(ContestCode::RaceRank, Refusal);
        return;
    }
    RaceRankInfoList = RankInfosOf(Reply);
    ShowRaceRank();
    LeftPanel->raise();
    // isHidden() tells whether the button itself was hidden, regardless of its parents, so the
    // choice does not depend on the page being on screen at this moment.
    if (!StartRace->isHidden()) {
        // Set before the animation starts, so that an end notice is judged by the new step and not
        // by the one before.
        FCurPlayingStep = WelcomeAni;
        PlayWelcomeAni();
    } else {
        // Without the animation the page goes straight to the step in which rows can be played,
        // with -1 meaning that no row is chosen.
        FCurPlayingStep = RankVoice;
        FCurVoice = -1;
    }
    RepaintTimer->start();
}

// Deletes the rows at once, not through the event loop, so it must not run from inside a row's own
// click handler. Clearing the list keeps the sound methods from walking over dead pointers.
void TContestFrame::FreeRankRows()
{
    qDeleteAll(RaceRankList);
    RaceRankList.clear();
}

// Rebuilds all rows from RaceRankInfoList. Row P, its tag and entry P of that list belong
// together; the playback methods rely on this to find a row's recording, so neither list may be
// reordered alone.
void TContestFrame::ShowRaceRank()
{
    FreeRankRows();
    QList<double> Scores;
    for (const TRaceRankInfo& R : std::as_const(RaceRankInfoList))
        Scores << R.MaxScore;
    const QList<int> Places = RankPlaces(Scores);
    for (int P = 0; P < RaceRankInfoList.size(); ++P) {
        const TRaceRankInfo& R = RaceRankInfoList.at(P);
        auto* Row = new TRaceRankItemFrame(FRankContent, FServices.Archive);
        Row->setObjectName(QStringLiteral("RaceRank%1").arg(P));
        Row->SetTag(P);
        Row->SetTexts(R.RacerName, ShortestText(R.MaxScore), R.SchoolName);
        // Places count from zero: place 0 is shown as "1", while the cup is picked from the
        // zero-based value.
        Row->SetPlace(CupOfPlace(Places.at(P)), QString::number(Places.at(P) + 1), FServices.Archive);
        // Rows are 10 apart with 5 above the first: row 0 starts at 5, row 2 at twice the row
        // height plus 25.
        const int Y = (TRaceRankItemFrame::RowHeight + 10) * P + 5;
        SetDesignRect(Row, {0, Y, TRaceRankItemFrame::RowWidth, TRaceRankItemFrame::RowHeight});
        Row->SetItemClick([this](TRaceRankItemFrame* Item) { RaceRankPlayVoice(Item); });
        Row->SetMyHint(FServices.Hint);
        Row->SetFontStr(ServiceFontFamily());
        // No recording, or one whose name the key rule refuses: no trumpet.
        Row->SetPlayVisible(!R.VoiceKey.isEmpty() && !R.VoiceFile.isEmpty());
        // Needed because a child added to a parent that is already visible stays hidden until it
        // is shown.
        Row->show();
        RaceRankList << Row;
        // Grows the content with each row, leaving 5 below the last one, so the scroll range ends
        // there.
        SetDesignRect(FRankContent, {0, 0, 430, Y + TRaceRankItemFrame::RowHeight + 5});
    }
}

// ---- sound -------------------------------------------------------------------------------

void TContestFrame::PlayWelcomeAni()
{
    // Done before the stop test, so an earlier animation is gone even when no new one may start.
    FreeWelcomeAni();
    if (FExit.bStop)
        return;
    RaceDetailTeacherAni = new TPngAni(Rectangle_WelcomeAni);
    RaceDetailTeacherAni->SetAniArchive(FServices.Archive);
    RaceDetailTeacherAni->SetAniSpeed(32);
    RaceDetailTeacherAni->SetAniSnd(FServices.SoundEngine);
    RaceDetailTeacherAni->SetAniStyle(QStringLiteral("ImageStyle"));
    // The panel's current size, not the design size of 132, so the animation matches the scaled
    // screen.
    RaceDetailTeacherAni->SetAniWidth(Rectangle_WelcomeAni->width());
    RaceDetailTeacherAni->SetAniHeight(Rectangle_WelcomeAni->height());
    RaceDetailTeacherAni->SetAniPosX(0);
    RaceDetailTeacherAni->SetAniPosY(0);
    RaceDetailTeacherAni->LoadAniFile(QStringLiteral("ani\\WelcomeToContest\\filelist.txt"));
    RaceDetailTeacherAni->SetAniLoopPlay(false);
    Rectangle_WelcomeAni->raise();
    RaceDetailTeacherAni->PlayAni(true);
}

// Stops the animation but keeps the object; FreeWelcomeAni deletes it. Harmless when there is
// none.
void TContestFrame::StopWelcomeAni()
{
    if (RaceDetailTeacherAni)
        RaceDetailTeacherAni->StopAni(faLast);
}

void TContestFrame::FreeWelcomeAni()
{
    delete RaceDetailTeacherAni;
    // StopWelcomeAni tests this pointer, so it must not be left pointing at the deleted object.
    RaceDetailTeacherAni = nullptr;
}

// Moves the page on when a sound ends. The action depends on the current step and on whether the
// welcome page is hidden, so the step has to be right before any sound is started.
void TContestFrame::PlayFinish()
{
    switch (PlayFinishAction(FCurPlayingStep, !WelcomeBackground->isHidden())) {
    case TPlayFinishAction::PlayMusic:
        FCurPlayingStep = BGM;
        if (FServices.SoundEngine)
            FServices.SoundEngine->PlaySound(QStringLiteral("audio\\the mass.mp3"), true);
        break;
    case TPlayFinishAction::MusicEnded:
        FCurVoice = -1;
        FCurPlayingStep = RankVoice;
        if (FServices.SoundEngine)
            FServices.SoundEngine->StopSound();
        break;
    case TPlayFinishAction::RankVoiceEnded:
        // While a row's recording is still being fetched nothing of it plays yet: the
        // notice is a late one of the sound before, and must not cancel the row.
        if (Timer_RecoverRankPlayButton->isActive())
            break;
        // The row that was playing goes back to rest, and the other rows that have a recording get
        // their trumpets back. If row 1 of three was playing, rows 0 and 2 reappear; row 1 was
        // visible all along.
        FCurVoice = -1;
        for (int I = 0; I < RaceRankList.size(); ++I) {
            TRaceRankItemFrame* Row = RaceRankList.at(I);
            if (Row->Playing()) {
                Row->SetPlaying(false);
                if (FServices.SoundEngine)
                    FServices.SoundEngine->StopSound();
            } else if (!RaceRankInfoList.value(I).VoiceFile.isEmpty()) {
                Row->SetPlayVisible(true);
            }
        }
        break;
    case TPlayFinishAction::Nothing:
        break;
    }
}

// Expects the row to have switched its playing state before calling: Playing() true means the
// click asks for a start, false that it asks for a stop. Whatever sounded before is stopped in
// both cases.
void TContestFrame::RaceRankPlayVoice(TRaceRankItemFrame* Row)
{
    StopWelcomeAni();
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
    FCurPlayingStep = RankVoice;
    if (Row->Playing()) {
        // Hides all trumpets and resets the other rows, so no second recording can be started from
        // the list meanwhile; the clicked row is shown again right after.
        for (TRaceRankItemFrame* Other : std::as_const(RaceRankList)) {
            Other->SetPlayVisible(false);
            if (Other != Row)
                Other->SetPlaying(false);
        }
        Row->SetPlayVisible(true);
        FCurVoice = Row->Tag();
        const TRaceRankInfo Info = RaceRankInfoList.value(FCurVoice);
        if (!Info.VoiceFile.isEmpty() && QFileInfo::exists(Info.VoiceFile)) {
            if (FServices.SoundEngine)
                FServices.SoundEngine->PlaySound(Info.VoiceFile, false);
            RankVoiceFailed();
        } else {
            // The running timer marks a recording still being fetched. PlayFinish ignores end
            // notices meanwhile, and the tick brings the trumpets back if no address arrives. It
            // is therefore started before the request goes out.
            Timer_RecoverRankPlayButton->start();
            SendDownloadURL(Info.VoiceKey, RaceRankVoice, FCurVoice);
        }
    } else {
        RestoreTrumpets(false);
    }
}

// Called straight after PlaySound, while the engine's fault still concerns that recording. Without
// a sound engine a default fault is tested instead.
bool TContestFrame::RankVoiceFailed()
{
    const TSoundFault Fault = FServices.SoundEngine ? FServices.SoundEngine->GetPlayFault() : TSoundFault();
    if (!Fault)
        return false;
    // The sound engine leaves the telling of a recording's playback to its caller.
    ShowText(SoundFaultText(Fault));
    RestoreTrumpets(false);
    return true;
}

// Puts every row to rest. With AllRows false only rows naming a recording file show a trumpet;
// with true all of them do. An index beyond the info list yields an empty entry, so it counts as
// having no recording.
void TContestFrame::RestoreTrumpets(bool AllRows)
{
    for (int I = 0; I < RaceRankList.size(); ++I) {
        RaceRankList.at(I)->SetPlaying(false);
        RaceRankList.at(I)->SetPlayVisible(AllRows || !RaceRankInfoList.value(I).VoiceFile.isEmpty());
    }
}

void TContestFrame::RankVoiceUrl(const QJsonObject& Reply)
{
    // A refused address: the icons come back with the recovery timer's tick.
    if (ReadRefusal(Reply).Refused())
        return;
    // The address has come, so the recovery tick must not bring the trumpets back in the middle of
    // the transfer.
    Timer_RecoverRankPlayButton->stop();
    // Uses the index stored with the download request. One outside the list gives an empty file
    // name, which ends in the message below.
    const QString File = RaceRankInfoList.value(CurDownIndex).VoiceFile;
    DownloadFile(JsonString(Reply, ContestKey::Url), File);
    if (!File.isEmpty() && QFileInfo::exists(File)) {
        if (FServices.SoundEngine)
            FServices.SoundEngine->PlaySound(File, false);
        RankVoiceFailed();
    } else {
        ShowText(QStringLiteral("音频不存在"));
        RestoreTrumpets(false);
    }
}

// Runs when no usable address came in time. Stopping the timer makes it fire once per request and
// also ends the state in which PlayFinish ignores notices.
void TContestFrame::Timer_RecoverRankPlayButtonTimer()
{
    Timer_RecoverRankPlayButton->stop();
    RestoreTrumpets(false);
}

// Silences whatever the current step is playing, but leaves the step itself and the animation
// object as they are. Music and recordings are stopped by file name, unlike in Button_ReturnClick,
// which stops without naming one.
void TContestFrame::StopWelcomeSounds()
{
    switch (FCurPlayingStep) {
    case WelcomeAni:
        StopWelcomeAni();
        break;
    case BGM:
        if (!WelcomeBackground->isHidden() && FServices.SoundEngine)
            FServices.SoundEngine->StopSound(QStringLiteral("audio\\the mass.mp3"));
        break;
    case RankVoice:
        for (int I = 0; I < RaceRankList.size(); ++I) {
            TRaceRankItemFrame* Row = RaceRankList.at(I);
            if (Row->Playing()) {
                Row->SetPlaying(false);
                if (FServices.SoundEngine)
                    FServices.SoundEngine->StopSound(RaceRankInfoList.value(I).VoiceFile);
            } else if (!RaceRankInfoList.value(I).VoiceFile.isEmpty()) {
                Row->SetPlayVisible(true);
            }
        }
        break;
    // Nothing of this page sounds in these steps. As the switch has no default, a compiler that
    // checks enum switches can point here when a step is added.
    case Idle:
    case contesthome:
        break;
    }
}

void TContestFrame::Button_ReturnClick()
{
    StopWelcomeAni();
    // Only the steps belonging to this page stop the engine; in any other step its sound is left
    // alone.
    if ((FCurPlayingStep == WelcomeAni || FCurPlayingStep == BGM || FCurPlayingStep == RankVoice) && FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
    FreeWelcomeAni();
    SetContestPanel(cpHome);
    // Marks the past contest whose ID is in OldRaceID and unmarks all other rows, so the list
    // shows again which one was opened.
    for (TPastRaceItemFrame* Row : std::as_const(PastRaceList))
        Row->SetSelected(Row->ID() == OldRaceID);
}
