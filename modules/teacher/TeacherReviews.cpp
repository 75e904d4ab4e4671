// The homework comment window ("点评") of the homework results: opened over the whole frame
// for the homework and the class chosen, it asks the comments given (2279), shows the
// class's or one student's, sends a text (279), records a voice comment (tmp/review.wav,
// converted by lame to tmp/review.mp3, its upload address asked with 11, uploaded on 12,
// then 279), plays a voice comment (13, 14, kept as tmp/review<id>.mp3 for a second play)
// and revokes a comment's text or voice (279 with that part emptied). Reply 280 is merged
// into the lists from what was asked (RecentCommentInfo). The recording's level is polled
// every 100 ms on the main thread; the end of a playback comes back to the main thread
// through PlaybackEnded.
//
// The window is a window of the module (ModuleWindow.h): it tells the host "show module"
// when it opens and "close module" when it closes, and the host's cover lies under it.
// A message or transfer form shown meanwhile takes the cover away when it closes, so the
// host is asked for it again after each.

#include "Clock.h"
#include "TeacherUnit.h"

#include "AppPath.h"
#include "CommonFunction.h"
#include "ExamJsonText.h"
#include "ExamTransferPorts.h"
#include "JsonText.h"
#include "JsonValues.h"
#include "MaterialDownloads.h"
#include "ModuleWindow.h"
#include "ReviewUnit.h"
#include "ScaledLayout.h"
#include "ServerRequest.h"
#include "SoundEngine.h"
#include "TeacherConst.h"
#include "TeacherPageKit.h"
#include "TeacherRequests.h"
#include "TeacherWidgetKit.h"
#include "tools.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

namespace {

// Design height of a member row. Row i starts at 30 * i + 6 and the list is 30 * count + 12 high,
// so three rows start at 6, 36 and 66 in a list of 102. The full list and the search results are
// both laid out with it.
constexpr int StudentRowHeight = 30;

using TeacherPageKit::BySize;

using TeacherPageKit::FreeRows;

// Name is relative to the teacher folder and is read as Latin-1, so it must hold no other
// characters.
QPixmap Skin(const IArchivePtr& Archive, const char* Name)
{
    return TeacherPicture(Archive, QStringLiteral("png\\teacher\\") + QLatin1String(Name));
}

} // namespace

// ---- opening ---------------------------------------------------------------------------------

QString TTeacherFrame::ReviewFile(const QString& Name) const
{
    return TmpPath(Name);
}

// Removing a file that does not exist just returns false, so this can be called with no recording
// present. The cached voices of earlier comments have other names and stay.
void TTeacherFrame::DeleteReviewRecord()
{
    QFile::remove(ReviewFile(QStringLiteral("review.wav")));
    QFile::remove(ReviewFile(QStringLiteral("review.mp3")));
}

// Opens the window in a fixed order: check the choice, close an earlier window, tell the host,
// build and wire the panel, add the member rows, and last ask for the comments. The rows stand
// before the request goes out, so ProcReview has something to mark.
void TTeacherFrame::ClickReview()
{
    if (!FCanChange)
        return;
    const qint64 ClassId = ChosenClassId();
    // The query below needs both ids. The test comes before "show module", so a refused opening
    // leaves the host untouched.
    if (ClassId == 0 || SelectedHomeworkID == 0) {
        ShowText(QStringLiteral("没有选择班级，\r\n请返回选择班级后再点评。"));
        return;
    }
    // Closing the earlier window first sends its "close module" before the new "show module" and
    // empties the row lists, to which the new rows are appended below.
    if (HomeworkReviewPanel)
        ReviewClose();
    DoJobs(QStringLiteral("show module"));
    PlayStop();
    DeleteReviewRecord();
    ReviewClassID = ClassId;
    // Stays null when the chosen id is not in ClassList; the panel then gets type 1 and an empty
    // name. It points into the list, so it must not be kept beyond this function.
    const TClassInfo* Class = nullptr;
    for (const TClassInfo& C : std::as_const(ClassList))
        if (C.ClassID == ClassId)
            Class = &C;

    auto* Panel = new TReviewFrame(ModuleWindowLayer(this, FServices.FatherLayout));
    Panel->setObjectName(QStringLiteral("HomeworkReviewPanel"));
    PlaceModuleWindow(Panel, this);
    TReviewPictures Pictures;
    Pictures.Background = Skin(FServices.Archive, "comment\\background.png");
    Pictures.Play = Skin(FServices.Archive, "ReviewPlay.png");
    Pictures.Playing = Skin(FServices.Archive, "ReviewPlaying.png");
    Pictures.Bubble = Skin(FServices.Archive, "comment\\bubble.png");
    Pictures.Microphone = Skin(FServices.Archive, "comment\\microphone.png");
    // The picture names count from 1: index 0 takes volume1.png and index 3 volume4.png. The
    // temporary Latin-1 bytes live until the end of the statement, long enough for Skin to read
    // them.
    for (int i = 0; i < 4; ++i)
        Pictures.Volume[i] = Skin(FServices.Archive, QStringLiteral("comment\\volume%1.png").arg(i + 1).toLatin1().constData());
    // Kept in the frame as well, because ShowReviewItems makes voice items much later and needs
    // the play, playing and bubble pictures again.
    FReviewPictures = Pictures;
    Panel->SetSkin(Pictures);
    Panel->SetFontStr(TeacherFontFamily());
    Panel->SetClassType(Class ? Class->ClassType : 1);
    Panel->SetClassName(Class ? Class->ClassName : QString());
    Panel->SetCloseClick([this] { ReviewClose(); });
    Panel->SetTextSend([this] { ReviewConfirm(); });
    Panel->SetRecord([this] { ReviewRecord(); });
    Panel->SetVoiceCancel([this] { CancelRecording(); });
    Panel->SetVoiceSend([this] { ConfirmRecording(); });
    Panel->SetClassMode([this] { ClassReviewCheckBoxChange(); });
    Panel->SetStudentMode([this] { StudentsReviewCheckBoxChange(); });
    Panel->SetSearch([this] { SearchName(); });
    // From here on a set pointer means that the window is open. Replies and handlers test it
    // before they work, since they can arrive after the window has closed.
    HomeworkReviewPanel = Panel;
    // The timer is not made anew for the window, so a second opening would connect it a second
    // time. The unique connection turns that repeat into nothing, and a tick is handled once.
    connect(RecVolTimer, &QTimer::timeout, this, &TTeacherFrame::RecVolTimerTimer, Qt::UniqueConnection);

    // One row per member of the class.
    const QList<TStudentInfo>* Members = ClassMemberInfosList.Members(ClassId);
    // A class without a known member list gives no rows; the window opens all the same.
    const int Count = Members ? int(Members->size()) : 0;
    for (int i = 0; i < Count; ++i) {
        const TStudentInfo& M = Members->at(i);
        auto* Row = new TReviewStudentItemFrame(Panel->MembersContent());
        Row->setObjectName(QStringLiteral("ReviewStudents") + QString::number(i));
        SetDesignRect(Row, {5, StudentRowHeight * i + 6, TReviewStudentItemFrame::DesignSize().width(),
                            TReviewStudentItemFrame::DesignSize().height()});
        Row->SetFontSize(BySize(13, 11));
        Row->SetStudent(M.TrueName, M.ID);
        Row->SetItemClick([this](TReviewStudentItemFrame* R) { ReviewSelectedStudent(R); });
        Row->show();
        ReviewStudentsList.append(Row);
    }
    Panel->SetMembersHeight(StudentRowHeight * Count + 12);
    // Nothing may carry over from an earlier window. A selected id of 0 stands for no student
    // chosen and is tested for throughout.
    RecentVoiceLength = -1;
    ReviewSelectedID = 0;
    Panel->show();
    Panel->raise();
    SendHomeworkReview();
}

// Asks with the class fixed when the window opened, not with the one chosen on the page now. The
// answer goes to ProcReview.
void TTeacherFrame::SendHomeworkReview()
{
    Send(QueryReviewsRequest(Uid(), SelectedHomeworkID, ReviewClassID));
}

// Takes in the comments asked for by SendHomeworkReview. A reply that comes after closing is
// dropped, and a refused one leaves the lists as they were. What is shown then depends on the
// mode: the class's comments, those of the chosen student, or none while no mode is chosen.
void TTeacherFrame::ProcReview(const QJsonObject& Reply)
{
    if (!HomeworkReviewPanel)
        return;
    if (Refused(ReviewCode::ReviewsReply, Reply))
        return;
    ReadReviews(Reply, ClassReviewInfo, StudentsReviewInfo);
    // Has to follow ReadReviews, because the marks are worked out from the student list it fills.
    RefreshStudentMarks();
    // A mode chosen before the comments came shows them now rather than an empty list.
    if (ReviewClassMode()) {
        ShowClassReviewItems();
        return;
    }
    if (HomeworkReviewPanel->StudentsReviewCheck->isChecked()) {
        if (ReviewSelectedID != 0)
            ShowStudentsReviewItems();
        return;
    }
    // No mode is chosen yet, so the members are of no use: the rows are put in order, then the
    // search is locked and the list hidden. The two mode handlers set both again.
    SearchName();
    HomeworkReviewPanel->FastSearch->setEnabled(false);
    HomeworkReviewPanel->MembersListScroll->hide();
    StartRepaint();
}

// Works the marks out anew from StudentsReviewInfo and sets them on the full list and on the
// search copies alike. A student without an entry gets a default TReviewMarks, so marks from
// before do not linger.
void TTeacherFrame::RefreshStudentMarks()
{
    const QHash<qint64, TReviewMarks> Marks = StudentReviewMarks(StudentsReviewInfo);
    for (QList<TReviewStudentItemFrame*>* List : {&ReviewStudentsList, &ReviewSearchedStudentsList})
        for (TReviewStudentItemFrame* Row : std::as_const(*List))
            Row->SetMarks(Marks.value(Row->StudentID()));
}

// ---- modes, members and the search -----------------------------------------------------------

bool TTeacherFrame::ReviewClassMode() const
{
    // False is not the same as student mode: it is also the answer while no mode is chosen or the
    // window is closed. Where that difference counts, StudentsReviewCheck is tested instead.
    return HomeworkReviewPanel && HomeworkReviewPanel->ClassReviewCheck->isChecked();
}

void TTeacherFrame::ClassReviewCheckBoxChange()
{
    if (!HomeworkReviewPanel)
        return;
    StopReviewPlayback();
    HomeworkReviewPanel->CancelVoiceClick();
    DeleteReviewRecord();
    // Class mode has no chosen student. The id and the highlight are dropped together, in both
    // lists, so a later change to student mode starts with nobody chosen.
    ReviewSelectedID = 0;
    for (QList<TReviewStudentItemFrame*>* List : {&ReviewStudentsList, &ReviewSearchedStudentsList})
        for (TReviewStudentItemFrame* Row : std::as_const(*List))
            Row->SetSelected(false);
    // With the text empty, SearchName frees the result rows and brings the full list back, which
    // is then what student mode finds when it shows the members again.
    HomeworkReviewPanel->FastSearch->clear();
    SearchName();
    HomeworkReviewPanel->FastSearch->setEnabled(false);
    HomeworkReviewPanel->MembersListScroll->hide();
    HomeworkReviewPanel->ShowInputs(true);
    ShowClassReviewItems();
}

void TTeacherFrame::StudentsReviewCheckBoxChange()
{
    if (!HomeworkReviewPanel)
        return;
    StopReviewPlayback();
    HomeworkReviewPanel->CancelVoiceClick();
    // The class's comments go at once: with no student chosen, nothing further down would replace
    // them.
    ClearReviewItems();
    // Must come before the inputs are hidden below, because in student mode SearchName sets the
    // inputs itself.
    SearchName();
    HomeworkReviewPanel->FastSearch->setEnabled(true);
    HomeworkReviewPanel->MembersListScroll->show();
    // The inputs come back once a student is chosen.
    HomeworkReviewPanel->ShowInputs(false);
    // After class mode the id is 0, and the list stays empty until a row is clicked.
    if (ReviewSelectedID != 0)
        ShowStudentsReviewItems();
}

// Serves the rows of the full list and the search copies. The student is known by id and not by
// row, so a click on a copy highlights the full list's row too, and that one remains when the
// search is cleared.
void TTeacherFrame::ReviewSelectedStudent(TReviewStudentItemFrame* Row)
{
    if (!HomeworkReviewPanel || !Row)
        return;
    StopReviewPlayback();
    ReviewSelectedID = Row->StudentID();
    for (QList<TReviewStudentItemFrame*>* List : {&ReviewStudentsList, &ReviewSearchedStudentsList})
        for (TReviewStudentItemFrame* R : std::as_const(*List))
            R->SetSelected(R->StudentID() == ReviewSelectedID);
    HomeworkReviewPanel->ShowInputs(true);
    ShowStudentsReviewItems();
}

// Filters without touching the full list: its rows are merely hidden, and the matches are shown as
// new rows stacked from the top. The copies of the last search are freed first, so an empty text
// just has to show the full rows again.
void TTeacherFrame::SearchName()
{
    if (!HomeworkReviewPanel)
        return;
    FreeRows(ReviewSearchedStudentsList);
    const QString Text = HomeworkReviewPanel->FastSearch->text().trimmed();
    if (Text.isEmpty()) {
        for (TReviewStudentItemFrame* Row : std::as_const(ReviewStudentsList))
            Row->show();
        HomeworkReviewPanel->SetMembersHeight(StudentRowHeight * int(ReviewStudentsList.size()) + 12);
        // Student mode ties the inputs to a chosen student. In class mode they are left as the
        // mode's handler set them.
        if (HomeworkReviewPanel->StudentsReviewCheck->isChecked())
            HomeworkReviewPanel->ShowInputs(ReviewSelectedID != 0);
        return;
    }
    QStringList Names;
    for (const TReviewStudentItemFrame* Row : std::as_const(ReviewStudentsList))
        Names << Row->StudentName->text();
    bool ChosenFound = false;
    // The results are indexes into ReviewStudentsList, as Names has the same order. Matches at 2
    // and 7 become rows at design heights 6 and 36, while their object names end in 2 and 7.
    const QList<int> Found = SearchReviewMembers(Names, Text);
    for (TReviewStudentItemFrame* Row : std::as_const(ReviewStudentsList))
        Row->hide();
    for (int Position = 0; Position < Found.size(); ++Position) {
        const TReviewStudentItemFrame* Source = ReviewStudentsList.at(Found[Position]);
        auto* Row = new TReviewStudentItemFrame(HomeworkReviewPanel->MembersContent());
        Row->setObjectName(QStringLiteral("ReviewSearchedStudents") + QString::number(Found[Position]));
        SetDesignRect(Row, {5, StudentRowHeight * Position + 6, TReviewStudentItemFrame::DesignSize().width(),
                            TReviewStudentItemFrame::DesignSize().height()});
        Row->SetFontSize(BySize(13, 11));
        Row->SetStudent(Source->StudentName->text(), Source->StudentID());
        Row->SetSelected(Source->Selected());
        Row->SetMarks(Source->Marks());
        Row->SetItemClick([this](TReviewStudentItemFrame* R) { ReviewSelectedStudent(R); });
        Row->show();
        ReviewSearchedStudentsList.append(Row);
        // A hit in an earlier row is kept. The test against 0 stops a member with id 0 from
        // counting as chosen when nobody is.
        ChosenFound |= Source->StudentID() == ReviewSelectedID && ReviewSelectedID != 0;
    }
    HomeworkReviewPanel->SetMembersHeight(StudentRowHeight * int(Found.size()) + 12);
    // The inputs are for the chosen student: gone from the results, they go too.
    if (HomeworkReviewPanel->StudentsReviewCheck->isChecked())
        HomeworkReviewPanel->ShowInputs(ChosenFound);
}

// ---- the comment list ------------------------------------------------------------------------

void TTeacherFrame::ClearReviewItems()
{
    // Frees the shown items but not the comments: those stay in ClassReviewInfo and
    // StudentsReviewInfo, from which the list can be built again.
    FreeRows(ReviewTextLists);
    FreeRows(ReviewVoiceLists);
    FreeRows(ReviewTimeLists);
}

void TTeacherFrame::ClearReviewStudent()
{
    FreeRows(ReviewSearchedStudentsList);
    FreeRows(ReviewStudentsList);
}

void TTeacherFrame::ShowClassReviewItems()
{
    ShowReviewItems(ClassReviewInfo, true);
}

void TTeacherFrame::ShowStudentsReviewItems()
{
    // StudentsReviewInfo holds the comments of all students; the chosen one's are copied out in
    // their order. Without a match the list is rebuilt empty, which also removes what another
    // student left there.
    QList<TClassReviewInfo> Own;
    for (const TClassReviewInfo& R : std::as_const(StudentsReviewInfo))
        if (R.ObjectID == ReviewSelectedID)
            Own.append(R);
    ShowReviewItems(Own, false);
}

void TTeacherFrame::ShowReviewItems(const QList<TClassReviewInfo>& List, bool ClassList)
{
    if (!HomeworkReviewPanel)
        return;
    // The list is rebuilt from scratch on each call. BuildReviewItems turns the comments into day,
    // text and voice items with their positions, and the loop makes one widget for each, so
    // pointers to earlier items are no longer valid afterwards.
    ClearReviewItems();
    // The class list keeps the items' own sizes; the student list sets its smaller ones.
    const int DayPx = ClassList ? 12 : BySize(13, 11);
    const int ItemPx = ClassList ? 12 : BySize(11, 9);
    // Used by the layout and again for the widgets, so that both reckon with the same height. A
    // text's height depends on its font size, so ItemPx must also be the size given to SetText
    // below.
    const auto HeightOf = [ItemPx](const TReviewItem& Item) {
        switch (Item.Kind) {
        case rikDay: return TReviewTimeLabelItemFrame::Height;
        case rikText: return TReviewTextItemFrame::HeightFor(Item.Text, ItemPx);
        case rikVoice: return TReviewVoiceItemFrame::Height;
        }
        // Reached only by a kind outside the three above, which takes no room.
        return 0;
    };
    const QList<TReviewItem> Items = BuildReviewItems(List, ClassList, HeightOf);
    QWidget* Content = HomeworkReviewPanel->ReviewContent();
    int Bottom = 0;
    for (const TReviewItem& Item : Items) {
        const int H = HeightOf(Item);
        // The furthest lower edge so far: items at 0 and 40 with heights 20 and 30 give 20 and
        // then 70.
        Bottom = std::max(Bottom, Item.Y + H);
        // Leaves 10 free on the right: however far an item is indented, it ends at ContentWidth -
        // 10.
        const int W = TReviewFrame::ContentWidth - Item.X - 10;
        if (Item.Kind == rikDay) {
            auto* Day = new TReviewTimeLabelItemFrame(Content);
            Day->setObjectName(Item.Name);
            SetDesignRect(Day, {Item.X, Item.Y, TReviewFrame::ContentWidth - 20, H});
            Day->SetDay(Item.Text, DayPx);
            Day->show();
            ReviewTimeLists.append(Day);
        } else if (Item.Kind == rikText) {
            auto* Text = new TReviewTextItemFrame(Content);
            Text->setObjectName(Item.Name);
            SetDesignRect(Text, {Item.X, Item.Y, W, H});
            Text->SetText(Item.Text, ItemPx);
            Text->SetCommentID(Item.CommentID);
            // Revoking takes two steps: this callback leaves just one item offering it, and the
            // confirm callback sends the request.
            Text->SetDeleteClick([this](TReviewItemBase* I) { DelReviewItem(I); });
            Text->SetDeleteConfirm([this](TReviewItemBase* I) { ConfirmDelReviewText(I); });
            Text->show();
            ReviewTextLists.append(Text);
        } else {
            auto* Voice = new TReviewVoiceItemFrame(Content);
            Voice->setObjectName(Item.Name);
            SetDesignRect(Voice, {Item.X, Item.Y, W, H});
            Voice->SetSkin(FReviewPictures.Play, FReviewPictures.Playing, FReviewPictures.Bubble);
            Voice->SetVoice(Item.Voice, Item.VoiceLength, Item.WidthGrowth, ItemPx);
            Voice->SetCommentID(Item.CommentID);
            // The cast relies on the item handing itself to the callback, which is set here on a
            // voice item and never on a text.
            Voice->SetPlayClick([this](TReviewItemBase* I) { AskReviewVoice(static_cast<TReviewVoiceItemFrame*>(I)); });
            Voice->SetDeleteClick([this](TReviewItemBase* I) { DelReviewItem(I); });
            Voice->SetDeleteConfirm([this](TReviewItemBase* I) { ConfirmDelReviewVoice(I); });
            Voice->show();
            ReviewVoiceLists.append(Voice);
        }
    }
    // The list ends at its last label and shows its end (the newest comment).
    HomeworkReviewPanel->SetContentHeight(Bottom);
    StartRepaint();
}

// ---- a text comment --------------------------------------------------------------------------

TReviewTarget TTeacherFrame::ReviewTargetNow() const
{
    // Read at the moment of the call, so the target follows the mode showing then. In student mode
    // the id is 0 until a student is chosen, which is why the inputs are hidden until then.
    TReviewTarget Target;
    if (ReviewClassMode()) {
        Target.ToObject = ReviewToClass;
        Target.ObjectId = ReviewClassID;
    } else {
        Target.ToObject = ReviewToStudent;
        Target.ObjectId = ReviewSelectedID;
    }
    return Target;
}

void TTeacherFrame::ReviewConfirm()
{
    if (!HomeworkReviewPanel)
        return;
    const QString Memo = HomeworkReviewPanel->Content->toPlainText();
    // The trimming is for the test alone; the text goes on to SendReview with its outer spaces and
    // line breaks.
    if (Memo.trimmed().isEmpty()) {
        ShowText(QStringLiteral("不能发送空点评"));
        return;
    }
    // The typed text is not cleared yet. UpdateReview does that once the comment is saved, so a
    // refused comment can be sent again without typing it anew.
    HomeworkReviewPanel->ConfirmContent->hide();
    SendReview(Memo);
}

void TTeacherFrame::SendReview(const QString& Memo)
{
    const TReviewTarget Target = ReviewTargetNow();
    const QString Description = ReviewDescription(Memo);
    // The reply is merged from this record, so it has to describe the request just being sent.
    // Starting from an empty one keeps the voice or id of an earlier comment from being merged
    // again.
    RecentCommentInfo = TClassReviewInfo();
    // Taken from the description sent and not from the typed text, so the list shows what went to
    // the server.
    RecentCommentInfo.ReviewText = ReviewShownText(Description);
    RecentCommentInfo.ObjectID = Target.ObjectId;
    Send(NewTextReviewRequest(Uid(), SelectedHomeworkID, Target, Description));
}

// ---- recording -------------------------------------------------------------------------------

void TTeacherFrame::StopReviewPlayback()
{
    // The buttons are reset along with the sound because PlayingReviewVoice goes by them: an item
    // left as playing would be taken for the current one when a late download address comes in.
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
    for (TReviewVoiceItemFrame* Voice : std::as_const(ReviewVoiceLists))
        Voice->SetPlaying(false);
}

// True means that the fault has been shown to the user, so the caller just has to reset its
// button.
bool TTeacherFrame::PlaybackFailed()
{
    const TSoundFault Fault = FServices.SoundEngine ? FServices.SoundEngine->GetPlayFault() : TSoundFault();
    if (!Fault)
        return false;
    // The sound engine leaves the telling of these playbacks to their caller.
    ShowText(SoundFaultText(Fault));
    return true;
}

// A recording that was simply stopped is no failure, and neither is a missing engine; it takes a
// fault as well. The order of the tests matters: the question that can uncover a fault comes
// before the fault is read.
bool TTeacherFrame::ReviewRecordingFailed() const
{
    // Asking whether it records lets the engine find a device that stopped delivering.
    return FServices.SoundEngine && !FServices.SoundEngine->GetisRecording() && FServices.SoundEngine->GetRecordFault();
}

void TTeacherFrame::ReviewRecord()
{
    // Playback and the old files are out of the way before the engine starts to write a new
    // review.wav.
    StopReviewPlayback();
    DeleteReviewRecord();
    if (FServices.SoundEngine)
        FServices.SoundEngine->StartRecord(ReviewFile(QStringLiteral("review.wav")));
    if (ReviewRecordingFailed()) {
        // Nothing records (the engine has said why): the panel has its microphone again,
        // and the cover the engine's message took away comes back under it.
        if (HomeworkReviewPanel)
            HomeworkReviewPanel->CancelVoiceClick();
        CoverAgain();
        return;
    }
    RecVolTimer->setSingleShot(false);
    // The tick moves the level picture and also watches the device, as RecVolTimerTimer looks for
    // a failure before it reads the level.
    RecVolTimer->start(100);
}

void TTeacherFrame::RecVolTimerTimer()
{
    if (ReviewRecordingFailed()) {
        // The device stopped in the middle: the comment ends there, nothing of it kept.
        RecVolTimer->stop();
        if (HomeworkReviewPanel)
            HomeworkReviewPanel->CancelVoiceClick();
        CoverAgain();
        return;
    }
    if (HomeworkReviewPanel && FServices.SoundEngine)
        HomeworkReviewPanel->SetRecordingVol(ReviewVolumeStep(FServices.SoundEngine->GetRecordingVol()));
}

// Does not need the panel, because ReviewClose calls it after the window's pointer has been
// cleared. The engine stops before the files are deleted, since it may still be writing
// review.wav.
void TTeacherFrame::CancelRecording()
{
    RecVolTimer->stop();
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopRecord();
    DeleteReviewRecord();
}

// Takes a finished recording as far as asking for its upload address: stop, measure, convert, ask.
// The upload follows in UploadTokenReply when the answer comes, so review.mp3 has to stay in place
// until then.
void TTeacherFrame::ConfirmRecording()
{
    RecVolTimer->stop();
    double Seconds = 0;
    if (FServices.SoundEngine) {
        // The length and the fault are read after the stop, when nothing more is added to the
        // recording.
        FServices.SoundEngine->StopRecord();
        Seconds = FServices.SoundEngine->GetRecordFileLength();
        if (FServices.SoundEngine->GetRecordFault()) {
            // Cut off in the middle (the engine has said so): nothing is sent.
            DeleteReviewRecord();
            CoverAgain();
            return;
        }
    }
    // Kept in a member because the length goes out much later, with the comment that is saved
    // after the upload. Without a sound engine it is worked out from 0 seconds.
    RecentVoiceLength = ReviewVoiceSeconds(Seconds);
    const QString Mp3 = ReviewFile(QStringLiteral("review.mp3"));
    // The inputs rest until this comment is saved or has failed: a second recording must
    // not delete the files this one is still converted and uploaded from.
    if (HomeworkReviewPanel) {
        HomeworkReviewPanel->ShowInputs(false);
        HomeworkReviewPanel->ShowVoiceSending(true);
    }
    const bool Converted = ReviewToMP3();
    // The conversion waits with the events running: the window may have been closed.
    if (!HomeworkReviewPanel)
        return;
    // A conversion reported as good still counts as failed without its file, since both the hash
    // and the upload read it.
    if (!Converted || !QFileInfo::exists(Mp3)) {
        ReviewInputsBack();
        ShowText(QStringLiteral("录音遇到问题，请重试。"));
        return;
    }
    // Records what the next upload address is for. UploadTokenReply takes the kind of comment from
    // here, so it stays the one that was set when the recording was confirmed.
    UpFileType = ReviewClassMode() ? ClassNote : PersonalNote;
    AskReviewToken();
}

// Undoes the hiding done in ConfirmRecording when the conversion, the address, the upload or the
// saving fails. In student mode the inputs return only if a student is chosen. A refused text
// comment or revoke comes through here too.
void TTeacherFrame::ReviewInputsBack()
{
    if (HomeworkReviewPanel) {
        HomeworkReviewPanel->ShowVoiceSending(false);
        HomeworkReviewPanel->ShowInputs(ReviewClassMode() || ReviewSelectedID != 0);
    }
}

bool TTeacherFrame::ReviewToMP3()
{
    // base's converter runs lame from the settings with a bounded wait; the window waits
    // with its events running, and a time-out counts as a failed conversion.
    const QString Mp3 = ReviewFile(QStringLiteral("review.mp3"));
    // The old result goes first, so a file found by ConfirmRecording afterwards must come from
    // this conversion.
    QFile::remove(Mp3);
    return waveToMp3(ReviewFile(QStringLiteral("review.wav")), Mp3, nullptr);
}

// The key asked for is made from the user's id and the MD5 of the mp3, so the file must be
// complete by now and must not change before it is uploaded.
void TTeacherFrame::AskReviewToken()
{
    const QString Md5 = CalFileHash(MD5, ReviewFile(QStringLiteral("review.mp3")));
    Send(ServerRequest(ReviewCode::QueryUploadToken, Uid()).AddString(QStringLiteral("key"), ReviewUploadKey(Uid(), Md5)).Text());
}

void TTeacherFrame::UploadTokenReply(const QJsonObject& Reply, const QString& Text)
{
    const TUploadType Type = UpFileType;
    // The address was asked for something other than a comment: UpFileType is left as it is for
    // its owner.
    if (Type != PersonalNote && Type != ClassNote)
        return;
    // Used up before the reply is looked at, so a further reply is not taken for this comment.
    // Type carries the kind on.
    UpFileType = PersonalMaterial;
    if (Refused(ReviewCode::UploadTokenReply, Reply)) {
        ReviewInputsBack();
        return;
    }
    UploadReviewVoice(Reply, Text, Type);
}

void TTeacherFrame::UploadReviewVoice(const QJsonObject& Reply, const QString& Text, TUploadType Type)
{
    if (!HomeworkReviewPanel)
        return;
    const QString Url = JsonString(Reply, QStringLiteral("uploadurl"));
    // The fields in the order the server sent them (an object, or the JSON text of one).
    const QList<QPair<QString, QString>> Fields = UploadFormFields(Text);
    QString Key;
    // The key saved with the comment is the one among the server's fields, not the one worked out
    // when asking. Should it occur twice, the last one counts.
    for (const auto& [Name, Value] : Fields)
        if (Name == QLatin1String("key"))
            Key = Value;
    // Stays false when the address or the key is missing, so such a reply ends in the same message
    // as a failed upload.
    bool Done = false;
    if (!Url.isEmpty() && !Key.isEmpty()) {
        std::unique_ptr<ITransferForm> Form = HttpTransfers()(this);
        Form->SetDoSomething([this](const QString& Command) { DoJobs(Command); });
        Form->SetUploadServer(Url);
        for (const auto& [Name, Value] : Fields)
            Form->AddField(Name, Value);
        Form->SetUploadFile(ReviewFile(QStringLiteral("review.mp3")), QStringLiteral("audio/mpeg"));
        Form->ShowModal();
        Done = Form->UploadResult();
        CoverAgain();
    }
    // The window may have been closed while the form was up.
    if (!HomeworkReviewPanel)
        return;
    if (!Done) {
        ReviewInputsBack();
        ShowText(QStringLiteral("上传文件时出错，请稍后再试。"));
        return;
    }
    // The kind comes from Type, set when the recording was confirmed, and not from the mode
    // showing after the upload.
    TReviewTarget Target;
    Target.ToObject = Type == ClassNote ? ReviewToClass : ReviewToStudent;
    Target.ObjectId = Type == ClassNote ? ReviewClassID : ReviewSelectedID;
    RecentCommentInfo = TClassReviewInfo();
    RecentCommentInfo.ReviewVoice = Key;
    RecentCommentInfo.ReviewVoiceLength = RecentVoiceLength;
    RecentCommentInfo.ObjectID = Target.ObjectId;
    Send(NewVoiceReviewRequest(Uid(), SelectedHomeworkID, Target, Key, RecentVoiceLength));
}

// ---- reply 280 -------------------------------------------------------------------------------

void TTeacherFrame::SaveReviewReply(const QJsonObject& Reply)
{
    // New texts, new voices and both ways of revoking are answered by this one reply. Which of
    // them it was follows from RecentCommentInfo alone, so the function passes on no more than the
    // comment's id.
    if (!HomeworkReviewPanel)
        return;
    if (Refused(ReviewCode::SaveReviewReply, Reply)) {
        ReviewInputsBack();
        return;
    }
    UpdateReview(JsonInt64(Reply, QStringLiteral("assignCommId")));
}

void TTeacherFrame::UpdateReview(qint64 CommentId)
{
    if (!HomeworkReviewPanel)
        return;
    const bool ClassMode = ReviewClassMode();
    // A reference, because the merge must change the very list that is shown again below.
    QList<TClassReviewInfo>& List = ClassMode ? ClassReviewInfo : StudentsReviewInfo;
    HomeworkReviewPanel->ShowVoiceSending(false);
    // The leading :: picks the free function; the plain name would mean this method and its single
    // parameter.
    const TReviewUpdate U = ::UpdateReview(List, RecentCommentInfo, CommentId, TClock::Now());
    // AskReviewVoice plays a cached file without asking the server, so the copy of a voice that is
    // gone has to go as well.
    if (U.VoiceGone)
        QFile::remove(ReviewFile(ReviewCacheName(U.CommentId)));
    if (U.HadText)
        HomeworkReviewPanel->Content->clear();
    if (ClassMode)
        ShowClassReviewItems();
    else {
        // The marks come from the list just merged, so they are refreshed after it. Class comments
        // do not change them.
        RefreshStudentMarks();
        ShowStudentsReviewItems();
    }
    if (U.Revoked)
        ShowText(QStringLiteral("撤销成功"));
    else {
        // Brings back the inputs that a voice comment had hidden while it was converted and
        // uploaded. A revoke has not hidden them and leaves them alone.
        HomeworkReviewPanel->ShowInputs(true);
        ShowText(QStringLiteral("点评成功"));
    }
}

// ---- revoking --------------------------------------------------------------------------------

void TTeacherFrame::DelReviewItem(TReviewItemBase* Item)
{
    // At most one "撤销" is shown: the one of the item just toggled.
    for (TReviewTextItemFrame* T : std::as_const(ReviewTextLists))
        if (T != Item)
            T->ShowDelete(false);
    for (TReviewVoiceItemFrame* V : std::as_const(ReviewVoiceLists))
        if (V != Item)
            V->ShowDelete(false);
}

// The record describes the revoke for the later merge: the text is left empty because it goes, and
// ReviewNoDelete in the voice field marks the part that is not being revoked. The item is changed
// when the reply arrives, not here.
void TTeacherFrame::ConfirmDelReviewText(TReviewItemBase* Item)
{
    const TReviewTarget Target = ReviewTargetNow();
    RecentCommentInfo = TClassReviewInfo();
    RecentCommentInfo.ReviewVoice = ReviewNoDelete;
    RecentCommentInfo.ReviewID = Item->CommentID();
    RecentCommentInfo.ObjectID = Target.ObjectId;
    Send(RevokeTextReviewRequest(Uid(), SelectedHomeworkID, Target, Item->CommentID()));
}

// The mirror image of ConfirmDelReviewText: here the voice is left empty and the text carries
// ReviewNoDelete. Playback stops first because the voice may be the one playing, and its cached
// file is removed once the reply is in.
void TTeacherFrame::ConfirmDelReviewVoice(TReviewItemBase* Item)
{
    StopReviewPlayback();
    const TReviewTarget Target = ReviewTargetNow();
    RecentCommentInfo = TClassReviewInfo();
    RecentCommentInfo.ReviewText = ReviewNoDelete;
    RecentCommentInfo.ReviewID = Item->CommentID();
    RecentCommentInfo.ObjectID = Target.ObjectId;
    Send(RevokeVoiceReviewRequest(Uid(), SelectedHomeworkID, Target, Item->CommentID()));
}

// ---- playing a voice comment -----------------------------------------------------------------

void TTeacherFrame::AskReviewVoice(TReviewVoiceItemFrame* Item)
{
    if (!HomeworkReviewPanel || !Item)
        return;
    if (FServices.SoundEngine)
        FServices.SoundEngine->StopSound();
    HomeworkReviewPanel->CancelVoiceClick();
    // At most one voice may count as playing, since PlayingReviewVoice returns the first it finds.
    for (TReviewVoiceItemFrame* V : std::as_const(ReviewVoiceLists))
        if (V != Item)
            V->SetPlaying(false);
    // Marks the next download address as one for a comment. PlayReview and ReviewClose set it back
    // to NotReview.
    DownFileType = ReviewClassMode() ? AllClass : Personal;
    // The item's state says which way the click went: not playing means stop, and the sound has
    // been stopped above. PlayReviewOver uses this same way out.
    if (!Item->Playing())
        return;
    const QString Cache = ReviewFile(ReviewCacheName(Item->CommentID()));
    if (QFileInfo::exists(Cache)) {
        PlayReviewFile(Cache);
        return;
    }
    Send(DownloadUrlRequest(Uid(), Item->ReviewVoice()));
}

// Looks the item up by its state instead of keeping a pointer to it, because the list can be
// rebuilt while a download is under way and a kept pointer would then lead to a freed item.
TReviewVoiceItemFrame* TTeacherFrame::PlayingReviewVoice() const
{
    for (TReviewVoiceItemFrame* V : std::as_const(ReviewVoiceLists))
        if (V->Playing())
            return V;
    return nullptr;
}

void TTeacherFrame::PlayReview(const QJsonObject& Reply)
{
    DownFileType = NotReview;
    // A voice stopped while its address was on the way leaves no item playing, and the reply is
    // dropped.
    TReviewVoiceItemFrame* Item = PlayingReviewVoice();
    if (!HomeworkReviewPanel || !Item)
        return;
    // Copied now because the item may be gone after Fetch. Afterwards the playing item is looked
    // up anew and compared by this id, so another voice started in the meantime is not given this
    // file.
    const qint64 Id = Item->CommentID();
    const QString Cache = ReviewFile(ReviewCacheName(Id));
    const bool Done = FDownloads->Fetch(JsonString(Reply, QStringLiteral("url")), Cache, QStringLiteral("下载点评录音"));
    CoverAgain();
    // The window or the item may have gone while the form was up.
    Item = PlayingReviewVoice();
    if (!HomeworkReviewPanel || !Item || Item->CommentID() != Id)
        return;
    if (!Done) {
        Item->SetPlaying(false);
        ShowText(QStringLiteral("下载文件时出错，请稍后再试。"));
        return;
    }
    HomeworkReviewPanel->CancelVoiceClick();
    PlayReviewFile(Cache);
}

void TTeacherFrame::PlayReviewFile(const QString& File)
{
    if (!FServices.SoundEngine)
        return;
    // Set at each start, because ReviewClose hands the callback back to the homework voice. It
    // comes before PlaySound, so that even a very short sound ends in the right place.
    FServices.SoundEngine->SetSndStopProc(PlaybackEnded([this] { PlayReviewOver(); }));
    FServices.SoundEngine->PlaySound(File, false);
    // Nothing plays (said why): the comment's button rests again.
    if (PlaybackFailed())
        if (TReviewVoiceItemFrame* Item = PlayingReviewVoice())
            Item->SetPlaying(false);
}

void TTeacherFrame::PlayReviewOver()
{
    // Ended by its device stopping in the middle: said so.
    PlaybackFailed();
    if (TReviewVoiceItemFrame* Item = PlayingReviewVoice()) {
        // The order matters: with the button already at rest, AskReviewVoice stops the engine,
        // resets the others and returns. An item still marked as playing would have its file
        // started over again.
        Item->SetPlaying(false);
        AskReviewVoice(Item);
    }
}

// ---- closing ---------------------------------------------------------------------------------

void TTeacherFrame::ReviewClose()
{
    if (!HomeworkReviewPanel)
        return;
    // The member is cleared before the teardown, so a handler called on the way finds the window
    // closed and returns. The rest works through the local pointer.
    TReviewFrame* Panel = HomeworkReviewPanel;
    HomeworkReviewPanel = nullptr;
    RecVolTimer->stop();
    // A running recording is ended here directly, so that the engine stops writing and no
    // half-made files remain.
    if (Panel->Recording().Recording()) {
        Panel->ResetRecordingArea();
        CancelRecording();
    }
    if (FServices.SoundEngine) {
        FServices.SoundEngine->StopSound();
        // After the sound has stopped, its end callback goes back to the voice of the homework
        // page.
        FServices.SoundEngine->SetSndStopProc(PlaybackEnded([this] { HomeVoiceOver(); }));
    }
    // Items and rows were made inside the panel and would be deleted with it. Emptying the lists
    // first keeps them from holding pointers to deleted widgets at the next opening.
    ClearReviewItems();
    ClassReviewInfo.clear();
    StudentsReviewInfo.clear();
    ClearReviewStudent();
    DownFileType = NotReview;
    // Withdraws an upload address still awaited for a voice comment, so its late reply is ignored.
    // A value set for another purpose stays.
    if (UpFileType == PersonalNote || UpFileType == ClassNote)
        UpFileType = PersonalMaterial;
    Panel->hide();
    // This can run from the panel's own close click, so deleting it at once would destroy the
    // object whose callback is still running. The deletion waits for the event loop.
    Panel->deleteLater();
    // Comes last, when the window is hidden, and pairs with the "show module" of ClickReview.
    DoJobs(QStringLiteral("close module"));
}
