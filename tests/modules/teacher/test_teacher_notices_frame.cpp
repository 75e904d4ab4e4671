// The announcement and material pages in the real ModDocent.so as the host drives it,
// every service a fake, offscreen: the history's cards, pages and server pages, choosing
// and deleting cards, publishing; the material checks (words, file size and name, a
// cancelled choice), the upload to the real file storage on a thread and its failure,
// the list with choosing and deleting (a cancelled question sends nothing).

#include "AppPath.h"
#include "ClassRegistry.h"
#include "Clock.h"
#include "FileDialogs.h"
#include "LoginInfo.h"
#include "ProgramFolder.h"
#include "ScaledLayout.h"
#include "ServiceFakes.h"
#include "SkinFolderArchive.h"
#include "StoreThread.h"
#include "TeacherFrameKit.h"
#include "TestWait.h"
#include "UserInfo.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sent as uid and teacherId in the requests checked below, and repeated as the literal folder
// "material/20001/" in Materials() and in the upload test's key, so a new value has to be changed
// there too.
constexpr qint64 TeacherUid = 20001;

using TeacherFrameKit::Json;
using TeacherFrameKit::Parse;

// The bare success reply for codes that bring no data, such as 1014, 1012 and 1024. The refusals
// are written out in the tests because they need an errorCode and a text.
QString Ok(int Code)
{
    return Json({{"apiCode", Code}, {"errorCode", 0}});
}

// The tests tick classes by row index, so this order matters: row 0 is 2001, row 1 is 2002, row 2
// is 2101. Ticking rows 0 and 2 must therefore send 2001 and 2101.
QString Classes()
{
    auto Class = [](qint64 Id, const char* Name, int Type) {
        return QJsonObject{{"classesId", Id}, {"className", QString::fromUtf8(Name)}, {"classType", Type}};
    };
    return Json({{"apiCode", 2020}, {"errorCode", 0},
                 {"items", QJsonArray{Class(2001, "八年级(2)班", 1), Class(2002, "八年级(3)班", 1),
                                      Class(2101, "英语角", 2)}}});
}

// Announcements First .. First + Count - 1 of Total (ids 9000 + n, newest first).
QString Announces(int First, int Count, int Total)
{
    // Total is independent of Count, so a reply can carry 30 items and still claim 100. The
    // content holds backslash, r, backslash, n as four plain characters, the stored form that the
    // card has to turn into a line break.
    QJsonArray Items;
    // n is the position in the whole history and not in the reply: Announces(30, 10, 40) yields
    // ids 9030 to 9039. The day is 17 - n % 10 padded to two digits, so n = 9 gives "08" and n =
    // 10 starts again at 17.
    for (int n = First; n < First + Count; ++n)
        Items.append(QJsonObject{{"classMessageId", 9000 + n},
                                 {"content", QStringLiteral("公告%1\\r\\n第二行").arg(n)},
                                 {"created", QStringLiteral("2026-12-%1 08:00:00").arg(17 - n % 10, 2, 10, QLatin1Char('0'))}});
    return Json({{"apiCode", 2064}, {"errorCode", 0}, {"total", Total}, {"items", Items}});
}

// The total equals the number of items, so one reply is the whole list. Ids start at 700, which
// makes row 2 the material 702 in the deletion test.
QString Materials(int Count)
{
    QJsonArray Items;
    for (int n = 0; n < Count; ++n)
        Items.append(QJsonObject{{"materialId", 700 + n}, {"title", QStringLiteral("Reading %1").arg(n)},
                                 {"created", "2026-12-16 10:00:00"},
                                 {"content", QStringLiteral("Spring comes.\\r\\nBirds sing %1.").arg(n)},
                                 {"origiVoice", QStringLiteral("material/20001/%1.mp3").arg(n)}});
    return Json({{"apiCode", 2022}, {"errorCode", 0}, {"total", Count}, {"items", Items}});
}

// Stands in for the file dialogs, so no window blocks the test. A test puts the path to be
// "chosen" in Answer beforehand; an empty Answer is a cancelled dialog. Filters records what each
// opening was asked to offer.
class TFakeDialogs : public IFileDialogs
{
public:
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFile(QWidget*, const QString& Filter) override
    {
        Filters << Filter;
        return Answer;
    }
    QString Answer;
    QStringList Filters;
};

using TSetDialogs = void (*)(IFileDialogs*);

// Each test gets a fresh module in its own Host window, while the library is loaded once for the
// suite. A test clicks widgets found by object name, reads the requests from Sent, and plays the
// server by handing replies to Receive. Messages, Hint and Dialogs take the place of what would
// otherwise appear on screen.
class TeacherNoticesFrame : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::LoadModuleLibrary(Library));
        // The function is looked up by its exported name, and the cast is not checked by the
        // compiler: TSetDialogs has to be kept in step with the exported signature by hand.
        SetDialogs = reinterpret_cast<TSetDialogs>(Library->resolve("VocendoSetFileDialogs"));
        ASSERT_NE(SetDialogs, nullptr);
    }
    // Program folder and dialogs are in place before the module opens, and the fakes are wired
    // before the first reply arrives. The class list must come before the empty 2040 list, because
    // it is what makes the homework page ask.
    void SetUp() override
    {
        ASSERT_TRUE(Folder.IsValid()) << Folder.Error().toStdString();
        ASSERT_TRUE(Files.isValid());
        TAppPath::SetProgramFolder(Folder.Folder());
        SetDialogs(&Dialogs);
        ASSERT_NO_FATAL_FAILURE(TeacherFrameKit::Open(Host, Module, *Login, *User, TeacherUid));
        TeacherFrameKit::Wire(*Module, {Host, Jobs, Sent, std::make_shared<TFakeSound>(), Hint, Messages, Login, User});
        Receive(Classes());
        // The homework page the first class list opens asks its list.
        Receive(Json({{"apiCode", 2040}, {"errorCode", 0}, {"total", 0}, {"items", QJsonArray{}}}));
        // Both opening replies must have lifted the cover by now; a test that started covered
        // could not tell its own wait from this one.
        ASSERT_FALSE(Covered());
        // Drops the traffic of the opening, so that counts and Last() in a test see just what the
        // test caused.
        Sent.clear();
        Jobs.clear();
        Messages->Shown.clear();
    }
    // The module goes first, while everything it was wired to still exists. Then the dialogs
    // pointer is taken back: Dialogs dies with this fixture object, but the library stays loaded
    // for the next test and would keep a dangling pointer.
    void TearDown() override
    {
        TeacherFrameKit::Close(Module);
        SetDialogs(nullptr);
        TAppPath::SetProgramFolder(QString());
    }
    template <class T = QWidget> T* Find(const QString& Name) const { return Host.findChild<T*>(Name); }
    void Receive(const QString& Text) { Module->ReceiveMsg(Text); }
    bool Covered() const { return TeacherFrameKit::Covered(Host); }
    // isVisible is also false when a parent is hidden, so a widget on a page that is not on show
    // counts as not shown. A missing widget gives false as well.
    bool Shown(const QString& Name) const
    {
        const QWidget* W = Find(Name);
        return W && W->isVisible();
    }
    // Searches below the announcement panel, so a widget with the same name on another page cannot
    // answer instead. The panel itself must exist, as its pointer is used unchecked.
    bool AnnounceShown(const QString& Name) const
    {
        const QWidget* W = Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(Name);
        return W && W->isVisible();
    }
    bool Enabled(const QString& Name) const
    {
        const QWidget* W = Find(Name);
        return W && W->isEnabled();
    }
    QList<QJsonObject> SentCodes(int Code) const { return TeacherFrameKit::SentCodes(Sent, Code); }
    // With no such request sent this is an empty object, so a comparison on its fields fails as an
    // ordinary expectation and the test does not crash on an empty list.
    QJsonObject Last(int Code) const { return SentCodes(Code).isEmpty() ? QJsonObject() : SentCodes(Code).last(); }
    // Scrolls the target into view in the menu and in each scroll area around it, then clicks its
    // centre. A null widget fails the test but returns from this helper only; the caller runs on.
    void Click(QWidget* W)
    {
        ASSERT_NE(W, nullptr);
        if (auto* Menu = Find<QScrollArea>(QStringLiteral("FunctionsVertScrollBox")); Menu && Menu->isAncestorOf(W))
            Menu->ensureWidgetVisible(W);
        // A scroll area's content is a child of its viewport, and the viewport a child of the
        // area, hence the step of two parents up from P. The comparison with widget() makes sure
        // that P really is the content.
        for (QWidget* P = W->parentWidget(); P; P = P->parentWidget())
            if (auto* Box = qobject_cast<QScrollArea*>(P->parentWidget() ? P->parentWidget()->parentWidget() : nullptr);
                Box && Box->widget() == P)
                Box->ensureWidgetVisible(W);
        QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center());
    }
    void Click(const QString& Name) { Click(Find(Name)); }
    // A tick box takes the click on its box.
    void Tick(QCheckBox* Box)
    {
        ASSERT_NE(Box, nullptr);
        // QCheckBox reacts only on its indicator and caption, so the centre of a wide box with a
        // short caption can miss. Eight pixels from the left at half height hits the indicator.
        QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(8, Box->height() / 2));
    }
    // A class row's box, on the page on show.
    QCheckBox* ClassBox(const QString& Page, int Index) const
    {
        // The page name limits the search, since both pages name their rows Class0, Class1 and so
        // on. An index without a row gives null, which Tick reports as a failure.
        QWidget* Row = Find(Page)->findChild<QWidget*>(QStringLiteral("Class") + QString::number(Index));
        return Row ? Row->findChild<QCheckBox*>(QStringLiteral("Info")) : nullptr;
    }
    // Counts from 0 up to the first name that is missing or hidden. With Announce0 to Announce3
    // visible the result is 4; rows that exist but are hidden are left out, and so is anything
    // behind a gap.
    int Rows(const QString& Prefix) const
    {
        int n = 0;
        while (Find(Prefix + QString::number(n)) && Find(Prefix + QString::number(n))->isVisible())
            ++n;
        return n;
    }
    // Opening the page sends the list request and covers the host, so a test normally follows this
    // with a Receive of the list before it clicks further.
    void OpenAnnouncements()
    {
        Click(QStringLiteral("NoticeContent"));
        ASSERT_TRUE(Shown(QStringLiteral("AnnouncePanel")));
    }
    void OpenMaterials()
    {
        Click(QStringLiteral("SelfMaterialTitle"));
        ASSERT_TRUE(Shown(QStringLiteral("SelfMaterialPanel")));
    }
    QString Label() const { return Find(QStringLiteral("AnnouncePanel"))->findChild<QLabel*>(QStringLiteral("ListPage"))->text(); }
    // i is the slot on the page on show, not the position in the history: on page 25 of four
    // cards, slot 3 holds announcement 99.
    QString CardText(int i) const
    {
        return Find(QStringLiteral("Announce") + QString::number(i))->findChild<QPlainTextEdit*>(QStringLiteral("Content"))->toPlainText();
    }
    // A file of Size bytes named Name in the test's folder.
    QString MakeFile(const QString& Name, qint64 Size, char Fill = 'm')
    {
        const QString Path = QDir(Files.path()).filePath(Name);
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(QByteArray(Size, Fill));
        return Path;
    }
    // Tick toggles, so calling this with a class already ticked would untick it; a negative
    // ClassIndex leaves the classes alone. An empty File plays a cancelled choice. The dialog's
    // answer has to be set before the button is clicked.
    void FillMaterial(const QString& Title, const QString& Text, int ClassIndex, const QString& File)
    {
        Find<QLineEdit>(QStringLiteral("MaterialTitle"))->setText(Title);
        Find<QPlainTextEdit>(QStringLiteral("MaterialContent"))->setPlainText(Text);
        if (ClassIndex >= 0)
            Tick(ClassBox(QStringLiteral("SelfMaterialPanel"), ClassIndex));
        Dialogs.Answer = File;
        Click(QStringLiteral("SelectMP3Button"));
    }

    // Static because the library outlives the single test: SetUpTestSuite fills both once and the
    // tests share them.
    static QLibrary* Library;
    static TSetDialogs SetDialogs;
    TProgramFolder Folder{TProgramFolder::TLay::Window};
    QTemporaryDir Files;
    TFakeDialogs Dialogs;
    QWidget Host;
    // Declared after Host, so should it still be held at destruction it is released before the
    // window. Normally TearDown has closed it already.
    std::unique_ptr<IFundora> Module;
    std::shared_ptr<TLoginInfo> Login = std::make_shared<TLoginInfo>();
    std::shared_ptr<TUserInfo> User = std::make_shared<TUserInfo>();
    std::shared_ptr<TFakeMessages> Messages = std::make_shared<TFakeMessages>();
    std::shared_ptr<TFakeHint> Hint = std::make_shared<TFakeHint>();
    QStringList Sent, Jobs;
};
QLibrary* TeacherNoticesFrame::Library = nullptr;
TSetDialogs TeacherNoticesFrame::SetDialogs = nullptr;

} // namespace

TEST_F(TeacherNoticesFrame, HistoryShowsFourCardsAPageAndFetchesServerPagesOnlyWhileRecordsAreMissing)
{
    OpenAnnouncements();
    EXPECT_TRUE(Covered());
    // The whole object is compared, so an extra or missing field fails too, not just a wrong
    // value.
    EXPECT_EQ(Last(2063), (QJsonObject{{"apiCode", 2063}, {"uid", TeacherUid}, {"queryType", "list"},
                                       {"teacherId", TeacherUid}, {"pageNum", 1}, {"pageSize", 30}}));
    // Nothing published yet.
    Receive(Announces(0, 0, 0));
    EXPECT_FALSE(Covered());
    EXPECT_EQ(Label(), "0/0");
    EXPECT_EQ(Rows(QStringLiteral("Announce")), 0);
    EXPECT_FALSE(AnnounceShown(QStringLiteral("ListNext")));

    // 100 on the server: each step forward asks the next 30 until all are in.
    Click(QStringLiteral("NoticeContent")); // the entry open already: ignored
    EXPECT_EQ(SentCodes(2063).size(), 1);
    // Clicking the open entry again sends nothing, so the test has to leave for the other page and
    // return to get a fresh first request.
    Click(QStringLiteral("SelfMaterialTitle"));
    Receive(Materials(0));
    Sent.clear();
    OpenAnnouncements();
    Receive(Announces(0, 30, 100));
    EXPECT_EQ(Rows(QStringLiteral("Announce")), 4);
    // 100 announcements at four cards a page make 25 pages: the label counts by the server's
    // total, though only 30 have arrived.
    EXPECT_EQ(Label(), "1/25");
    EXPECT_EQ(CardText(0), "公告0\n第二行") << "the stored \\r\\n is a line break again";
    // Two columns, two rows.
    EXPECT_EQ(DesignRect(Find(QStringLiteral("Announce1"))).topLeft(), QPoint(420, 30));
    EXPECT_EQ(DesignRect(Find(QStringLiteral("Announce2"))).topLeft(), QPoint(5, 183));
    EXPECT_FALSE(AnnounceShown(QStringLiteral("ListPre")));
    QList<int> Asked;
    // Starts on page 1, so 24 steps reach page 25. Whether a step asked the server is seen from
    // the number of 2063 requests before and after the click; only then is a reply handed in.
    for (int Step = 1; Step < 25; ++Step) {
        const qsizetype Before = SentCodes(2063).size();
        Click(Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
        if (SentCodes(2063).size() > Before) {
            const int Page = Last(2063).value("pageNum").toInt();
            Asked << Page;
            EXPECT_TRUE(Covered());
            // The reply is cut to the page asked for: page 4 starts at (4 - 1) * 30 = 90 and holds
            // min(30, 100 - 90) = 10 items.
            Receive(Announces((Page - 1) * 30, std::min(30, 100 - (Page - 1) * 30), 100));
        }
        ASSERT_EQ(Rows(QStringLiteral("Announce")), 4) << Step;
    }
    // Three requests complete the history, 30 + 30 + 30 + 10 = 100, and the other 21 steps are
    // drawn without one.
    EXPECT_EQ(Asked, (QList<int>{2, 3, 4}));
    EXPECT_EQ(Label(), "25/25");
    EXPECT_EQ(CardText(3), "公告99\n第二行");
    EXPECT_FALSE(AnnounceShown(QStringLiteral("ListNext")));
    // Going back draws from memory.
    Sent.clear();
    Click(Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(QStringLiteral("ListPre")));
    EXPECT_EQ(Label(), "24/25");
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_FALSE(Covered());
}

// Nine cards split as 4 + 4 + 1, which covers a full first page, a middle page with both arrows
// and a last page that is not full.
TEST_F(TeacherNoticesFrame, NineAnnouncementsMakeThreePagesAndTheLastCardSitsTopLeft)
{
    OpenAnnouncements();
    Receive(Announces(0, 9, 9));
    // The full first page with its page bar, as the teacher sees it.
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    // grab() renders the window into a pixmap. SHOTS_DIR must be defined as a string literal,
    // because it is joined to the file name at compile time; the folder is made first since save()
    // does not create it.
    EXPECT_TRUE(Host.grab().save(QStringLiteral(SHOTS_DIR "/teacher-notices-announce-pages.png")));
    const QStringList Labels{"1/3", "2/3", "3/3"};
    const QList<int> Cards{4, 4, 1};
    for (int Page = 0; Page < 3; ++Page) {
        EXPECT_EQ(Label(), Labels.at(Page));
        EXPECT_EQ(Rows(QStringLiteral("Announce")), Cards.at(Page));
        EXPECT_EQ(AnnounceShown(QStringLiteral("ListPre")), Page > 0);
        EXPECT_EQ(AnnounceShown(QStringLiteral("ListNext")), Page < 2);
        // The last page has no visible next arrow, so it gets no click.
        if (Page < 2)
            Click(Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
    }
    // Announcement 8 is the first of the third page (8 = 2 * 4 + 0), so it takes slot 0 and not
    // the slot after the previous page's cards.
    EXPECT_EQ(DesignRect(Find(QStringLiteral("Announce0"))).topLeft(), QPoint(5, 30));
    EXPECT_EQ(CardText(0), "公告8\n第二行");
    // All nine came with the first reply, so turning pages needed no second request.
    EXPECT_EQ(SentCodes(2063).size(), 1);
}

TEST_F(TeacherNoticesFrame, ARefusedLaterPageLeavesThePageOnShow)
{
    OpenAnnouncements();
    Receive(Announces(0, 30, 40));
    Sent.clear();
    // Page 2 would show cards 4 to 7, which are among the 30 already held, yet the step asks the
    // server first because 10 of the 40 are still missing.
    Click(Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
    EXPECT_EQ(Last(2063).value("pageNum").toInt(), 2);
    Receive(Json({{"apiCode", 2064}, {"errorCode", 500}, {"errorText", "服务器内部错误"}}));
    EXPECT_EQ(Messages->Shown.last(), "2064 Error;服务器内部错误");
    EXPECT_FALSE(Covered());
    // 40 / 4 = 10 pages. The page number moves only once the reply is in, so the refusal leaves
    // nothing to be undone.
    EXPECT_EQ(Label(), "1/10");
    EXPECT_EQ(CardText(0), "公告0\n第二行");
    // The next step asks the same page again.
    Click(Find(QStringLiteral("AnnouncePanel"))->findChild<QWidget*>(QStringLiteral("ListNext")));
    EXPECT_EQ(Last(2063).value("pageNum").toInt(), 2);
    Receive(Announces(30, 10, 40));
    EXPECT_EQ(Label(), "2/10");
    // Card 4 comes from the first thirty: the new records are added behind those held, and the
    // view moves on by one page of four, not to the start of the new batch.
    EXPECT_EQ(CardText(0), "公告4\n第二行");
}

TEST_F(TeacherNoticesFrame, CardsAreChosenOneByOneOrAllAndDeletedWithoutAQuestion)
{
    OpenAnnouncements();
    // Six announcements with four on show: "全选" follows the cards of the current page and not the
    // whole history, as it becomes checked at the fourth.
    Receive(Announces(0, 6, 6));
    auto* All = Find<QCheckBox>(QStringLiteral("SelectedAll"));
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmDelete")));
    // One by one: the fourth checks "全选".
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(All->isChecked());
        Click(QStringLiteral("Announce") + QString::number(i));
        EXPECT_TRUE(Enabled(QStringLiteral("ConfirmDelete")));
    }
    EXPECT_TRUE(All->isChecked());
    // A release on the card's text toggles it too.
    QWidget* Text = Find(QStringLiteral("Announce2"))->findChild<QPlainTextEdit*>(QStringLiteral("Content"))->viewport();
    QTest::mouseClick(Text, Qt::LeftButton, {}, Text->rect().center());
    EXPECT_FALSE(All->isChecked());
    EXPECT_FALSE(Find(QStringLiteral("Announce2"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    // "全选" sets every card; unchecking clears them and "删除".
    Click(All);
    EXPECT_TRUE(Find(QStringLiteral("Announce2"))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    EXPECT_TRUE(Enabled(QStringLiteral("ConfirmDelete")));
    Click(All);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(Find(QStringLiteral("Announce") + QString::number(i))->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->isChecked());
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmDelete")));

    // Two cards deleted at once; a refusal keeps them chosen.
    Click(QStringLiteral("Announce0"));
    Click(QStringLiteral("Announce3"));
    Sent.clear();
    Click(QStringLiteral("ConfirmDelete"));
    EXPECT_TRUE(Messages->Asked.isEmpty());
    // Slots 0 and 3 of the first page are the ids 9000 and 9003, each sent as an object with an
    // id.
    EXPECT_EQ(Last(1013).value("classMessages").toArray(),
              (QJsonArray{QJsonObject{{"id", 9000}}, QJsonObject{{"id", 9003}}}));
    // The button is off while the reply is outstanding, so the same cards cannot be sent twice.
    // The refusal below turns it on again.
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmDelete")));
    Receive(Json({{"apiCode", 1014}, {"errorCode", 403}, {"errorText", "只能删除自己发布的公告"}}));
    EXPECT_EQ(Messages->Shown.last(), "1014 Error;只能删除自己发布的公告");
    EXPECT_TRUE(Enabled(QStringLiteral("ConfirmDelete")));
    // No second click is needed here: the page handles a 1014 by its code, clears the choice and
    // asks for the list again from page 1.
    Receive(Ok(1014));
    EXPECT_EQ(Messages->Shown.last(), "删除公告成功");
    EXPECT_FALSE(All->isChecked());
    EXPECT_EQ(Last(2063).value("pageNum").toInt(), 1);
    EXPECT_TRUE(Covered());
}

TEST_F(TeacherNoticesFrame, PublishingNeedsAClassAndTextAndSendsLineBreaksAndQuotesAsStored)
{
    OpenAnnouncements();
    Receive(Announces(0, 1, 1));
    auto* Memo = Find<QPlainTextEdit>(QStringLiteral("AnnounceSummary"));
    EXPECT_TRUE(Shown(QStringLiteral("SummaryNote")));
    // Blanks alone, or text without a class, publish nothing.
    Memo->setPlainText(QStringLiteral("   \n  "));
    // The class is ticked, so the blank text alone keeps the button off. The next Tick on the same
    // row takes it away again, to test the opposite case of text without a class.
    Tick(ClassBox(QStringLiteral("AnnouncePanel"), 0));
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmAnnounce")));
    EXPECT_TRUE(Shown(QStringLiteral("SummaryNote")));
    Tick(ClassBox(QStringLiteral("AnnouncePanel"), 0));
    Memo->setPlainText(QStringLiteral("明天\"口语\"测试\n请准时"));
    EXPECT_FALSE(Shown(QStringLiteral("SummaryNote")));
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmAnnounce")));
    Tick(ClassBox(QStringLiteral("AnnouncePanel"), 0));
    Tick(ClassBox(QStringLiteral("AnnouncePanel"), 2));
    ASSERT_TRUE(Enabled(QStringLiteral("ConfirmAnnounce")));
    // The memo keeps 300 characters.
    Memo->setPlainText(QString(310, QLatin1Char('x')));
    // Text over the limit is cut and not refused: 310 characters become 300.
    EXPECT_EQ(Memo->toPlainText().size(), 300);
    Memo->setPlainText(QStringLiteral("明天\"口语\"测试\n请准时"));

    Sent.clear();
    Click(QStringLiteral("ConfirmAnnounce"));
    const QJsonObject P = Last(1011);
    // Only the copy that is sent is changed: double quotes become single ones and the line break
    // becomes four plain characters. The memo keeps what was typed, as the check after the refusal
    // shows.
    EXPECT_EQ(P.value("content").toString(), "明天'口语'测试\\r\\n请准时");
    EXPECT_EQ(P.value("classess").toArray(),
              (QJsonArray{QJsonObject{{"classesId", 2001}}, QJsonObject{{"classesId", 2101}}}));
    // The start is midnight of today, taken from TClock, not the moment of the click.
    EXPECT_EQ(P.value("startTime").toString(), TClock::Today().toString("yyyy-MM-dd") + " 00:00:00");
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmAnnounce")));
    // A refusal keeps everything; the next change enables "发布" again.
    Receive(Json({{"apiCode", 1012}, {"errorCode", 403}, {"errorText", "只能发布给自己的班级"}}));
    EXPECT_EQ(Messages->Shown.last(), "1012 Error;只能发布给自己的班级");
    EXPECT_FALSE(Enabled(QStringLiteral("ConfirmAnnounce")));
    EXPECT_EQ(Memo->toPlainText(), "明天\"口语\"测试\n请准时");
    // Adds row 1 to the two ticks that survived the refusal. A change of the class choice is
    // enough to have the form checked again.
    Tick(ClassBox(QStringLiteral("AnnouncePanel"), 1));
    EXPECT_TRUE(Enabled(QStringLiteral("ConfirmAnnounce")));
    Click(QStringLiteral("ConfirmAnnounce"));
    Sent.clear();
    Receive(Ok(1012));
    EXPECT_EQ(Messages->Shown.last(), "公告发布成功");
    EXPECT_TRUE(Memo->toPlainText().isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(ClassBox(QStringLiteral("AnnouncePanel"), i)->isChecked());
    EXPECT_EQ(Last(2063).value("pageNum").toInt(), 1);
    // The new one comes back first, with its line break.
    Receive(Json({{"apiCode", 2064}, {"errorCode", 0}, {"total", 1},
                  {"items", QJsonArray{QJsonObject{{"classMessageId", 9100}, {"content", P.value("content")},
                                                   {"created", "2026-12-17 16:30:00"}}}}}));
    EXPECT_EQ(CardText(0), "明天'口语'测试\n请准时");
}

TEST_F(TeacherNoticesFrame, TheMaterialFormChecksWordsAndTheChosenFile)
{
    OpenMaterials();
    EXPECT_TRUE(Covered());
    // Materials are asked for as one page of 9999, so this list has no paging, unlike the
    // announcements with 30 a request.
    EXPECT_EQ(Last(2021), (QJsonObject{{"apiCode", 2021}, {"uid", TeacherUid}, {"queryType", "list"},
                                       {"queryString", "T"}, {"teacherId", TeacherUid}, {"pageNum", 1}, {"pageSize", 9999}}));
    Receive(Materials(0));
    EXPECT_FALSE(Covered());

    QStringList Words;
    // Builds w0 to w149, exactly the 150 words that are still accepted. The " one" added further
    // down makes it 151.
    for (int i = 0; i < 150; ++i)
        Words << QStringLiteral("w%1").arg(i);
    FillMaterial(QStringLiteral("Spring"), Words.join(' '), 0, MakeFile("reading.mp3", 1000));
    EXPECT_EQ(Dialogs.Filters.last(), Mp3Filter);
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "reading.mp3");
    EXPECT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    EXPECT_TRUE(Messages->Shown.isEmpty());
    // 151 words: disabled, and told on every check.
    auto* Text = Find<QPlainTextEdit>(QStringLiteral("MaterialContent"));
    Text->setPlainText(Words.join(' ') + QStringLiteral(" one"));
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    EXPECT_EQ(Messages->Shown.last(), "输入的内容超过了150个单词");
    // A short text enables the button at once, so the refusal does not stick, and two commas in a
    // row do no harm.
    Text->setPlainText(QStringLiteral("a,,b"));
    EXPECT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    // Title blanks alone, no class: disabled.
    Find<QLineEdit>(QStringLiteral("MaterialTitle"))->setText(QStringLiteral("  "));
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    Find<QLineEdit>(QStringLiteral("MaterialTitle"))->setText(QStringLiteral("Spring"));
    // FillMaterial ticked row 0, so this click unticks it and leaves no class chosen. Ticking row
    // 1 then shows that any one class will do.
    Tick(ClassBox(QStringLiteral("SelfMaterialPanel"), 0));
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    Tick(ClassBox(QStringLiteral("SelfMaterialPanel"), 1));
    EXPECT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("MaterialTitle"))->maxLength(), 50);

    // The file choices: refusals keep the earlier choice; a cancel forgets it.
    struct TChoice
    {
        QString Name;
        qint64 Size;
        QString Message; // empty: accepted
    };
    // The order of the rows matters, as each refusal is checked against the last accepted name. 5
    // * 1024 * 1024 = 5242880 bytes passes and one byte more is refused; digits and spaces in a
    // name pass, Chinese characters do not.
    const TChoice Choices[] = {
        {"exact 5MB.mp3", 5 * 1024 * 1024, ""},
        {"one more.mp3", 5 * 1024 * 1024 + 1, "上传的音频文件不能大于5MB"},
        {"朗读.mp3", 100, "上传的文件名只能使用英文"},
        {"Reading 2 b.mp3", 100, ""},
    };
    QString Accepted = QStringLiteral("reading.mp3");
    for (const TChoice& C : Choices) {
        SCOPED_TRACE(C.Name.toStdString());
        Messages->Shown.clear();
        Dialogs.Answer = MakeFile(C.Name, C.Size);
        Click(QStringLiteral("SelectMP3Button"));
        if (C.Message.isEmpty()) {
            Accepted = C.Name;
            EXPECT_TRUE(Messages->Shown.isEmpty());
        } else {
            EXPECT_EQ(Messages->Shown, QStringList{C.Message});
        }
        EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), Accepted);
        // Holds for the refused rows too: the earlier file is still chosen, so the form stays
        // complete.
        EXPECT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    }
    // A file gone since the dialog leaves the choice as it was.
    Dialogs.Answer = QDir(Files.path()).filePath("gone.mp3");
    Click(QStringLiteral("SelectMP3Button"));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), Accepted);
    // An empty answer is a cancel. Unlike a refused or vanished file it drops the choice, which
    // also makes the form incomplete.
    Dialogs.Answer.clear();
    Click(QStringLiteral("SelectMP3Button"));
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "");
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
}

TEST_F(TeacherNoticesFrame, TheNoteBesidePublishSaysWhatItWaitsFor)
{
    OpenMaterials();
    Receive(Materials(0));
    auto* Note = Find<QLabel>(QStringLiteral("UploadNote"));
    ASSERT_NE(Note, nullptr);
    auto* Publish = Find<QPushButton>(QStringLiteral("UploadMaterial"));
    EXPECT_TRUE(Note->isVisible());
    // The note lists what is missing in a fixed order: title, text, class, MP3 file. The later
    // checks compare whole strings, so the order and the separators count.
    EXPECT_EQ(Note->text(), "发布前还需：题目、文字内容、发布对象、MP3文件");
    // Everything but the recording: the button is off and the note and its tip say why.
    FillMaterial(QStringLiteral("Spring"), QStringLiteral("Spring is here."), 0, QString());
    EXPECT_FALSE(Publish->isEnabled());
    EXPECT_EQ(Note->text(), "发布前还需：MP3文件");
    EXPECT_EQ(Publish->toolTip(), Note->text());
    Dialogs.Answer = MakeFile("spring.mp3", 1000);
    Click(QStringLiteral("SelectMP3Button"));
    EXPECT_TRUE(Publish->isEnabled());
    EXPECT_EQ(Note->text(), "");
    EXPECT_EQ(Publish->toolTip(), "");
    // Unticking the class takes it back.
    Tick(ClassBox(QStringLiteral("SelfMaterialPanel"), 0));
    EXPECT_FALSE(Publish->isEnabled());
    EXPECT_EQ(Note->text(), "发布前还需：发布对象");
}

TEST_F(TeacherNoticesFrame, PublishingUploadsUnderTheTeachersFolderAndAFailureKeepsTheForm)
{
    // The upload has finished by the time Receive returns, since the test reads the result
    // straight after it. The storage therefore has to answer from a thread of its own.
    TStoreThread Store;
    ASSERT_TRUE(Store.IsValid()) << Store.Error().toStdString();
    OpenMaterials();
    Receive(Materials(1));
    const QString File = MakeFile("a.mp3", 4096, 'q');
    // The key is built from the content, not from the name a.mp3: upper-case hex MD5 of the bytes.
    // The 4096 'q' bytes here must match those given to MakeFile, or the expected key is wrong.
    const QString Md5 = QString::fromLatin1(QCryptographicHash::hash(QByteArray(4096, 'q'), QCryptographicHash::Md5).toHex().toUpper());
    const QString Key = QStringLiteral("material/20001/") + Md5 + QStringLiteral(".mp3");
    // Blanks around the title, double quotes and a line break are there on purpose, to tell the
    // text as typed from the text as sent.
    FillMaterial(QStringLiteral("  \"Spring\" walk "), QStringLiteral("Spring comes.\nBirds \"sing\"."), 0, File);
    ASSERT_TRUE(Enabled(QStringLiteral("UploadMaterial")));

    // A failed upload: told, no registration, the form as it was and "发布" back.
    Sent.clear();
    Click(QStringLiteral("UploadMaterial"));
    // The click only asks for an upload address with code 11. Nothing is transferred until the 12
    // comes back.
    EXPECT_EQ(Last(11).value("key").toString(), Key);
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    QJsonObject Refused = Store.Store().IssueUpload(TeacherUid, Key);
    // A genuine permit from the storage, with its address replaced by a port that refuses
    // connections, so that the transfer itself fails and not the permit. The storage's object
    // lacks apiCode and errorCode, which are added as the server would.
    Refused.insert("uploadurl", QStringLiteral("http://127.0.0.1:%1/upload").arg(RefusedPort()));
    Refused.insert("apiCode", 12);
    Refused.insert("errorCode", 0);
    Receive(Json(Refused));
    EXPECT_EQ(Messages->Shown.last(), "上传文件时出错，请稍后再试。");
    EXPECT_TRUE(SentCodes(1021).isEmpty());
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("MaterialTitle"))->text(), "  \"Spring\" walk ");
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "a.mp3");
    EXPECT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    // A token refusal is told and "发布" waits for the next check.
    Click(QStringLiteral("UploadMaterial"));
    Receive(Json({{"apiCode", 12}, {"errorCode", 403}, {"errorText", "只能上传自己的资料"}}));
    EXPECT_EQ(Messages->Shown.last(), "12 Error;只能上传自己的资料");
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    // Two steps are needed: QLineEdit emits no textChanged when it is given the text it already
    // has, so the title is changed and then put back to trigger the check.
    Find<QLineEdit>(QStringLiteral("MaterialTitle"))->setText(QStringLiteral("Spring"));
    Find<QLineEdit>(QStringLiteral("MaterialTitle"))->setText(QStringLiteral("  \"Spring\" walk "));
    ASSERT_TRUE(Enabled(QStringLiteral("UploadMaterial")));

    // The real storage: the file lands under the key, then the material is registered.
    Sent.clear();
    // Cleared so that "show module" found below must come from this publishing and not from the
    // earlier attempts.
    Jobs.clear();
    Click(QStringLiteral("UploadMaterial"));
    QJsonObject Token = Store.Store().IssueUpload(TeacherUid, Key);
    ASSERT_FALSE(Token.isEmpty());
    Token.insert("apiCode", 12);
    Token.insert("errorCode", 0);
    Receive(Json(Token));
    QFile Stored(Store.Store().FilePath(Key));
    ASSERT_TRUE(Stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(Stored.readAll(), QByteArray(4096, 'q'));
    EXPECT_TRUE(Jobs.contains("show module")) << Jobs.join('|').toStdString();
    const QJsonObject S = Last(1021);
    EXPECT_EQ(S.value("origiVoice").toString(), Key);
    // The title is trimmed and its double quotes become single ones; the content gets the same
    // treatment as an announcement.
    EXPECT_EQ(S.value("title").toString(), "'Spring' walk");
    EXPECT_EQ(S.value("content").toString(), "Spring comes.\\r\\nBirds 'sing'.");
    EXPECT_EQ(S.value("classess").toArray(), (QJsonArray{QJsonObject{{"classesId", 2001}}}));
    // The form is emptied as soon as the 1021 has gone out, before the server has answered it.
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("MaterialTitle"))->text(), "");
    EXPECT_EQ(Find<QPlainTextEdit>(QStringLiteral("MaterialContent"))->toPlainText(), "");
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "");
    EXPECT_FALSE(Enabled(QStringLiteral("UploadMaterial")));
    // The server refuses the registration: what the teacher wrote comes back.
    Receive(Json({{"apiCode", 1022}, {"errorCode", 500}, {"errorText", "服务器内部错误"}}));
    EXPECT_EQ(Messages->Shown.last(), "1022 Error;服务器内部错误");
    // What returns is the text as typed, with blanks and double quotes, not the converted copy
    // that was sent. The page has to keep the original until the 1022 arrives.
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("MaterialTitle"))->text(), "  \"Spring\" walk ");
    EXPECT_EQ(Find<QPlainTextEdit>(QStringLiteral("MaterialContent"))->toPlainText(), "Spring comes.\nBirds \"sing\".");
    EXPECT_EQ(Find<QLabel>(QStringLiteral("SelectedMP3Name"))->text(), "a.mp3");
    // The button being on also shows that the class tick and the chosen file are back, because
    // either one missing would keep it off.
    ASSERT_TRUE(Enabled(QStringLiteral("UploadMaterial")));
    // Published again, this time taken.
    Click(QStringLiteral("UploadMaterial"));
    Token = Store.Store().IssueUpload(TeacherUid, Key);
    Token.insert("apiCode", 12);
    Token.insert("errorCode", 0);
    Receive(Json(Token));
    // Sent has not been cleared since the first real upload, so the two are the refused
    // registration and this one.
    EXPECT_EQ(SentCodes(1021).size(), 2);
    Sent.clear();
    Receive(Ok(1022));
    EXPECT_EQ(Messages->Shown.last(), "资料发布成功");
    EXPECT_EQ(SentCodes(2021).size(), 1);
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("MaterialTitle"))->text(), "");
    // The emptied form's note names all it waits for again, the recording too.
    EXPECT_EQ(Find<QLabel>(QStringLiteral("UploadNote"))->text(), "发布前还需：题目、文字内容、MP3文件");
    // An address nobody on this page asked for uploads nothing.
    Jobs.clear();
    // The same permit again, but without a click before it. Accepting it would upload for a
    // request this page never made.
    Receive(Json(Token));
    EXPECT_TRUE(SentCodes(1021).isEmpty());
    EXPECT_TRUE(Jobs.isEmpty());
}

TEST_F(TeacherNoticesFrame, TheMaterialListIsChosenAndDeletedOnlyWhenConfirmed)
{
    OpenMaterials();
    // A title of two dozen characters is shown whole.
    Receive(Json({{"apiCode", 2022}, {"errorCode", 0}, {"total", 1},
                  {"items", QJsonArray{QJsonObject{{"materialId", 690}, {"title", "A Letter to a Pen Friend"},
                                                   {"created", "2026-03-14 19:00:00"}, {"content", "Dear Sam"}}}}}));
    ASSERT_EQ(Rows(QStringLiteral("OldMaterialList")), 1);
    EXPECT_EQ(Find(QStringLiteral("OldMaterialList0"))->findChild<QLabel*>(QStringLiteral("Title"))->text(),
              "A Letter to a Pen Friend");
    // A second 2022 replaces the list and does not add to it: one row before, three now.
    Receive(Materials(3));
    ASSERT_EQ(Rows(QStringLiteral("OldMaterialList")), 3);
    QWidget* Row = Find(QStringLiteral("OldMaterialList1"));
    EXPECT_EQ(Row->findChild<QLabel*>(QStringLiteral("Title"))->text(), "Reading 1");
    // The date column shows the day; the title has the room.
    EXPECT_EQ(Row->findChild<QLabel*>(QStringLiteral("Date"))->text(), "2026-12-16");
    // Rows are 25 design units high and stacked without a gap, so row 1 starts at 25.
    EXPECT_EQ(DesignRect(Row), QRect(0, 25, 380, 25));

    // The bubble shows title, date and the whole text while the pointer is over the row.
    QEvent Enter(QEvent::Enter);
    // No real pointer moves in the test, so the event is sent by hand. It goes to the check box in
    // the row, which shows that the bubble also opens over the row's children.
    QCoreApplication::sendEvent(Row->findChild<QCheckBox*>(QStringLiteral("ItemCheckBox")), &Enter);
    ASSERT_FALSE(Hint->Calls.isEmpty());
    // The bubble gives the full time, where the column is cut to the day, and the stored line
    // break is a real one again.
    EXPECT_EQ(Hint->Calls.last(), "show Reading 1\n2026-12-16 10:00:00\nSpring comes.\nBirds sing 1.");

    auto* All = Find<QCheckBox>(QStringLiteral("SelectAllOldMaterial"));
    for (int i = 0; i < 3; ++i)
        Click(Find(QStringLiteral("OldMaterialList") + QString::number(i))->findChild<QCheckBox*>(QStringLiteral("ItemCheckBox")));
    EXPECT_TRUE(All->isChecked());
    Click(Find(QStringLiteral("OldMaterialList0"))->findChild<QCheckBox*>(QStringLiteral("ItemCheckBox")));
    EXPECT_FALSE(All->isChecked());
    EXPECT_TRUE(Enabled(QStringLiteral("DeleteOldMaterial")));
    // Two of three rows are checked at this point. The first click checks them all, the second
    // clears them all, so the deletion below starts from a known empty choice.
    Click(All);
    Click(All);
    EXPECT_FALSE(Enabled(QStringLiteral("DeleteOldMaterial")));
    Click(Find(QStringLiteral("OldMaterialList2"))->findChild<QCheckBox*>(QStringLiteral("ItemCheckBox")));

    // Cancelled: nothing goes. Confirmed: the checked ids.
    Messages->Answer = mrCancel;
    Sent.clear();
    Click(QStringLiteral("DeleteOldMaterial"));
    EXPECT_EQ(Messages->Asked.last(), "你确定要删除所选的资料吗？");
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(Enabled(QStringLiteral("DeleteOldMaterial")));
    Messages->Answer = mrYes;
    Click(QStringLiteral("DeleteOldMaterial"));
    // Only row 2 is checked, so the list holds the single id 702.
    EXPECT_EQ(Last(1023).value("materials").toArray(), (QJsonArray{QJsonObject{{"id", 702}}}));
    EXPECT_FALSE(Enabled(QStringLiteral("DeleteOldMaterial")));
    Receive(Json({{"apiCode", 1024}, {"errorCode", 403}, {"errorText", "只能删除自己发布的资料"}}));
    EXPECT_EQ(Messages->Shown.last(), "1024 Error;只能删除自己发布的资料");
    EXPECT_TRUE(Enabled(QStringLiteral("DeleteOldMaterial")));
    // Emptied so that the one 2021 counted below is the refetch which the successful deletion
    // brings.
    Sent.clear();
    Receive(Ok(1024));
    EXPECT_EQ(Messages->Shown.last(), "资料删除成功");
    EXPECT_EQ(SentCodes(2021).size(), 1);
    Receive(Materials(2));
    // The former third row no longer counts, as Rows stops at the first row that is hidden or
    // gone.
    EXPECT_EQ(Rows(QStringLiteral("OldMaterialList")), 2);
    EXPECT_FALSE(All->isChecked());
}
