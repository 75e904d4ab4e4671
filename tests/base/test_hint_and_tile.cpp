// The hint bubble service and the course tile.

#include "BookIcon.h"
#include "CustomHint.h"
#include "RoundedWindow.h"
#include "SkinFolderArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QWidget* Bubble()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HintForm"))
            return w;
    return nullptr;
}

int BubbleCount()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == QStringLiteral("HintForm") ? 1 : 0;
    return n;
}

QString BubbleText()
{
    QWidget* b = Bubble();
    QLabel* content = b ? b->findChild<QLabel*>(QStringLiteral("HintContent")) : nullptr;
    return content ? content->text() : QString();
}

QTimer* Timer(TCustomHint& Hint, const char* Name)
{
    return Hint.findChild<QTimer*>(QLatin1String(Name));
}

// Fires a running timer now instead of waiting for it.
void Fire(QTimer* T)
{
    ASSERT_TRUE(T->isActive());
    QMetaObject::invokeMethod(T, "timeout");
}

int TextWidth(const QWidget* W, const QString& Text)
{
    return QFontMetrics(W->font()).horizontalAdvance(Text);
}

} // namespace

// A label gets a bubble only when its text does not fit: text as wide as the label or
// wider schedules one, a label one pixel wider than its text does not.
TEST(CustomHint, LabelAndCheckBoxWidthRule)
{
    TCustomHint hint;
    QWidget host;
    const QString text = QStringLiteral("新概念英语第二册 Lesson 12");
    struct Case
    {
        int extra; // label width minus text width
        bool bubble;
    } cases[] = {{1, false}, {40, false}, {0, true}, {-1, true}, {-60, true}};
    for (const Case& c : cases) {
        QLabel label(text, &host);
        label.resize(TextWidth(&label, text) + c.extra, 20);
        hint.ShowHint(&label);
        EXPECT_EQ(Timer(hint, "ShowTimer")->isActive(), c.bubble) << "label extra " << c.extra;

        QCheckBox box(text, &host);
        box.resize(TextWidth(&box, text) + 20 + c.extra, 20);
        hint.ShowHint(&box);
        EXPECT_EQ(Timer(hint, "ShowTimer")->isActive(), c.bubble) << "check box extra " << c.extra;
    }
    hint.Hide();
    EXPECT_FALSE(Timer(hint, "ShowTimer")->isActive());
}

// The bubble comes up after the show delay near the pointer, stays for the end timer's
// time, and a timed request's time stays in force for later bubbles.
TEST(CustomHint, DelayStayAndStickyInterval)
{
    TCustomHint hint;
    EXPECT_EQ(Timer(hint, "ShowTimer")->interval(), 500);
    EXPECT_EQ(Timer(hint, "EndTimer")->interval(), 3000);

    hint.ShowHint(QStringLiteral("点击开始录音"), 5);
    EXPECT_EQ(Bubble(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return Bubble() != nullptr; }, 5000));
    EXPECT_EQ(BubbleText(), QStringLiteral("点击开始录音 "));
    EXPECT_EQ(Bubble()->pos(), QCursor::pos() + QPoint(10, 10));
    EXPECT_TRUE(Bubble()->isVisible());
    EXPECT_TRUE(SaveShot(Bubble(), QStringLiteral("hint_bubble")));
    EXPECT_TRUE(Timer(hint, "EndTimer")->isActive());
    EXPECT_EQ(Timer(hint, "EndTimer")->interval(), 5000);

    // A label bubble asked afterwards stays 5 s as well.
    QLabel label(QStringLiteral("人教版小学英语三年级上册（供三年级起始用）"));
    label.resize(60, 20);
    hint.ShowHint(&label);
    EXPECT_EQ(Bubble(), nullptr);
    Fire(Timer(hint, "ShowTimer"));
    EXPECT_EQ(BubbleText(), label.text() + QLatin1Char(' '));
    EXPECT_EQ(Timer(hint, "EndTimer")->interval(), 5000);

    Fire(Timer(hint, "EndTimer"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Bubble(), nullptr);

    hint.ShowHint(QStringLiteral("三秒"), 3);
    EXPECT_EQ(Timer(hint, "EndTimer")->interval(), 3000);
    hint.Hide();
}

// Without a compositor the bubble is opaque, white behind its box, and shaped to its
// rounded box (its see-through corners would show black); with one it keeps its whole
// rectangle.
TEST(CustomHint, WithoutACompositorTheBubbleIsOpaqueAndRounded)
{
    for (const bool blend : {false, true}) {
        SetTranslucentWindowsForTest(blend);
        TCustomHint hint;
        hint.ShowHint(QStringLiteral("点击开始录音"), 3);
        Fire(Timer(hint, "ShowTimer"));
        SetTranslucentWindowsForTest(std::nullopt);
        ASSERT_NE(Bubble(), nullptr);
        const QRegion mask = Bubble()->mask();
        const QRect box = Bubble()->rect();
        EXPECT_EQ(mask.isEmpty(), blend);
        if (!blend) {
            EXPECT_FALSE(mask.contains(box.topLeft()));
            EXPECT_FALSE(mask.contains(box.bottomRight()));
            EXPECT_TRUE(mask.contains(box.center()));
            EXPECT_TRUE(SaveShot(Bubble(), QStringLiteral("hint_bubble_opaque")));
        }
        const QImage shot = Bubble()->grab().toImage();
        EXPECT_EQ(qAlpha(shot.pixel(box.center().x(), 2)), blend ? 221 : 255);
        // Opaque, the window behind the rounded box is the bubble's white: the box's
        // smoothed edge blends into white, not into the black of a see-through window.
        EXPECT_EQ(Bubble()->testAttribute(Qt::WA_TranslucentBackground), blend);
        if (!blend)
            EXPECT_EQ(shot.pixel(1, 1), qRgb(255, 255, 255)) << "a corner outside the box";
        hint.Hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Moving from one name to another before the delay is over shows only the second; Hide
// cancels a pending bubble and removes a shown one.
TEST(CustomHint, NewRequestReplacesPendingAndHideCancels)
{
    TCustomHint hint;
    QLabel first(QStringLiteral("第一本很长很长的课本名称"));
    QLabel second(QStringLiteral("第二本很长很长的课本名称"));
    first.resize(30, 20);
    second.resize(30, 20);
    hint.ShowHint(&first);
    hint.ShowHint(&second);
    Fire(Timer(hint, "ShowTimer"));
    EXPECT_EQ(BubbleCount(), 1);
    EXPECT_EQ(BubbleText(), second.text() + QLatin1Char(' '));

    hint.ShowHint(&first); // a new request removes the shown bubble at once
    EXPECT_EQ(BubbleCount(), 0);
    hint.Hide();
    EXPECT_FALSE(Timer(hint, "ShowTimer")->isActive());
    EXPECT_EQ(BubbleCount(), 0);
}

namespace {

// Records what a tile asks of the hint service.
class TRecordingHint : public ICustomHint
{
public:
    void ShowHint(QLabel* ALabel) override { Calls << QStringLiteral("show:") + ALabel->objectName(); }
    void ShowHint(QCheckBox*) override { Calls << QStringLiteral("show:checkbox"); }
    void ShowHint(const QString& Value, int) override { Calls << QStringLiteral("show:") + Value; }
    void Hide() override { Calls << QStringLiteral("hide"); }
    QStringList Calls;
};

void Enter(QWidget* W)
{
    QEnterEvent e(QPointF(5, 5), W->mapToGlobal(QPointF(5, 5)), W->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(W, &e);
}

void Leave(QWidget* W)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(W, &e);
}

bool WaitStopped(QObject* Tile, const char* Animation)
{
    auto* a = Tile->findChild<QPropertyAnimation*>(QLatin1String(Animation));
    return a && QTest::qWaitFor([a] { return a->state() == QAbstractAnimation::Stopped; }, 3000);
}

class BookIconTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tile.SetGoodsName(QStringLiteral("新概念英语第一册"));
        Tile.SetOnBookMouseUp([this](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers, qreal, qreal) {
            EXPECT_EQ(sender, &Tile);
            EXPECT_EQ(button, Qt::LeftButton);
            ++Clicks;
        });
        Tile.show();
    }

    TBookIconFrame Tile;
    int Clicks = 0;
};

} // namespace

// Only a left-button release on the picture after a press on it is a click; a right
// press arms it as well, and a release away from the picture is no click.
TEST_F(BookIconTest, PressAndReleaseRules)
{
    using Step = std::function<void(TBookIconFrame&)>;
    QWidget* img = Tile.IconImg();
    const Step pressLeft = [img](TBookIconFrame&) { QTest::mousePress(img, Qt::LeftButton); };
    const Step releaseLeft = [img](TBookIconFrame&) { QTest::mouseRelease(img, Qt::LeftButton); };
    const Step pressRight = [img](TBookIconFrame&) { QTest::mousePress(img, Qt::RightButton); };
    const Step releaseRight = [img](TBookIconFrame&) { QTest::mouseRelease(img, Qt::RightButton); };
    const Step releaseLeftOutside = [img](TBookIconFrame&) {
        QTest::mouseRelease(img, Qt::LeftButton, {}, QPoint(img->width() + 20, img->height() / 2));
    };
    const Step clickName = [](TBookIconFrame& t) { QTest::mouseClick(t.IconName(), Qt::LeftButton); };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"left click", {pressLeft, releaseLeft}, 1},
        {"release without press", {releaseLeft}, 0},
        {"right click", {pressRight, releaseRight}, 0},
        {"right click then left release", {pressRight, releaseRight, releaseLeft}, 1},
        {"click is used up", {pressLeft, releaseLeft, releaseLeft}, 1},
        {"release away from the picture", {pressLeft, releaseLeftOutside}, 0},
        {"click on the name", {clickName, clickName}, 0},
    };
    for (const Case& c : cases) {
        // A fresh press state: a left click on the picture disarms it.
        QTest::mousePress(img, Qt::LeftButton);
        QTest::mouseRelease(img, Qt::LeftButton);
        Clicks = 0;
        for (const Step& s : c.steps)
            s(Tile);
        EXPECT_EQ(Clicks, c.clicks) << c.name;
    }
}

// The shadow lies flat while pressed, comes back on release, and leaving after a press
// raises it to rest without breaking the hover range.
TEST_F(BookIconTest, ShadowFollowsThePointer)
{
    EXPECT_DOUBLE_EQ(Tile.ShadowDistance(), 1);
    Enter(Tile.IconImg());
    ASSERT_TRUE(WaitStopped(&Tile, "FloatAnimation1"));
    EXPECT_DOUBLE_EQ(Tile.ShadowDistance(), 2);
    QTest::mousePress(Tile.IconImg(), Qt::LeftButton);
    ASSERT_TRUE(WaitStopped(&Tile, "FloatAnimation2"));
    EXPECT_DOUBLE_EQ(Tile.ShadowDistance(), 0);
    Leave(Tile.IconImg());
    ASSERT_TRUE(WaitStopped(&Tile, "FloatAnimation1"));
    EXPECT_DOUBLE_EQ(Tile.ShadowDistance(), 1);
    auto* rise = Tile.findChild<QPropertyAnimation*>(QStringLiteral("FloatAnimation1"));
    EXPECT_DOUBLE_EQ(rise->startValue().toDouble(), 1);
    EXPECT_DOUBLE_EQ(rise->endValue().toDouble(), 2);
    Enter(Tile.IconImg());
    ASSERT_TRUE(WaitStopped(&Tile, "FloatAnimation1"));
    EXPECT_DOUBLE_EQ(Tile.ShadowDistance(), 2);
}

TEST_F(BookIconTest, NameBubbleRequests)
{
    Enter(Tile.IconImg()); // no hint service: nothing to ask, nothing breaks
    Leave(Tile.IconImg());

    auto hint = std::make_shared<TRecordingHint>();
    Tile.SetMyHint(hint);
    Enter(Tile.IconImg());
    Leave(Tile.IconImg());
    Enter(Tile.IconName());
    QTest::mouseClick(Tile.IconName(), Qt::LeftButton);
    Enter(Tile.IconName());
    Leave(Tile.IconName());
    QTest::mousePress(Tile.IconImg(), Qt::LeftButton);
    QTest::mouseRelease(Tile.IconImg(), Qt::LeftButton);
    EXPECT_EQ(hint->Calls, (QStringList{QStringLiteral("show:IconName"), QStringLiteral("hide"),
                                        QStringLiteral("show:IconName"), QStringLiteral("hide"),
                                        QStringLiteral("show:IconName"), QStringLiteral("hide"), QStringLiteral("hide")}));
}

TEST_F(BookIconTest, NameFontAndLayouts)
{
    const QString name = QStringLiteral("牛津英语七年级下册");
    Tile.SetGoodsName(name);
    EXPECT_EQ(Tile.GoodsName(), name);
    for (QLabel* l : {Tile.IconName(), Tile.Label_temp(), Tile.SideLabel()})
        EXPECT_EQ(l->text(), name) << l->objectName().toStdString();
    Tile.SetFontStr(QStringLiteral("DejaVu Sans"));
    Tile.SetFontSize(15);
    for (QLabel* l : {Tile.IconName(), Tile.SideLabel()}) {
        EXPECT_EQ(l->font().family(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(l->font().pixelSize(), 15);
    }

    EXPECT_EQ(Tile.size(), QSize(90, 100));
    Tile.SetSideShow(ssmNone);
    EXPECT_EQ(Tile.size(), QSize(90, 100));
    Tile.SetSideShow(ssmRight);
    EXPECT_EQ(Tile.size(), QSize(222, 77));
    EXPECT_FALSE(Tile.IconName()->isVisible());
    EXPECT_TRUE(Tile.SideLabel()->isVisible());
    EXPECT_EQ(Tile.SideLabel()->x(), Tile.IconImg()->geometry().right() + 1 + 5);
    EXPECT_EQ(Tile.SideLabel()->y(), Tile.IconImg()->y());
    EXPECT_EQ(Tile.SideLabel()->width(), 135);

    Tile.SetSideShow(ssmDown);
    EXPECT_EQ(Tile.size(), QSize(120, 127));
    EXPECT_TRUE(Tile.IconName()->isVisible());
    EXPECT_FALSE(Tile.SideLabel()->isVisible());
    EXPECT_EQ(Tile.IconImg()->geometry(), QRect(25, 2, 70, 70));
    EXPECT_EQ(Tile.IconName()->geometry(), QRect(0, 75, 120, 52));
    EXPECT_TRUE(Tile.IconName()->wordWrap());
    EXPECT_EQ(Tile.SideShow(), ssmDown);
}

TEST(BookIcon, StoresItsValues)
{
    TBookIconFrame tile;
    tile.SetLessonID(9007199254740993LL);
    tile.SetlessonName(QStringLiteral("Unit 1 Hello"));
    tile.SetcourseType(QStringLiteral("W"));
    tile.SetLocalIcon(QStringLiteral("default"));
    tile.SetversionNo(7);
    tile.SetTag(3);
    EXPECT_EQ(tile.LessonID(), 9007199254740993LL);
    EXPECT_EQ(tile.lessonName(), QStringLiteral("Unit 1 Hello"));
    EXPECT_EQ(tile.courseType(), QStringLiteral("W"));
    EXPECT_EQ(tile.LocalIcon(), QStringLiteral("default"));
    EXPECT_EQ(tile.versionNo(), 7);
    EXPECT_EQ(tile.Tag(), 3);
    EXPECT_TRUE(tile.IconImg()->Picture().isNull()); // the tile loads no picture itself
}

// Tiles in their three layouts with the skin's default pictures, for the eye.
TEST(BookIcon, RendersWithSkinPictures)
{
    TSkinFolderArchive skin;
    const QPixmap book = SkinPicture(skin, QStringLiteral("png\\study\\home\\BookIcon.png"));
    const QPixmap material = SkinPicture(skin, QStringLiteral("png\\study\\home\\MateriaIcon.png"));
    ASSERT_FALSE(book.isNull());
    ASSERT_FALSE(material.isNull());
    EXPECT_TRUE(SkinPicture(skin, QStringLiteral("png\\study\\home\\Missing.png")).isNull());

    QWidget strip;
    strip.setObjectName(QStringLiteral("TileStrip"));
    strip.setStyleSheet(QStringLiteral("#TileStrip { background: #F7F8FA; }"));
    strip.setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(&strip);
    row->setSpacing(18);
    row->setContentsMargins(16, 16, 16, 16);
    auto add = [&](const QString& name, const QPixmap& pic, TSideShowMode mode) {
        auto* tile = new TBookIconFrame(&strip);
        tile->SetGoodsName(name);
        tile->SetSideShow(mode);
        tile->IconImg()->SetPicture(pic);
        tile->setFixedSize(tile->size());
        row->addWidget(tile, 0, Qt::AlignTop);
        return tile;
    };
    add(QStringLiteral("新概念英语"), book, ssmNone);
    add(QStringLiteral("人教版小学英语三年级上册"), book, ssmNone);
    add(QStringLiteral("精选听力材料"), material, ssmNone);
    add(QStringLiteral("2026年春季期中口语模拟考试（第二套）"), book, ssmDown);
    add(QStringLiteral("外研版初中英语八年级下册 Module 3 Journey to space"), material, ssmRight);
    TBookIconFrame* hovered = add(QStringLiteral("未加载图片"), QPixmap(), ssmNone);
    hovered->IconImg()->SetBorderColor(QColor(0xFF, 0x8A, 0x04));
    strip.adjustSize();
    strip.show();
    EXPECT_TRUE(SaveShot(&strip, QStringLiteral("book_tiles")));
}
