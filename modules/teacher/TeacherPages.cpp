// The page table of the menu's fixed entries, the page switch of an entry, and the empty
// page a not yet built page shows: the entry's picture, large and faint, and its name.

#include "TeacherUnit.h"

#include "FrameKit.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "TeacherWidgetKit.h"

#include <QLabel>

namespace {

using F = TTeacherFrame;

// Entry, text, group, picture, page field, preparer, loader. The pages' own areas put
// their preparers and loaders here as they are built.
const TPageEntry Entries[] = {
    {"NoticeContent", "发布公告", mbtComprehensiv, "notice", "AnnouncePanel", &F::PrepareAnnouncePanel,
     &F::LoadAnnouncePanel},
    {"Assistant", "指派课代表", mbtComprehensiv, "assistant", "ClassDeputyPanel", &F::PrepareDeputyPanel, nullptr},
    {"Manage", "管理学习小组", mbtComprehensiv, "manage", "StudyGroupPanel", &F::PrepareStudyGroupPanel, nullptr},
    {"Score", "成绩统计", mbtComprehensiv, "score", "StudentScorePanel", &F::PrepareStudentScorePanel, nullptr},
    {"HomeworkTitle", "布置作业", mbtStudy, "homework", "HomeworkPanel", &F::PrepareHomeworkPanel, &F::LoadHomeworkPanel},
    {"CheckHomeworkTitle", "检查作业", mbtStudy, "checkhomework", "CheckHomeworkPanel", &F::PrepareCheckHomeworkPanel,
     nullptr},
    {"Inquiry", "查询成绩", mbtStudy, "inquiry", "HomeworkScorePanel", &F::PrepareHomeworkScorePanel, nullptr},
    {"DelayHomeworkTitle", "作业延期", mbtStudy, "delay", "DelayHomeworkPanel", &F::PrepareDelayHomeworkPanel,
     &F::LoadDelayHomeworkPanel},
    {"SelfMaterialTitle", "自传资料", mbtMaterial, "material", "SelfMaterialPanel", &F::PrepareSelfMaterialPanel,
     &F::LoadSelfMaterialPanel},
    {"ExamSpeakTitle", "布置口语考试", mbtExam, "examspeak", "ExamListenSpeakPanel", &F::PrepareExamPanel, &F::LoadExamPanel},
    {"CheckSpeakTitle", "检查口语考试", mbtExam, "checkspeak", "CheckListenSpeakPanel", &F::PrepareCheckPanel, nullptr},
    {"ExamListenTitle", "布置听力考试", mbtExam, "examlisten", "ExamListenSpeakPanel", &F::PrepareExamPanel, &F::LoadExamPanel},
    {"CheckListenTitle", "检查听力考试", mbtExam, "checklisten", "CheckListenSpeakPanel", &F::PrepareCheckPanel, nullptr},
    {"ExamSpeakListenTitle", "布置听说考试", mbtExam, "examspeaklisten", "ExamListenSpeakPanel", &F::PrepareExamPanel,
     &F::LoadExamPanel},
    {"CheckSpeakListenTitle", "检查听说考试", mbtExam, "checkspeaklisten", "CheckListenSpeakPanel",
     &F::PrepareCheckPanel, nullptr},
    {"ExamTongBuTitle", "布置同步训练", mbtExam, "examtongbu", "ExamListenSpeakPanel", &F::PrepareExamPanel, &F::LoadExamPanel},
    {"CheckTongBuTitle", "检查同步训练", mbtExam, "checktongbu", "CheckListenSpeakPanel", &F::PrepareCheckPanel, nullptr},
};

} // namespace

// Hands out the static table itself, so the pointer stays valid while the program runs and the
// caller must not free it. Count may be null when the size is not wanted.
const TPageEntry* PageEntries(int* Count)
{
    if (Count)
        *Count = int(std::size(Entries));
    return Entries;
}

const TPageEntry* FindPageEntry(const QString& Entry)
{
    // Looks for an exact, case-sensitive match of the entry name. The page field would not do as a
    // key, since several rows share one: four entries open "ExamListenSpeakPanel".
    for (const TPageEntry& e : Entries)
        if (Entry == QLatin1String(e.Entry))
            return &e;
    return nullptr;
}

void TTeacherFrame::OpenEntry(const TPageEntry& Entry)
{
    // A refused entry returns before anything has changed, so the menu and the page on show stay
    // as they were.
    if (FReleased || !FSelection.TakesEntry(QLatin1String(Entry.Entry), FCanChange))
        return;
    // Closed for the length of the switch, so that a second entry cannot be opened while the old
    // page is hidden and the new one is not ready.
    SetCanChange(false);
    MenuButtonEffect(Entry.Group, true);
    FSelection.EntryOpened(QLatin1String(Entry.Entry));
    bFirstEntering = false;
    const TEntryControls c = FEntries.value(QLatin1String(Entry.Entry));
    ClickMenuItem(c.Ani, c.Label, c.Img);
    if (LastShowedFrame)
        LastShowedFrame->hide();
    // The row is passed along so that one preparer can serve several entries and tell them apart,
    // as PrepareExamPanel does for four of them.
    QWidget* page = (this->*Entry.Prepare)(Entry);
    ShowPage(page);
    // The lock must open before the loader runs. Loaders such as LoadAnnouncePanel close it again
    // until their reply arrives; opening it afterwards would undo that while the request is still
    // out.
    SetCanChange(true);
    if (Entry.Load)
        (this->*Entry.Load)(Entry);
}

void TTeacherFrame::ShowPage(QWidget* Page)
{
    // A null page is recorded too; PageVisible then gives false and ShownPageField an empty name.
    LastShowedFrame = Page;
    if (Page) {
        Page->show();
        Page->raise();
    }
}

QWidget* TTeacherFrame::Page(const QString& Field) const
{
    return FPages.value(Field).data();
}

bool TTeacherFrame::PageVisible(const QString& Field) const
{
    const QWidget* page = Page(Field);
    // isHidden reports only a page's own hiding, so a page still counts as shown while the whole
    // frame around it is hidden.
    return page && !page->isHidden() && page == LastShowedFrame;
}

QString TTeacherFrame::ShownPageField() const
{
    if (!LastShowedFrame || LastShowedFrame->isHidden())
        return {};
    // This works because the makers of the pages give each one its page field as object name.
    return LastShowedFrame->objectName();
}

QWidget* TTeacherFrame::PrepareEmptyPage(const TPageEntry& Entry)
{
    // The widget is made once per field, but picture and caption are filled in on each call, so
    // entries that share a field each show their own.
    QWidget* page = MakeEmptyPage(QLatin1String(Entry.PageField));
    ShowEmptyPage(page, QLatin1String(Entry.Icon), QString::fromUtf8(Entry.Caption));
    return page;
}

QWidget* TTeacherFrame::MakeEmptyPage(const QString& Field)
{
    if (QWidget* page = Page(Field))
        return page;
    // A page filling the detail area, made once and then only hidden and shown.
    auto* page = new QWidget(Details);
    page->setObjectName(Field);
    page->setAttribute(Qt::WA_StyledBackground);
    // The selector names the page, so the white background does not spread to the picture and the
    // caption inside it. For a field "Score" the sheet reads "#Score{background:#FFFFFF;}".
    page->setStyleSheet(QStringLiteral("#%1{background:#FFFFFF;}").arg(Field));
    page->setGeometry(Details->rect());
    // Picture and caption share one centre line: 362 + 120 / 2 and 222 + 400 / 2 both give 422.
    // Moving one means moving the other.
    TRectangle* picture = MakePicture(QStringLiteral("PagePicture"), page, {362, 196, 120, 120});
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* caption = MakeLabel(QStringLiteral("PageCaption"), QString(), page, {222, 330, 400, 30}, 18,
                                QStringLiteral("#C2C2C2"));
    caption->setAlignment(Qt::AlignCenter);
    SetFamily(caption, TeacherFontFamily());
    page->hide();
    FPages.insert(Field, page);
    return page;
}

void TTeacherFrame::ShowEmptyPage(QWidget* Page, const QString& Icon, const QString& Caption)
{
    // The children are found by the names MakeEmptyPage gave them; a page that lacks one is left
    // unchanged in that part.
    if (auto* picture = Page->findChild<TRectangle*>(QStringLiteral("PagePicture"), Qt::FindDirectChildrenOnly))
        SetFillBitmap(picture, TeacherPicture(FServices.Archive,
                                              QStringLiteral("png\\teacher\\page\\") + Icon + QStringLiteral(".png")));
    if (auto* caption = Page->findChild<QLabel*>(QStringLiteral("PageCaption"), Qt::FindDirectChildrenOnly))
        caption->setText(Caption);
}
