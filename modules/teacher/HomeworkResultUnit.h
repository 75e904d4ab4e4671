#pragma once
// The results of one homework over the check page ("作业完成情况", THomeworkResultFrame): the
// back button, the title, the column captions "序号", "账号", "姓名", "平均分", "最高分",
// "完成度" (Label6; "单词完成量" once a row shows word progress), "学习次数", "完成时间", the
// rows in ListContentRect, the page bar (ListPage, ListPre, ListNext) and the buttons
// "点评" (Review), "作业延期" (DelayButton), shown once the first page is drawn, with
// "导出Excel" (ExportExcel) once an export event is set: it asks for a file (".xlsx",
// asking before overwriting) and raises the export event only when one was chosen, with
// it in FExcelFile.
//
// THomeworkResultItemFrame is one row: the texts of a student's result on a band of every
// other row, and, for a student with a shared recording, a two-state play button: pressed
// it raises play, released stop.

#include "BaseHint.h"
#include "HomeworkCore.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class THomeworkResultItemFrame : public QWidget
{
    Q_OBJECT
public:
    using TRowEvent = std::function<void(THomeworkResultItemFrame*)>;
    static QSize DesignSize() { return {835, 21}; }
    explicit THomeworkResultItemFrame(QWidget* Parent);

    void SetRow(const THomeworkResultRowText& Row);
    void SetID(qint64 ID) { FID = ID; }
    qint64 ID() const { return FID; }
    void SetVoiceFile(const QString& Key) { FVoiceFile = Key; }
    QString VoiceFile() const { return FVoiceFile; }
    // Shows the play button (released).
    void SetCanPlay(bool Can);
    bool CanPlay() const { return FCanPlay; }
    bool Playing() const;
    // Releases the button without raising stop.
    void ResetPlay();
    void SetBackgroundShowed(bool Showed);
    bool BackgroundShowed() const { return FBackgroundShowed; }
    void SetPlayPictures(const QPixmap& Play, const QPixmap& Playing);
    void SetMyHint(const ICustomHintPtr& Hint) { FMyHint = Hint; }
    void SetFontStr(const QString& Family);
    void SetFontSize(int Size);
    void SetPlayClick(TRowEvent E) { FPlay = std::move(E); }
    void SetStopClick(TRowEvent E) { FStop = std::move(E); }

    QLabel *No, *Account, *UserName, *AvgScore, *MaxScore, *FinishCount, *FinishWords, *StudyCount, *FinishTime;
    QPushButton* PlayButton;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QList<QLabel*> Labels() const;
    void ShowPicture();

    qint64 FID = 0;
    QString FVoiceFile;
    bool FCanPlay = false;
    bool FBackgroundShowed = false;
    bool FQuiet = false;
    QPixmap FPlayPicture, FPlayingPicture;
    ICustomHintPtr FMyHint;
    TRowEvent FPlay, FStop;
};

class THomeworkResultFrame : public QWidget
{
    Q_OBJECT
public:
    using TPanelEvent = std::function<void()>;
    static QSize DesignSize() { return {845, 626}; }
    // Rows: x 1, y (row height + 1) x i + 26 inside ListContentRect.
    static constexpr int RowTop = 26;
    explicit THomeworkResultFrame(QWidget* Parent);

    void SetTitle(const QString& Title);
    void SetPage(const QString& Label, bool Pre, bool Next);
    // "单词完成量" in place of "完成度" (kept for the panel's life).
    void ShowWordCaption();
    void ShowButtons();
    void SetButtonStr(const QString& Family);
    void SetButtonSize(int Size);
    void SetCloseClick(TPanelEvent E) { FClose = std::move(E); }
    void SetNextClick(TPanelEvent E) { FNext = std::move(E); }
    void SetPreClick(TPanelEvent E) { FPre = std::move(E); }
    void SetReviewClick(TPanelEvent E) { FReview = std::move(E); }
    void SetDelayClick(TPanelEvent E) { FDelay = std::move(E); }
    void SetExportClick(TPanelEvent E) { FExport = std::move(E); }
    // What the proposed file name of the export is made of (the class, the homework ...).
    void SetExportName(std::function<QStringList()> Name) { FExportName = std::move(Name); }

    QString FExcelFile;
    std::function<QStringList()> FExportName;

    QWidget* Background;
    QPushButton* Back;
    QPushButton* ResultTopButton;
    QLabel* HomeworkTitle;
    QWidget* ListContentRect;
    QLabel* Label6;
    QLabel* ListPage;
    QPushButton* ListPre;
    QPushButton* ListNext;
    QPushButton* Review;
    QPushButton* DelayButton;
    QPushButton* ExportExcel;

private:
    void ExportExcelClick();
    TPanelEvent FClose, FNext, FPre, FReview, FDelay, FExport;
};
