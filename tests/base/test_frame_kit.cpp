// The module kit's widgets: the design-rectangle layout with screens that scale
// themselves inside the host's panels.

#include "ScaledLayout.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A window at design size 1024 x 768 with a filling panel, as the host has them.
struct TWindow
{
    TWindow(const QRect& PanelRect)
    {
        Root.resize(1024, 768);
        Panel = new QWidget(&Root);
        SetDesign(Panel, PanelRect);
        SetFillsChildren(Panel);
        Root.show();
    }
    void Scale(double S)
    {
        Root.resize(qRound(1024 * S), qRound(768 * S));
        ScaleChildren(&Root, S);
    }
    QWidget Root;
    QWidget* Panel;
};

// A module screen of 512 x 384 with one control, made inside the panel.
QLabel* MakeScreen(QWidget* Panel, QWidget** Screen)
{
    *Screen = new QWidget(Panel);
    SetDesignFrame(*Screen, {512, 384});
    auto* label = new QLabel(*Screen);
    SetDesign(label, {96, 172, 320, 42}, 16);
    (*Screen)->show();
    return label;
}

} // namespace

TEST(ScaledLayout, AScreenFollowsThePanelItFillsAtItsOwnScale)
{
    struct TCase
    {
        const char* Name;
        QRect PanelDesign;
        double WindowScale;
        QRect Expected; // the control inside the screen
        int FontPx;
    };
    const TCase cases[] = {
        // laid out at twice the size first, so the control has to come back
        {"design size", {500, 118, 512, 384}, 1.0, {96, 172, 320, 42}, 16},
        {"window half as large again", {500, 118, 512, 384}, 1.5, {144, 258, 480, 63}, 24},
        // a panel flatter than the screen: the screen fits its height (600 / 384), not
        // the window's scale of 2
        {"flatter panel", {0, 0, 512, 300}, 2.0, {150, 269, 500, 65}, 25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWindow window(c.PanelDesign);
        QWidget* screen = nullptr;
        QLabel* label = MakeScreen(window.Panel, &screen);
        window.Scale(c.WindowScale == 1.0 ? 2.0 : c.WindowScale);
        window.Scale(c.WindowScale);
        EXPECT_EQ(screen->geometry(), window.Panel->rect());
        EXPECT_EQ(label->geometry(), c.Expected);
        EXPECT_EQ(label->font().pixelSize(), c.FontPx);
    }
}

TEST(ScaledLayout, AControlMadeAfterTheScreenWasScaledIsPlacedAtThatScale)
{
    TWindow window({500, 118, 512, 384});
    QWidget* screen = nullptr;
    MakeScreen(window.Panel, &screen);
    window.Scale(1.5);
    // A panel the screen opens later, with a control of its own.
    auto* later = new QWidget(screen);
    SetDesign(later, {51, 37, 410, 310});
    auto* inner = new QLabel(later);
    SetDesign(inner, {20, 0, 300, 46}, 17);
    EXPECT_DOUBLE_EQ(CurrentScale(inner), 1.5);
    EXPECT_EQ(later->geometry(), QRect(77, 56, 615, 465));
    EXPECT_EQ(inner->geometry(), QRect(30, 0, 450, 69));
    EXPECT_EQ(inner->font().pixelSize(), 26);
    // Without any scaling above it a control stays at its design rectangle.
    QWidget alone;
    auto* plain = new QLabel(&alone);
    SetDesign(plain, {3, 4, 50, 20}, 9);
    EXPECT_EQ(plain->geometry(), QRect(3, 4, 50, 20));
    EXPECT_EQ(plain->font().pixelSize(), 9);
}
