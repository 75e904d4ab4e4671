// Marking a sheet: "阅卷" on a results row opens the scoring panel; the paper (2079),
// each paper package (13, 14), the sheet (2085 single) and its answer package follow in
// turn; a click on the tree shows an item with its audio, pictures and answer; typed
// marks are written into the sheet's answer content at once; "确定" sends them (85).
// Main thread only; the end of a playback reaches it through the frame's queue.

#include "TeacherUnit.h"

#include "AppPath.h"
#include "ComboUnit.h"
#include "CommonConst.h"
#include "ExamResultItemUnit.h"
#include "ExamResultUnit.h"
#include "InterfaceArchive.h"
#include "MaterialDownloads.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "ScoringLinePicUnit.h"
#include "ScoringUnit.h"
#include "SoundEngine.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherRequests.h"
#include "TeacherText.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const QString QVoice = QStringLiteral("qvoice.mp3");
const QString AVoice = QStringLiteral("avoice.mp3");
// The content text starts below a picture or the item frames: at least this many lines.
constexpr int PushDownLines = 11;
// The toggle that played rests this long before its stop follows.
constexpr int PlayStopPauseMs = 100;

using TeacherPageKit::BySize;

// Memos show plain line breaks; the texts keep CR LF.
QString Shown(const QString& Text)
{
    QString S = Text;
    S.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return S;
}

int NodeOf(const QTreeWidgetItem* Item)
{
    return Item ? Item->data(0, Qt::UserRole).toInt() : -1;
}

} // namespace

TScoringPanelFrame* TTeacherFrame::Scoring() const
{
    return ScoringPanel;
}

QString TTeacherFrame::TmpPath(const QString& Name) const
{
    return TAppPath::ProgramPath(QStringLiteral("tmp/") + Name);
}

// ---- opening and closing -------------------------------------------------------------

const TClassExamResultInfo* TTeacherFrame::SelectedResult() const
{
    for (const TExamResultItemFrame* Row : ExamResultList)
        if (Row->Selected())
            for (const TClassExamResultInfo& R : ClassExamResultList)
                if (R.UserID == Row->ID())
                    return &R;
    return nullptr;
}

void TTeacherFrame::ScoringClick(TExamResultItemFrame* Row)
{
    for (TExamResultItemFrame* R : std::as_const(ExamResultList))
        R->SetSelected(R->ID() == Row->ID());
    if (!MyComboBox || MyComboBox->ItemIndex() < 0) {
        ShowText(QStringLiteral("没有选择班级，\r\n请点击返回按钮选择班级后再阅卷。"));
        return;
    }
    if (ScoringPanel)
        return;
    // The module is not left while a sheet is open (the host asks through 10009).
    SetCanClose(false);
    auto* Panel = new TScoringPanelFrame(Details);
    Panel->setObjectName(QStringLiteral("ScoringPanel"));
    Panel->setGeometry(Details->rect());
    Panel->SetCloseClick([this](QObject*) { LeaveScoring(); });
    Panel->SetQuestionPlayClick([this](QObject*) { QPlayClick(); });
    Panel->SetQuestionPlayStop([this](QObject*) { QPlayStop(); });
    Panel->SetAnswerPlayClick([this](QObject*) { APlayClick(); });
    Panel->SetAnswerPlayStop([this](QObject*) { APlayStop(); });
    Panel->SetTypeScore([this](QObject*) { TypingScore(); });
    Panel->SetConfirmScoring([this](QObject*) { ConfirmScore(); });
    Panel->SetScrolled([this](QObject*) { StartRepaint(); });
    Panel->SetTreeClick([this](QObject*) { PaperQuestionClick(); });
    Panel->SetButtonStr(TeacherFontFamily());
    Panel->SetButtonSize(BySize(14, 12));
    Panel->SetFontStr(TeacherFontFamily());
    Panel->SetFontSize(BySize(13, 11));
    Panel->SetPlayPictures(FPlayPicture, FPlayingPicture);
    Panel->show();
    Panel->raise();
    ScoringPanel = Panel;
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc(PlaybackEnded([this] { PlayOver(); }));
    QuestionList.Clear();
    AnswerList.clear();
    PaperMaterials.clear();
    PaperInfoList.clear();
    PaperOriginScore.clear();
    StudentAnswer.clear();
    SelectedQA = TSelectedQnA();
    FMarkNode = -1;
    FMarkTyped = false;
    FMarksUnsent = false;
    FDownloads->SetLists(&PaperMaterials, &PaperInfoList);
    FDownloads->PaperIndex = 0;
    FDownloads->PaperDownloadOK = false;
    SendPaperDetail();
}

void TTeacherFrame::ScoringClose()
{
    if (!ScoringPanel) {
        FDownloads->ClearLists();
        return;
    }
    if (FServices.SoundEngine)
        FServices.SoundEngine->SetSndStopProc({});
    StopPlaying();
    FreePaperLines();
    FDownloads->ClearLists();
    FDownloads->PaperDownloadOK = false;
    QuestionList.Clear();
    AnswerList.clear();
    PaperMaterials.clear();
    PaperInfoList.clear();
    PaperOriginScore.clear();
    StudentAnswer.clear();
    FMarkNode = -1;
    FMarkTyped = false;
    FMarksUnsent = false;
    // The back button's own click may be running: the panel goes once it has returned.
    ScoringPanel->hide();
    ScoringPanel->setObjectName(QString());
    ScoringPanel->deleteLater();
    ScoringPanel = nullptr;
    SetCanClose(true);
}

// ---- the loading chain ---------------------------------------------------------------

void TTeacherFrame::SendPaperDetail()
{
    const TClassExamResultInfo* R = SelectedResult();
    Send(PaperDetailRequest(Uid(), R ? std::optional<qint64>(R->ExamPaperID) : std::nullopt));
    SetCanChange(false);
}

void TTeacherFrame::SendStudentAnswer()
{
    const TClassExamResultInfo* R = SelectedResult();
    Send(StudentAnswerRequest(Uid(), R ? std::optional<qint64>(R->ExamAnswerID) : std::nullopt));
    SetCanChange(false);
}

void TTeacherFrame::PaperReply(int Code, const QJsonObject& Reply)
{
    // Without a sheet being marked, the reply is the assignment pages' (their paper list
    // or a paper previewed).
    if (!ScoringPanel) {
        if (Code == TeacherCode::TeacherPapersReply)
            TeacherPapersReply(Reply);
        else
            ExamPaperListReply(Reply);
        return;
    }
    if (Refused(Code, Reply)) {
        SetCanChange(true);
        return;
    }
    const TPaperParse Parsed = ParsePaper(Reply, QuestionList, TmpPath(QString()));
    PaperMaterials = Parsed.Materials;
    PaperOriginScore = Parsed.OriginScores;
    BuildScoringTree();
    for (const QString& Message : Parsed.Messages)
        ShowText(Message);
    FDownloads->PaperIndex = 0;
    FDownloads->SendPaperMaterial();
    SetCanChange(true);
}

void TTeacherFrame::BuildScoringTree()
{
    QTreeWidget* Tree = ScoringPanel->PaperTreeView;
    Tree->clear();
    QHash<int, QTreeWidgetItem*> Items;
    for (const int Node : QuestionList.DisplayOrder()) {
        const int Parent = QuestionList.Parent(Node);
        auto* Item = Parent >= 0 ? new QTreeWidgetItem(Items.value(Parent)) : new QTreeWidgetItem(Tree);
        Item->setText(0, QuestionList.Text(Node));
        Item->setData(0, Qt::UserRole, Node);
        Items.insert(Node, Item);
    }
    Tree->expandAll();
}

void TTeacherFrame::ExamScoreReply(const QJsonObject& Reply)
{
    if (!ScoringPanel) {
        ClassResultsReply(TeacherCode::ExamScoreReply, Reply);
        return;
    }
    SetCanChange(true);
    if (Refused(TeacherCode::ExamScoreReply, Reply))
        return;
    const TAnswerParse Parsed = ParseAnswer(Reply, PaperOriginScore, TmpPath(QString()));
    PaperInfoList = Parsed.Infos;
    StudentAnswer = Parsed.StudentAnswer;
    AnswerList = Parsed.Answers;
    // A sheet marked before has its final marks already: marking it again changes some.
    if (const TClassExamResultInfo* R = SelectedResult(); R && R->HumanScore >= 0)
        for (TAnswer& A : AnswerList)
            A.Scored = true;
    LabelAnsweredItems(QuestionList, AnswerList);
    QTreeWidget* Tree = ScoringPanel->PaperTreeView;
    for (QTreeWidgetItemIterator It(Tree); *It; ++It)
        (*It)->setText(0, QuestionList.Text(NodeOf(*It)));
    Tree->expandAll();
    FDownloads->PaperIndex = 0;
    FDownloads->SendAnswerMaterial();
}

void TTeacherFrame::DownloadUrlReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::DownloadUrlReply, Reply)) {
        // A comment's voice that cannot be fetched is not playing.
        if (DownFileType != NotReview) {
            DownFileType = NotReview;
            StopReviewPlayback();
        }
        return;
    }
    if (DownFileType == NotReview)
        FDownloads->ParsePaperDownload(Reply);
    else
        PlayReview(Reply);
}

// ---- an item of the tree -------------------------------------------------------------

bool TTeacherFrame::DecompressMaterial(const QString& Archive, const QString& Entry, const QString& Target)
{
    QFile::remove(Target);
    if (!decompress || Archive.isEmpty() || Entry.isEmpty() || !QFile::exists(Archive))
        return false;
    QDir().mkpath(QFileInfo(Target).absolutePath());
    decompress->SetArchiveFile(Archive);
    return decompress->ExtractToFile(Entry, Target) && QFile::exists(Target);
}

void TTeacherFrame::FreePaperLines()
{
    for (TScoringLinePicFrame* Line : std::as_const(PaperLineList))
        delete Line;
    PaperLineList.clear();
}

void TTeacherFrame::PaperQuestionClick()
{
    if (!ScoringPanel || !FDownloads->PaperDownloadOK)
        return;
    TScoringPanelFrame* P = ScoringPanel;
    // What was typed for the item left is taken (or refused) before the next one shows.
    TakeTypedMark(false);
    FMarkTyped = false;
    FMarkNode = -1;
    FreePaperLines();
    P->QScrollBox->hide();
    P->AnswerText->clear();
    const int Node = NodeOf(P->PaperTreeView->currentItem());
    if (Node < 0 || Node >= QuestionList.Count())
        return;
    const TQuestion Q = QuestionList.Question(Node);
    const auto Answer = AnswerList.constFind(AnswerKey(Q));
    const TQuestionView View = ViewQuestion(Q, Answer == AnswerList.constEnd() ? nullptr : &Answer.value());

    // What the last item played stops at once; the toggles rest.
    StopPlaying();
    for (QWidget* W : std::initializer_list<QWidget*>{P->QPlay, P->QPlayLabel, P->APlay, P->APlayLabel})
        W->hide();
    SelectedQA.QType = View.Selected.QType;
    FTyping = true; // the box's text set here is no mark
    P->Scoring->setText(QStringLiteral("0"));
    P->Content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QString Content = View.Content;
    P->Answer1->setPlainText(Shown(View.Reference));
    P->OriginScore->setText(View.OriginScore);

    // The question's audio, out of the paper's package.
    const QString Package = Q.PaperIndex < PaperMaterials.size() ? PaperMaterials.at(Q.PaperIndex).LocalFile : QString();
    if (!Q.Voice.isEmpty() && DecompressMaterial(Package, Q.Voice, TmpPath(QVoice))) {
        P->QPlay->show();
        P->QPlayLabel->show();
    }

    P->Scoring->hide();
    P->ConfirmScore->setEnabled(false);
    P->QPic->SetFillBitmap(QPixmap());
    P->QPic->hide();
    P->QSPic->SetFillBitmap(QPixmap());
    P->QSPic->hide();
    bool PushDown = false;
    if (View.Picture != TPicturePlace::None) {
        const bool Part = View.Picture == TPicturePlace::Part;
        const QString File = TmpPath(Part ? QStringLiteral("mainquestion.jpg") : QStringLiteral("subquestion.jpg"));
        QPixmap Picture;
        if (DecompressMaterial(Package, Q.Picture, File) && Picture.load(File)) {
            TRectangle* Target = Part ? P->QPic : P->QSPic;
            Target->SetFillBitmap(Picture);
            Target->show();
            PushDown = true;
        }
    }
    if (View.Lines) {
        CreatePaperLine(Package, Q.text2, Q.QType);
        PushDown = true;
    }
    if (PushDown) {
        // Below the lowest picture or item frame, however tall the text's lines are.
        int Bottom = 0;
        for (QWidget* Over : std::initializer_list<QWidget*>{P->QPic, P->QSPic, P->QScrollBox})
            if (!Over->isHidden())
                Bottom = std::max(Bottom, Over->geometry().bottom() + 1);
        const int Line = std::max(1, P->Content->fontMetrics().lineSpacing());
        const int Margin = int(P->Content->document()->documentMargin());
        const int Lines = std::max(PushDownLines, (Bottom + Line / 2 - Margin + Line - 1) / Line);
        Content = QString(QStringLiteral("\r\n")).repeated(Lines) + Content;
    }
    P->Content->setPlainText(Shown(Content));

    if (View.HasAnswer) {
        P->Scoring->setVisible(View.ScoringShown);
        if (!View.AnswerText.isEmpty())
            P->AnswerText->setPlainText(Shown(View.AnswerText));
        if (View.ScoringShown) {
            P->Scoring->setText(View.ScoringText);
            P->ConfirmScore->setEnabled(true);
        }
        SelectedQA.GUID = View.Selected.GUID;
        SelectedQA.MaxScore = View.Selected.MaxScore;
        FMarkNode = Node;
        // The student's recording, out of the sheet's package.
        const QString Sheet = Q.PaperIndex < PaperInfoList.size() ? PaperInfoList.at(Q.PaperIndex).LocalFile : QString();
        if (!View.AnswerVoice.isEmpty() && DecompressMaterial(Sheet, View.AnswerVoice, TmpPath(AVoice))) {
            P->APlay->show();
            P->APlayLabel->show();
        }
    } else {
        // Nothing to mark: a mark typed now belongs to no answer.
        SelectedQA.GUID.clear();
    }
    FTyping = false;
    P->Content->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StartRepaint();
}

void TTeacherFrame::CreatePaperLine(const QString& PackageFile, const QString& Items, int QType)
{
    if (!ScoringPanel)
        return;
    TScoringPanelFrame* P = ScoringPanel;
    int Bottom = 0;
    for (const TPaperLine& L : PaperLines(Items, QType, TScoringLinePicFrame::DesignSize().width(),
                                          TScoringLinePicFrame::DesignSize().height())) {
        auto* Frame = new TScoringLinePicFrame(P->QScrollContent);
        Frame->setObjectName(L.Name);
        SetDesignRect(Frame, {L.X, L.Y, L.Width, L.Height});
        Frame->SetFontStr(TeacherFontFamily());
        Frame->SetFontSize(BySize(12, 10));
        Frame->SetStr(L.Text);
        if (!L.Picture.isEmpty()) {
            // The picture goes under a name of our own: the paper's value names only the entry.
            const QString File = TmpPath(L.Name + QStringLiteral(".img"));
            if (DecompressMaterial(PackageFile, L.Picture, File))
                Frame->SetPicFile(File);
        }
        Frame->show();
        PaperLineList.append(Frame);
        Bottom = std::max(Bottom, L.Y + L.Height);
    }
    SetDesignRect(P->QScrollContent, {0, 0, 300, std::max(Bottom, 186)});
    P->QScrollBox->show();
    P->QScrollBox->raise();
}

// ---- playing -------------------------------------------------------------------------

void TTeacherFrame::QPlayClick()
{
    if (!ScoringPanel || !FServices.SoundEngine)
        return;
    PlayStopTimer->stop();
    ScoringPanel->SetPlayButton(!ScoringPanel->APlay->isHidden());
    FServices.SoundEngine->PlaySound(TmpPath(QVoice), true);
    ScoringPanel->APlay->hide();
    ScoringPanel->APlayLabel->hide();
    // Nothing plays (said why): the buttons rest again.
    if (PlaybackFailed())
        QPlayStop();
}

void TTeacherFrame::QPlayStop()
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound(TmpPath(QVoice));
    if (ScoringPanel && ScoringPanel->PlayButton()) {
        ScoringPanel->APlay->show();
        ScoringPanel->APlayLabel->show();
    }
}

void TTeacherFrame::APlayClick()
{
    if (!ScoringPanel || !FServices.SoundEngine)
        return;
    PlayStopTimer->stop();
    ScoringPanel->SetPlayButton(!ScoringPanel->QPlay->isHidden());
    FServices.SoundEngine->PlaySound(TmpPath(AVoice), true);
    ScoringPanel->QPlay->hide();
    ScoringPanel->QPlayLabel->hide();
    if (PlaybackFailed())
        APlayStop();
}

void TTeacherFrame::APlayStop()
{
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound(TmpPath(AVoice));
    if (ScoringPanel && ScoringPanel->PlayButton()) {
        ScoringPanel->QPlay->show();
        ScoringPanel->QPlayLabel->show();
    }
}

void TTeacherFrame::PlayOver()
{
    // The end of a playback: the toggle that played rests, and its stop follows 100 ms
    // later (unless the teacher has moved on meanwhile).
    if (!ScoringPanel)
        return;
    QPushButton* Toggle = ScoringPanel->QPlay->isChecked() ? ScoringPanel->QPlay
                          : ScoringPanel->APlay->isChecked() ? ScoringPanel->APlay
                                                              : nullptr;
    if (!Toggle)
        return;
    const bool Question = Toggle == ScoringPanel->QPlay;
    ScoringPanel->ReleaseToggle(Toggle);
    FStopQuestion = Question;
    PlayStopTimer->start(PlayStopPauseMs);
}

void TTeacherFrame::PlayStopTimerTimer()
{
    if (!ScoringPanel)
        return;
    if (FStopQuestion)
        QPlayStop();
    else
        APlayStop();
}

void TTeacherFrame::StopPlaying()
{
    // A new item or the panel's end: whatever plays stops now, the toggles rest quietly,
    // and a stop still waiting from an earlier end does nothing.
    PlayStopTimer->stop();
    if (FServices.SoundEngine) {
        FServices.SoundEngine->StopSound(TmpPath(QVoice));
        FServices.SoundEngine->StopSound(TmpPath(AVoice));
    }
    if (ScoringPanel) {
        ScoringPanel->ReleaseToggle(ScoringPanel->QPlay);
        ScoringPanel->ReleaseToggle(ScoringPanel->APlay);
    }
}

// ---- marks ---------------------------------------------------------------------------

void TTeacherFrame::TypingScore()
{
    // A mark is taken when the teacher confirms it (or moves on): what is being typed
    // ("1" on the way to "12") is no mark yet.
    if (!FTyping && ScoringPanel && !SelectedQA.GUID.isEmpty())
        FMarkTyped = true;
}

bool TTeacherFrame::TakeTypedMark(bool Confirmed)
{
    if (!ScoringPanel || SelectedQA.GUID.isEmpty() || FMarkNode < 0 || ScoringPanel->Scoring->isHidden())
        return true;
    // Moving on takes only what was typed; "确定" takes the box as it stands (a 0 too).
    if (!Confirmed && !FMarkTyped)
        return true;
    const TTypedMark Mark = TypeMark(ScoringPanel->Scoring->text(), SelectedQA.MaxScore);
    FMarkTyped = false;
    if (Mark.Refused) {
        // Refused is refused: the item keeps the mark it had, the box what was typed.
        ShowText(Mark.Message);
        if (ScoringPanel && Confirmed) {
            ScoringPanel->Scoring->setFocus();
            ScoringPanel->Scoring->selectAll();
        }
        return false;
    }
    if (!Mark.Taken)
        return !Confirmed;
    SelectedQA.Score = Mark.Mark;
    ScoringAnswer();
    return true;
}

QTreeWidgetItem* TTeacherFrame::TreeItemOf(int Node) const
{
    if (!ScoringPanel)
        return nullptr;
    for (QTreeWidgetItemIterator It(ScoringPanel->PaperTreeView); *It; ++It)
        if (NodeOf(*It) == Node)
            return *It;
    return nullptr;
}

void TTeacherFrame::ScoringAnswer()
{
    if (!ScoringPanel || FMarkNode < 0)
        return;
    if (!::ScoringAnswer(StudentAnswer, SelectedQA.GUID, SelectedQA.Score))
        return;
    FMarksUnsent = true;
    QuestionList.SetText(FMarkNode, MarkedTitle(QuestionList.Text(FMarkNode), SelectedQA.Score));
    if (QTreeWidgetItem* Item = TreeItemOf(FMarkNode))
        Item->setText(0, QuestionList.Text(FMarkNode));
    const auto It = AnswerList.find(SelectedQA.GUID);
    if (It != AnswerList.end()) {
        It->score = SelectedQA.Score;
        It->Scored = true;
    }
    // A question's mark moves its part's total: the part's item and answer follow it.
    const TQuestion& Q = QuestionList.Question(FMarkNode);
    const int Part = QuestionList.Parent(FMarkNode);
    if (Q.QID == -1 || Part < 0 || StudentAnswer.isEmpty())
        return;
    const TQuestion& P = QuestionList.Question(Part);
    const auto Whole = AnswerList.find(P.GUID);
    const std::optional<double> Total = PartTotal(StudentAnswer.first(), P.GUID);
    if (P.QID != -1 || P.GUID != Q.GUID || Whole == AnswerList.end() || !Total)
        return;
    Whole->score = *Total;
    QuestionList.SetText(Part, SubtotalTitle(QuestionList.Text(Part), *Total));
    if (QTreeWidgetItem* Item = TreeItemOf(Part))
        Item->setText(0, QuestionList.Text(Part));
}

void TTeacherFrame::ConfirmScore()
{
    if (!TakeTypedMark(true))
        return;
    // The sheet goes once every answer that takes a mark has one; until then each
    // "确定" only takes its item's mark.
    if (FullyMarked(QuestionList, AnswerList))
        AskToSubmit();
}

bool TTeacherFrame::AskToSubmit()
{
    if (!FServices.Msg)
        return false;
    if (FServices.Msg->MessageDialog(QStringLiteral("是否提交考卷评分？"), mbYes | mbNo) != mrYes)
        return false;
    UploadScoringAnswer();
    return true;
}

void TTeacherFrame::LeaveScoring()
{
    // Marks given but not sent are offered once more before they would be lost.
    if (!TakeTypedMark(false))
        return;
    if (FMarksUnsent && AskToSubmit())
        return; // the reply closes the panel, or keeps it open for another try
    ScoringClose();
}

void TTeacherFrame::UploadScoringAnswer()
{
    if (!ScoringPanel || PaperInfoList.isEmpty() || StudentAnswer.isEmpty()) {
        procSaveLog(QStringLiteral("error:TTeacherFrame UploadScoringAnswer: no sheet to send"));
        return;
    }
    ScoringPanel->PaperTreeView->expandAll();
    const double Human = HumanScoreOf(QuestionList, AnswerList);
    Send(ScoringRequest(Uid(), PaperInfoList.first(), Human, StudentAnswer.first()));
    ScoringPanel->ConfirmScore->setEnabled(false);
}

void TTeacherFrame::SubmitScoreReply(const QJsonObject& Reply)
{
    if (Refused(TeacherCode::SubmitExamScoreReply, Reply))
        return;
    FMarksUnsent = false;
    ShowText(QStringLiteral("评分提交成功"));
    ScoringClose();
    if (ExamResultPanel && !ExamResultPanel->isHidden())
        SendSelectedExamResult(SelectExamID);
}
