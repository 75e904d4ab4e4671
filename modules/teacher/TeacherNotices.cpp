// The announcement page ("发布公告": publishing to classes, the history four cards a page
// over server pages of thirty, deleting) and the material page ("自传资料": title, text,
// classes and an MP3 checked and uploaded under the teacher's own folder, then
// registered; the list of published materials with deleting).

#include "Clock.h"
#include "TeacherUnit.h"

#include "AnnouncementUnit.h"
#include "CommonFunction.h"
#include "ExamItemUnit.h"
#include "ExportGrids.h"
#include "FileDialogs.h"
#include "HttpTransForm.h"
#include "JsonValues.h"
#include "ScaledLayout.h"
#include "SelfMaterialUnit.h"
#include "ServerRequest.h"
#include "TeacherPageKit.h"
#include "TeacherWidgetKit.h"
#include "CommonConst.h"
#include "tools.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// The two page names serve as object name and as FPages key of their page, and they equal the
// PageField texts in the entry table. Page and ShownPageField work by these names, so a change has
// to be made in both places.
const QString AnnouncePageField = QStringLiteral("AnnouncePanel");
const QString MaterialPageField = QStringLiteral("SelfMaterialPanel");
// The vertical step between class rows in design units. Row i starts at 24 * i + 3 and is 20 high,
// so the third class fills 51 to 71; SetClassRows gets the same step.
constexpr int ClassRowHeight = 24;
constexpr int MaterialRowHeight = 25;
const QString UploadFailed = QStringLiteral("上传文件时出错，请稍后再试。");

using TeacherPageKit::BySize;

using TeacherPageKit::FreeRows;

// The ids come in row order. An empty result means that nothing is checked, which the callers use
// as their test for "no class chosen".
QList<qint64> CheckedIds(const QList<TExamItemFrame*>& Rows)
{
    QList<qint64> Ids;
    for (const TExamItemFrame* Row : Rows)
        if (Row->Checked())
            Ids.append(Row->ID());
    return Ids;
}

} // namespace

// ---- the announcement page ----------------------------------------------------------------

QWidget* TTeacherFrame::PrepareAnnouncePanel(const TPageEntry&)
{
    InitAnnouncePanel();
    return AnnouncePanel;
}

void TTeacherFrame::LoadAnnouncePanel(const TPageEntry&)
{
    // The history starts over on each opening. Restart has to come before the request, because
    // SendOldAnnounce reads the page number and the page size from AnnounceInfoList.
    AnnounceInfoList.Restart(NoticeRules::AnnounceServerPage);
    SendOldAnnounce();
}

void TTeacherFrame::InitAnnouncePanel()
{
    // The page and its callbacks are made once and kept. The class rows below are made again on
    // each call, so they follow the ClassList of the moment.
    if (!AnnouncePanel) {
        auto* Page = new TAnnouncementFrame(Details);
        Page->setObjectName(AnnouncePageField);
        Page->setGeometry(Details->rect());
        Page->SetFontSize(BySize(14, 12));
        Page->SetButtonSize(BySize(16, 14));
        Page->SetNextClick([this] { AnnounceNextPage(); });
        Page->SetPreClick([this] { AnnouncePrePage(); });
        Page->SetContentChange([this] { CheckAnnounce(); });
        Page->SetDeleteClick([this] { AnnounceDelete(); });
        Page->SetAnnounceClick([this] { ConfirmAnnounceClick(); });
        Page->SetSelectedAllClick([this] { SelectAllOldAnnounceClicked(); });
        Page->SetClassBoxEnter([this] { AnnounceSectionEnter(0); });
        Page->SetContentEnter([this] { AnnounceSectionEnter(1); });
        Page->SetOldContentEnter([this] { AnnounceSectionEnter(2); });
        Page->hide();
        AnnouncePanel = Page;
        FPages.insert(AnnouncePageField, Page);
    }
    TAnnouncementFrame* Page = AnnouncePanel;
    // The old page label stays, but both paging buttons are off until ShowOldAnnounce draws the
    // new first page and sets them from the list.
    Page->SetPage(Page->ListPage->text(), false, false);
    // Text typed before the page was left is not cleared here. Publishing still stays off until a
    // class click or a text change runs CheckAnnounce.
    Page->ConfirmAnnounce->setEnabled(false);
    FreeRows(AnnounceClassList);
    for (int i = 0; i < ClassList.size(); ++i) {
        auto* Row = new TExamItemFrame(Page->ClassContent());
        Row->setObjectName(QStringLiteral("Class") + QString::number(i));
        SetDesignRect(Row, {5, ClassRowHeight * i + 3, 270, 20});
        Row->SetText(ClassList.at(i).ClassName);
        Row->SetID(ClassList.at(i).ClassID);
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(13, 11));
        Row->SetItemClicked([this](TExamItemFrame*) { CheckAnnounce(); });
        Row->SetMouseEnter([this](TExamItemFrame*) { AnnounceSectionEnter(0); });
        Row->show();
        AnnounceClassList.append(Row);
    }
    Page->SetClassRows(int(ClassList.size()), ClassRowHeight);
}

// The callers pass 0 for the class box and its rows, 1 for the text being written, and 2 for the
// history and its cards.
void TTeacherFrame::AnnounceSectionEnter(int Section)
{
    if (AnnouncePanel)
        AnnouncePanel->LatchSection(Section);
}

void TTeacherFrame::CheckAnnounce()
{
    if (!AnnouncePanel)
        return;
    // Publishing needs at least one checked class and some text other than white space: a text of
    // three blank lines leaves the button off.
    AnnouncePanel->ConfirmAnnounce->setEnabled(!CheckedIds(AnnounceClassList).isEmpty() &&
                                               !AnnouncePanel->AnnounceSummary->toPlainText().trimmed().isEmpty());
}

void TTeacherFrame::ConfirmAnnounceClick()
{
    if (!AnnouncePanel)
        return;
    // Both conditions are worked out again from the rows and the text, not taken from the button.
    // Trimming is only for the test; the text goes out as typed, outer spaces included.
    const QList<qint64> Classes = CheckedIds(AnnounceClassList);
    const QString Text = AnnouncePanel->AnnounceSummary->toPlainText();
    if (Classes.isEmpty() || Text.trimmed().isEmpty())
        return;
    // Switched off before the request goes, so a second click cannot publish the same text twice
    // while the reply is awaited.
    AnnouncePanel->ConfirmAnnounce->setEnabled(false);
    Send(PublishAnnounceRequest(Uid(), Text, Classes, TClock::Today()));
}

void TTeacherFrame::PublishAnnounceReply(const QJsonObject& Reply)
{
    // A refusal keeps the text and the classes; "发布" waits for the next change.
    if (Refused(NoticeCode::PublishAnnounceReply, Reply))
        return;
    if (AnnouncePanel)
        AnnouncePanel->AnnounceSummary->clear();
    ShowText(QStringLiteral("公告发布成功"));
    for (TExamItemFrame* Row : std::as_const(AnnounceClassList))
        if (Row->Checked())
            Row->SetChecked(false);
    // Runs after the text and the checks are both cleared, so the button is worked out from the
    // emptied form.
    CheckAnnounce();
    AnnounceInfoList.Restart(NoticeRules::AnnounceServerPage);
    SendOldAnnounce();
}

void TTeacherFrame::SendOldAnnounce()
{
    // The list names the server page to fetch. From here until ClassMessagesReply the lock is
    // closed, which holds back paging, deleting and the opening of another menu entry.
    Send(ClassMessagesRequest(Uid(), AnnounceInfoList.PageCount(), AnnounceInfoList.PerPage()));
    SetCanChange(false);
}

void TTeacherFrame::ClassMessagesReply(const QJsonObject& Reply)
{
    // The lock opens before the refusal is looked at. If it opened only on success, one failed
    // request would leave paging, deleting and the menu blocked.
    SetCanChange(true);
    if (Refused(NoticeCode::ClassMessagesReply, Reply)) {
        // A later page that did not come: the page on show stays the one drawn.
        if (AnnounceInfoList.FetchFailed())
            ShowOldAnnounce();
        return;
    }
    // The batch is added to those already fetched instead of replacing them, which is what lets
    // AnnouncePrePage go back without a new request.
    AnnounceInfoList.Append(ReadAnnounceInfos(Reply), JsonInt(Reply, QStringLiteral("total")));
    ShowOldAnnounce();
}

void TTeacherFrame::ShowOldAnnounce()
{
    if (!AnnouncePanel)
        return;
    TAnnouncementFrame* Page = AnnouncePanel;
    // The cards are replaced as a whole on each draw, so a selection does not outlive a page
    // change. This is why the select-all box and the delete button are reset at the end.
    FreeRows(AnnounceList);
    const QSize Card = TAnnounceItemFrame::DesignSize();
    const QList<TAnnounceHistory::TCard> Cards = AnnounceInfoList.Cards();
    for (int i = 0; i < Cards.size(); ++i) {
        const TAnnounceInfo& Info = *Cards.at(i).Info;
        auto* Row = new TAnnounceItemFrame(Page->OldRect);
        Row->setObjectName(QStringLiteral("Announce") + QString::number(i));
        // Cards fill two columns, left to right and then down: i % 2 is the column and i / 2 the
        // row. Card 3 is in column 1, row 1, at x = width + 10 and y = height + 3 + CardTop.
        SetDesignRect(Row, {(Card.width() + 5) * (i % 2) + 5, (Card.height() + 3) * (i / 2) + TAnnouncementFrame::CardTop,
                            Card.width(), Card.height()});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(13, 11));
        Row->SetTexts(Info.CreateTime, NoticeRules::Shown(Info.Content));
        Row->SetID(Info.MsgID);
        Row->SetItemClick([this](TAnnounceItemFrame*) { AnnounceItemClick(); });
        Row->SetMouseEnter([this](TAnnounceItemFrame*) { AnnounceSectionEnter(2); });
        Row->show();
        AnnounceList.append(Row);
    }
    Page->SetPage(AnnounceInfoList.Label(), AnnounceInfoList.HasPrevious(), AnnounceInfoList.HasNext());
    Page->SetSelectedAll(false);
    Page->ConfirmDelete->setEnabled(false);
}

void TTeacherFrame::AnnounceItemClick()
{
    if (!AnnouncePanel)
        return;
    // All starts as false for an empty list, otherwise the select-all box would be ticked with no
    // cards on show. With two of four cards selected, All ends false and Any true: the box is
    // clear and deleting is on.
    bool All = !AnnounceList.isEmpty(), Any = false;
    for (const TAnnounceItemFrame* Row : std::as_const(AnnounceList)) {
        All = All && Row->Selected();
        Any = Any || Row->Selected();
    }
    AnnouncePanel->SetSelectedAll(All);
    AnnouncePanel->ConfirmDelete->setEnabled(Any);
}

void TTeacherFrame::SelectAllOldAnnounceClicked()
{
    if (!AnnouncePanel)
        return;
    // The box has already taken its new state when this runs, and that state is copied to the
    // cards. Deleting is set from it directly; with no cards it stays off even when the box is
    // ticked.
    const bool All = AnnouncePanel->SelectedAll->isChecked();
    for (TAnnounceItemFrame* Row : std::as_const(AnnounceList))
        Row->SetSelected(All, true);
    AnnouncePanel->ConfirmDelete->setEnabled(All && !AnnounceList.isEmpty());
}

void TTeacherFrame::AnnounceDelete()
{
    // While a history request is out the cards on show are about to be replaced, so nothing is
    // deleted from them.
    if (!AnnouncePanel || !FCanChange)
        return;
    // AnnounceList holds just the cards on show, so a deletion reaches no further than the current
    // page, even after select-all.
    QList<qint64> Ids;
    for (const TAnnounceItemFrame* Row : std::as_const(AnnounceList))
        if (Row->Selected())
            Ids.append(Row->ID());
    if (Ids.isEmpty())
        return;
    AnnouncePanel->ConfirmDelete->setEnabled(false);
    Send(DeleteAnnounceRequest(Uid(), Ids));
}

void TTeacherFrame::DeleteAnnounceReply(const QJsonObject& Reply)
{
    if (Refused(NoticeCode::DeleteAnnounceReply, Reply)) {
        // The cards stay chosen: "删除" can be pressed again.
        AnnounceItemClick();
        return;
    }
    ShowText(QStringLiteral("删除公告成功"));
    if (AnnouncePanel)
        AnnouncePanel->SetSelectedAll(false);
    // A deletion moves the later announcements up across the server's pages, so the fetched
    // batches no longer line up with them. They are dropped and the history is read again from its
    // start.
    AnnounceInfoList.Restart(NoticeRules::AnnounceServerPage);
    SendOldAnnounce();
}

void TTeacherFrame::AnnounceNextPage()
{
    if (!AnnouncePanel || !FCanChange || !AnnounceInfoList.HasNext())
        return;
    // Next returns true when the page needs records that are not fetched yet; the reply then draws
    // it. When it returns false the held records are enough and the page is drawn at once.
    if (AnnounceInfoList.Next())
        SendOldAnnounce();
    else
        ShowOldAnnounce();
}

void TTeacherFrame::AnnouncePrePage()
{
    if (!AnnouncePanel || !FCanChange || !AnnounceInfoList.HasPrevious())
        return;
    AnnouncePanel->ConfirmDelete->setEnabled(false);
    AnnounceInfoList.Previous();
    ShowOldAnnounce();
}

// ---- the material page ----------------------------------------------------------------------

QWidget* TTeacherFrame::PrepareSelfMaterialPanel(const TPageEntry&)
{
    InitSelfMaterialPanel();
    return SelfMaterialPanel;
}

void TTeacherFrame::LoadSelfMaterialPanel(const TPageEntry&)
{
    // OpenEntry calls this with the lock open; the request closes it again until
    // SelfMaterialReply.
    SendOldSelfMaterial();
}

void TTeacherFrame::InitSelfMaterialPanel()
{
    if (!SelfMaterialPanel) {
        auto* Page = new TSelfMaterialFrame(Details);
        Page->setObjectName(MaterialPageField);
        Page->setGeometry(Details->rect());
        Page->SetButtonSize(BySize(14, 12));
        Page->SetFontSize(BySize(12, 10));
        Page->SetUploadClicked([this] { SelfMaterialUploadClicked(); });
        Page->SetSelectAllOldMaterialClicked([this] { SelectAllOldMaterialClicked(); });
        Page->SetDeleteClicked([this] { OldSelfMaterialDeleteClicked(); });
        Page->SetTitleChange([this] { CheckMaterial(); });
        Page->SetContentChange([this] { CheckMaterial(); });
        Page->SetUploadFileChange([this] { CheckMaterial(); });
        Page->hide();
        SelfMaterialPanel = Page;
        FPages.insert(MaterialPageField, Page);
    } else {
        // On a later opening the title, the text and the chosen file are left as they are, so an
        // unfinished draft survives a visit to another page. The class checks do not, because
        // their rows are made again below.
        SelfMaterialPanel->SetSelectAll(false);
    }
    TSelfMaterialFrame* Page = SelfMaterialPanel;
    // Handed over on each opening and not just at creation, so a page that already exists also
    // gets a message service that was set later.
    Page->SetMyCustomMsg(FServices.Msg);
    Page->SetFileDialogs(&FileDialogs());
    FreeRows(MaterialClassList);
    for (int i = 0; i < ClassList.size(); ++i) {
        auto* Row = new TExamItemFrame(Page->ClassContent());
        Row->setObjectName(QStringLiteral("Class") + QString::number(i));
        SetDesignRect(Row, {5, ClassRowHeight * i + 3, 370, 20});
        Row->SetText(ClassList.at(i).ClassName);
        Row->SetID(ClassList.at(i).ClassID);
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetItemClicked([this](TExamItemFrame*) { CheckMaterial(); });
        Row->SetMouseEnter([this](TExamItemFrame*) {
            if (SelfMaterialPanel)
                SelfMaterialPanel->RectShowColor(TSelfMaterialFrame::scClasses);
        });
        Row->show();
        MaterialClassList.append(Row);
    }
    Page->SetClassRows(int(ClassList.size()), ClassRowHeight);
    // A class list that changed may have dropped a checked class.
    CheckMaterial();
}

void TTeacherFrame::CheckMaterial()
{
    if (!SelfMaterialPanel)
        return;
    TSelfMaterialFrame* Page = SelfMaterialPanel;
    const QString Text = Page->MaterialContent->toPlainText();
    // Collects what the form holds as plain flags and a word count, so that MaterialNote alone
    // decides whether it is complete. An empty note means ready, which keeps the note and the
    // button from disagreeing.
    NoticeRules::TMaterialInputs In;
    In.Title = !Page->MaterialTitle->text().trimmed().isEmpty();
    In.Text = !Text.trimmed().isEmpty();
    In.Classes = !CheckedIds(MaterialClassList).isEmpty();
    In.File = !Page->SelectedMP3Name->text().trimmed().isEmpty();
    In.Words = NoticeRules::WordCount(Text);
    // The figure in this message is fixed text, so a change of MaxMaterialWords needs a change
    // here too. The message comes again on each check while the text is over the limit, including
    // checks caused by the title or a class.
    if (In.Words > NoticeRules::MaxMaterialWords)
        ShowText(QStringLiteral("输入的内容超过了150个单词"));
    // The button says nothing while it is off: the note beside it says what it waits for.
    const QString Note = NoticeRules::MaterialNote(In);
    Page->SetUploadNote(Note);
    Page->UploadMaterial->setEnabled(Note.isEmpty());
}

void TTeacherFrame::SelfMaterialUploadClicked()
{
    // The button's state stands for the result of the last CheckMaterial, so the inputs are not
    // tested one by one again.
    if (!SelfMaterialPanel || !SelfMaterialPanel->UploadMaterial->isEnabled())
        return;
    const QString File = SelfMaterialPanel->SelectedFile();
    // The hash is taken first because it is part of the upload key, together with the user id and
    // the bare file name.
    SelfUploadFileMD5 = CalFileHash(MD5, File);
    if (SelfUploadFileMD5.isEmpty()) {
        // The file went or cannot be read since it was chosen.
        ShowText(UploadFailed);
        return;
    }
    // Set only after the hash has succeeded: a non-empty path marks the request as under way, and
    // MaterialTokenReply relies on that mark.
    SelfUploadFile = File;
    UpFileType = PersonalMaterial;
    SelfMaterialPanel->UploadMaterial->setEnabled(false);
    Send(UploadTokenRequest(Uid(), NoticeRules::UploadKey(Uid(), SelfUploadFileMD5.toLatin1(), QFileInfo(File).fileName())));
}

void TTeacherFrame::MaterialTokenReply(const QJsonObject& Reply, const QString& Text)
{
    // The homework comment's recordings ask their addresses too; a reply is this page's
    // only while its own request is out (SelfUploadFile is set until the reply is done).
    if (UpFileType != PersonalMaterial || SelfUploadFile.isEmpty())
        return;
    // A refusal leaves "发布" off until the next check.
    if (Refused(NoticeCode::UploadTokenReply, Reply)) {
        SelfUploadFile.clear();
        return;
    }
    SendSelfMaterial(Reply, Text);
    // Cleared only now, because SendSelfMaterial reads the path for the transfer and again for the
    // copy kept in case of a refusal.
    SelfUploadFile.clear();
}

void TTeacherFrame::SendSelfMaterial(const QJsonObject& Reply, const QString& Text)
{
    if (!SelfMaterialPanel || SelfUploadFile.isEmpty())
        return;
    const QString Url = JsonString(Reply, QStringLiteral("uploadurl"));
    const QUrl Address(Url);
    // Both values start as "failed", so a bad address, a broken transfer and a form without a key
    // all end in the same branch below.
    bool Uploaded = false;
    QString Key;
    if (Address.isValid() && (Address.scheme() == QLatin1String("http") || Address.scheme() == QLatin1String("https"))) {
        THttpTransfer Transfer(this);
        Transfer.SetDoSomething(FServices.DoJob);
        Transfer.SetUploadServer(Url);
        // The fields in the order the server sent them (an object, or the JSON text of one).
        for (const auto& [Name, Value] : UploadFormFields(Text)) {
            Transfer.AddField(Name, Value);
            // The "key" field names the stored file, and the save request must pass on the same
            // value. Without it the material could not be registered, so a finished upload that
            // had no key also counts as failed.
            if (Name == QLatin1String("key"))
                Key = Value;
        }
        Transfer.SetUploadFile(SelfUploadFile);
        Transfer.exec();
        Uploaded = Transfer.UploadResult();
    } else {
        procSaveLog(QStringLiteral("error:teacher material upload: no http or https address"));
    }
    // The frame or the page may have gone while the transfer ran, so both are tested again before
    // any control is touched.
    if (FReleased || !SelfMaterialPanel)
        return;
    if (!Uploaded || Key.isEmpty()) {
        // The inputs stay: the teacher tries again with "发布".
        ShowText(UploadFailed);
        CheckMaterial();
        return;
    }
    // These copies and the request both have to be made before ClearInputs empties the form.
    // SaveSelfMaterialReply puts the copies back if the server refuses.
    SentMaterialTitle = SelfMaterialPanel->MaterialTitle->text();
    SentMaterialText = SelfMaterialPanel->MaterialContent->toPlainText();
    SentMaterialFile = SelfUploadFile;
    Send(SaveMaterialRequest(Uid(), SentMaterialTitle, SentMaterialText, Key, CheckedIds(MaterialClassList)));
    SelfMaterialPanel->ClearInputs();
    // The inputs' own checks ran while the file was still named: the emptied form's note
    // is made once everything is empty, the MP3 file among what it waits for.
    CheckMaterial();
}

void TTeacherFrame::SaveSelfMaterialReply(const QJsonObject& Reply)
{
    if (Refused(NoticeCode::SaveSelfMaterialReply, Reply)) {
        // The form was emptied when the request went: what the teacher wrote comes back
        // rather than being lost with the refusal.
        if (SelfMaterialPanel) {
            SelfMaterialPanel->RestoreInputs(SentMaterialTitle, SentMaterialText, SentMaterialFile);
            CheckMaterial();
        }
        return;
    }
    SentMaterialTitle.clear();
    SentMaterialText.clear();
    SentMaterialFile.clear();
    ShowText(QStringLiteral("资料发布成功"));
    // The list is fetched again instead of adding a row here, so the new material appears with the
    // id and the creation time the server gave it.
    SendOldSelfMaterial();
}

void TTeacherFrame::SendOldSelfMaterial()
{
    Send(OwnMaterialsRequest(Uid()));
    SetCanChange(false);
}

void TTeacherFrame::SelfMaterialReply(const QJsonObject& Reply)
{
    SetCanChange(true);
    StartRepaint();
    // Rows are freed only after this test, so a refused request leaves the earlier list on show.
    if (Refused(NoticeCode::SelfMaterialReply, Reply) || !SelfMaterialPanel)
        return;
    TSelfMaterialFrame* Page = SelfMaterialPanel;
    FreeRows(OldMaterialList);
    const QList<TSelfMaterialInfo> Items = ReadSelfMaterials(Reply);
    const QSize Size = TSelfMaterialListItemFrame::DesignSize();
    for (int i = 0; i < Items.size(); ++i) {
        const TSelfMaterialInfo& M = Items.at(i);
        auto* Row = new TSelfMaterialListItemFrame(Page->MaterialRows());
        Row->setObjectName(QStringLiteral("OldMaterialList") + QString::number(i));
        // Rows are stacked without a gap of their own, one every 25 design units: the fourth row
        // starts at 75.
        SetDesignRect(Row, {0, MaterialRowHeight * i, Size.width(), Size.height()});
        Row->SetFontStr(TeacherFontFamily());
        Row->SetFontSize(BySize(12, 10));
        Row->SetTexts(M.Title, M.Created, M.Content);
        Row->SetMaterialID(M.MaterialID);
        Row->SetMyHint(FServices.Hint);
        Row->SetOnClicked([this](TSelfMaterialListItemFrame*) { OldSelfMaterialClicked(); });
        Row->SetMouseEnter([this](TSelfMaterialListItemFrame*) {
            if (SelfMaterialPanel)
                SelfMaterialPanel->RectShowColor(TSelfMaterialFrame::scHistory);
        });
        Row->show();
        OldMaterialList.append(Row);
    }
    Page->SetMaterialRows(int(Items.size()), MaterialRowHeight);
    Page->SetSelectAll(false);
    Page->DeleteOldMaterial->setEnabled(false);
}

void TTeacherFrame::OldSelfMaterialClicked()
{
    if (!SelfMaterialPanel)
        return;
    // As with the announcements, an empty list must not tick select-all. One checked row of three
    // gives All false and Any true.
    bool All = !OldMaterialList.isEmpty(), Any = false;
    for (const TSelfMaterialListItemFrame* Row : std::as_const(OldMaterialList)) {
        All = All && Row->Checked();
        Any = Any || Row->Checked();
    }
    SelfMaterialPanel->SetSelectAll(All);
    SelfMaterialPanel->DeleteOldMaterial->setEnabled(Any);
}

void TTeacherFrame::SelectAllOldMaterialClicked()
{
    if (!SelfMaterialPanel)
        return;
    const bool All = SelfMaterialPanel->SelectAllOldMaterial->isChecked();
    for (TSelfMaterialListItemFrame* Row : std::as_const(OldMaterialList))
        Row->SetChecked(All, true);
    SelfMaterialPanel->DeleteOldMaterial->setEnabled(All && !OldMaterialList.isEmpty());
}

void TTeacherFrame::OldSelfMaterialDeleteClicked()
{
    if (!SelfMaterialPanel || !FCanChange)
        return;
    // The ids are copied before the question is put, so what is deleted is what was checked when
    // the button was pressed, whatever happens to the rows while the question is open.
    QList<qint64> Ids;
    for (const TSelfMaterialListItemFrame* Row : std::as_const(OldMaterialList))
        if (Row->Checked())
            Ids.append(Row->MaterialID());
    if (Ids.isEmpty())
        return;
    const QString Question = QStringLiteral("你确定要删除所选的资料吗？");
    // The message service's question has "确定" and "取消"; without one nothing is deleted.
    const bool Yes = FServices.Msg && FServices.Msg->MessageDialog(Question, mbOK | mbCancel) == mrYes;
    // The page can be released while the question is open, so an answer of yes alone is not enough
    // to go on.
    if (!Yes || FReleased || !SelfMaterialPanel)
        return;
    Send(RemoveMaterialRequest(Uid(), Ids));
    // Only the button and the select-all box are reset; the rows keep their checks until the list
    // is drawn again.
    SelfMaterialPanel->DeleteOldMaterial->setEnabled(false);
    SelfMaterialPanel->SetSelectAll(false);
}

void TTeacherFrame::RemoveSelfMaterialReply(const QJsonObject& Reply)
{
    if (Refused(NoticeCode::RemoveSelfMaterialReply, Reply)) {
        // The rows are still checked after a refusal, so working from them brings the delete
        // button and the select-all box back and the teacher can try again.
        OldSelfMaterialClicked();
        return;
    }
    ShowText(QStringLiteral("资料删除成功"));
    SendOldSelfMaterial();
}

void TTeacherFrame::ReleaseNoticePages()
{
    // The rows go with their pages.
    AnnounceClassList.clear();
    AnnounceList.clear();
    AnnounceInfoList.Restart(NoticeRules::AnnounceServerPage);
    MaterialClassList.clear();
    OldMaterialList.clear();
    // With the path empty, an upload address that arrives after the release is ignored by
    // MaterialTokenReply.
    SelfUploadFile.clear();
    SelfUploadFileMD5.clear();
}
