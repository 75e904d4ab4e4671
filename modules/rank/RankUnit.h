#pragma once
// The ranking screen: for one class, its good recordings (a paged, playable list on the
// left), its gold-medal ranking (upper right) and its study-count ranking (lower right),
// each for this week or this month by its own toggle. A student sees the own class; a
// teacher chooses one of the own classes. Names come from the class's member list.
//
// Loading (which request follows which, paging, toggles) is TRankLoad's (RankLoad.h);
// this frame builds the rows, the toggles and the playback. GetMsg is a short switch.
// Main thread only (the end-of-playback notice is handed to it first).

#include "FrameModule.h"
#include "RankLoad.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class QVariantAnimation;
class TBusyOverlay;
class TClassRanksItemFrame;
class TClassVoiceRankItemFrame;
class TFrameClicks;
class TRectangle;

class TRankFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int FrameWidth = 1020;
    static constexpr int FrameHeight = 636;

    explicit TRankFrame(QWidget* Parent);
    ~TRankFrame() override;

    // ---- the module kit (FrameModule.h) ----
    void SetServices(const TFrameServices& Services, TFrameService Changed);
    void GetMsg(const QString& Msg);
    bool GetCanClose() const { return FCanClose; }
    void LoadUI();

    // ---- what tests look at and drive ----
    const TRankLoad& Load() const { return *FLoad; }
    QList<TClassVoiceRankItemFrame*> VoiceRows() const { return VoiceRankList; }
    QList<TClassRanksItemFrame*> GoldRows() const { return GoldRankList; }
    QList<TClassRanksItemFrame*> StudyRows() const { return StudyRankList; }
    bool Busy() const;
    QString SelectedVoiceFile() const { return FSelectedVoiceFile; }
    // How a reply 14's address is fetched (tests give their own); base's quiet transfer
    // when none is set. True when the whole file arrived.
    void SetDownloader(std::function<bool(const QString& Url, const QString& File)> Downloader)
    {
        FDownloader = std::move(Downloader);
    }
    // The voice list's scroll handler, as its scroll bar calls it.
    void RankScroll1ViewportPositionChange(int Old, int New);
    // A toggle pressed (the knob slides; the list reloads when it stands).
    void ToggleClick(TRankType List);
    // The end of a playback, on the main thread.
    void VoiceAutoStop();

private:
    struct TToggle
    {
        QWidget* Rect = nullptr;
        QWidget* Knob = nullptr;
        QLabel* KnobLabel = nullptr;
        QLabel* FarLabel = nullptr;
        QVariantAnimation* Slide = nullptr;
        bool Right = false; // the knob stands right: month
        QString KnobOff, KnobOn;
    };

    void BuildPanels();
    QWidget* BuildList(const QString& Name, const QRect& Rect, const QString& Header, TRankType Type,
                       const QStringList& Titles, const QList<int>& TitleX, const QList<int>& TitleW,
                       const QRect& ScrollRect, QScrollArea** Scroll, QWidget** Content);
    void BuildToggle(TRankType Type, QWidget* Parent, const QString& Prefix, const QRect& Rect, const QString& KnobOff,
                     const QString& KnobOn);
    void ToggleFinished(TRankType List);
    void PanelHighlight(QWidget* Entered);
    TRankLoadPorts Ports();
    void Send(const QString& Request);
    qint64 Uid() const;
    QPixmap SkinPicture(const QString& Entry) const;
    int RowFontSize(int DirectX, int Gdi) const;

    void TeacherClassesReply(const QJsonObject& Reply); // 2020
    void SelectClassComboChange();
    void ShowVoiceRank(const QList<TVoiceRankRow>& Rows, int First, const QStringList& Names);
    void ShowCountRank(TRankType Type, const QList<TCountRankRow>& Rows, int First, const QStringList& Names);
    void FreeRows(TRankType Type);
    void ShowEmptyNote(TRankType Type, bool Shown);
    void FreezeVoiceList();
    void RestoreVoiceList();

    void VoicePlay(TClassVoiceRankItemFrame* Row);
    void VoiceStop(TClassVoiceRankItemFrame* Row);
    void StopAllPlayback();
    void DownloadVoiceFile(const QJsonObject& Reply); // 14

    TFrameServices FServices;
    std::unique_ptr<TRankLoad> FLoad;
    TFrameClicks* FClicks;
    TBusyOverlay* FBusy;
    QTimer* VoiceStopTimer; // the pause after a playback's end
    std::function<bool(const QString&, const QString&)> FDownloader;
    bool FCanClose = true;
    bool FStarted = false;
    bool FAskedVoice = false; // a download address was asked for the chosen recording
    QString FSelectedVoiceKey, FSelectedVoiceFile;
    QList<TClassInfo> ClassesList;
    QList<TClassVoiceRankItemFrame*> VoiceRankList;
    QList<TClassRanksItemFrame*> GoldRankList, StudyRankList;
    QHash<int, TToggle> FToggles;

    QComboBox* SelectClassCombo;
    QLabel* FNoClassNote;
    // "暂无数据" over a list that a reply left without a row.
    QHash<int, QLabel*> FEmptyNotes;
    QWidget* VoiceRankRect;
    TRectangle* ScrollRect1;
    QScrollArea* RankScroll1;
    QWidget* FVoiceContent;
    QWidget* GoldListRect;
    QScrollArea* RankScroll2;
    QWidget* FGoldContent;
    QWidget* StudyListRect;
    QScrollArea* RankScroll3;
    QWidget* FStudyContent;
    TRectangle* VoiceTopRect;
    TRectangle* GoldTopRect;
    TRectangle* StudyTopRect;
    int FVoiceScroll = 0;
};
