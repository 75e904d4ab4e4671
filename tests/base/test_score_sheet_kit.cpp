// The score reports' shared period and pager: what the study, exam and contest reports
// open on, how the two dates keep their order (set at once, typed when the typing ends),
// and the note of an empty period.

#include "Clock.h"
#include "ScoreSheetKit.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TSheet
{
    TSheet()
    {
        Page.resize(992, 623);
        Range = MakeScoreDateRange(&Page, {152, 52, 110, 24}, {299, 52, 110, 24}, 13);
        Pager = MakeScorePager(&Page, {436, 566});
        Note = MakeScoreEmptyNote(&Page, {65, 152, 862, 405});
        Page.show();
        Page.activateWindow();
        QApplication::setActiveWindow(&Page);
    }
    // Types Digits into one section of Edit, key by key, as a user does.
    static void Type(QDateEdit* Edit, QDateTimeEdit::Section Section, const char* Digits)
    {
        Edit->setFocus();
        Edit->setSelectedSection(Section);
        QTest::keyClicks(Edit, QLatin1String(Digits));
    }
    QWidget Page;
    TScoreDateRange Range;
    TScorePager Pager;
    QLabel* Note = nullptr;
};

} // namespace

TEST(ScoreSheetKit, AReportOpensOnTodayWithAnEmptyPagerAndNoNote)
{
    TSheet s;
    EXPECT_EQ(s.Range.Start->objectName(), QStringLiteral("DateEdit_Start"));
    EXPECT_EQ(s.Range.End->objectName(), QStringLiteral("DateEdit_End"));
    EXPECT_EQ(s.Range.Start->date(), TClock::Today());
    EXPECT_EQ(s.Range.End->date(), TClock::Today());
    EXPECT_EQ(s.Range.Start->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(s.Range.Start->calendarPopup());
    EXPECT_EQ(s.Pager.Box->objectName(), QStringLiteral("Rectangle_UnitPageControl"));
    EXPECT_EQ(s.Pager.Previous->objectName(), QStringLiteral("Button_PreviousPage"));
    EXPECT_EQ(s.Pager.Next->objectName(), QStringLiteral("Button_NextPage"));
    EXPECT_EQ(s.Pager.Current->text() + s.Pager.Total->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(s.Note->isVisible()) << "nothing was asked yet";

    ShowScoreEmptyNote(s.Note, 0);
    EXPECT_TRUE(s.Note->isVisible());
    EXPECT_EQ(s.Note->objectName(), QStringLiteral("Label_EmptyRange"));
    EXPECT_TRUE(s.Note->text().contains(QStringLiteral("没有成绩")));
    ShowScoreEmptyNote(s.Note, 3);
    EXPECT_FALSE(s.Note->isVisible());
}

TEST(ScoreSheetKit, ADateSetOrPickedMovesTheOtherAtOnce)
{
    TSheet s;
    s.Range.Start->setDate(QDate(2024, 5, 1));
    s.Range.End->setDate(QDate(2024, 5, 20));
    s.Range.Start->setDate(QDate(2024, 5, 25));
    EXPECT_EQ(s.Range.End->date(), QDate(2024, 5, 25)) << "a start after the end moves the end";
    s.Range.End->setDate(QDate(2024, 5, 10));
    EXPECT_EQ(s.Range.Start->date(), QDate(2024, 5, 10)) << "an end before the start moves the start";
    s.Range.Start->setDate(QDate(2024, 5, 10));
    EXPECT_EQ(s.Range.End->date(), QDate(2024, 5, 10)) << "one day is a period";
}

TEST(ScoreSheetKit, TypedDatesAreTakenAsTypedAndOrderedWhenTheTypingEnds)
{
    const QDate today = TClock::Today();
    const int lastYear = today.year() - 1;
    {
        SCOPED_TRACE("an older start typed in stays, the end with it");
        TSheet s;
        TSheet::Type(s.Range.Start, QDateTimeEdit::YearSection, QByteArray::number(lastYear).constData());
        QTest::keyClick(s.Range.Start, Qt::Key_Return);
        EXPECT_EQ(s.Range.Start->date(), QDate(lastYear, today.month(), today.day()));
        EXPECT_EQ(s.Range.End->date(), today);
    }
    {
        // The end typed to last year digit by digit passes through years long before the
        // start: the start was dragged along to the first of them before, and the period
        // typed came out wrong.
        SCOPED_TRACE("an end typed in drags the start only once it is typed");
        TSheet s;
        s.Range.Start->setDate(QDate(lastYear, 3, 1));
        TSheet::Type(s.Range.End, QDateTimeEdit::YearSection, QByteArray::number(lastYear).constData());
        QTest::keyClick(s.Range.End, Qt::Key_Return);
        EXPECT_EQ(s.Range.Start->date(), QDate(lastYear, 3, 1));
        EXPECT_EQ(s.Range.End->date(), QDate(lastYear, today.month(), today.day()));
    }
    {
        SCOPED_TRACE("a start typed past the end moves the end when the typing ends");
        TSheet s;
        s.Range.Start->setDate(QDate(lastYear, 1, 10));
        s.Range.End->setDate(QDate(lastYear, 1, 20));
        TSheet::Type(s.Range.Start, QDateTimeEdit::MonthSection, "06");
        EXPECT_EQ(s.Range.End->date(), QDate(lastYear, 1, 20)) << "not while typing";
        QTest::keyClick(s.Range.Start, Qt::Key_Return);
        EXPECT_EQ(s.Range.Start->date(), QDate(lastYear, 6, 10));
        EXPECT_EQ(s.Range.End->date(), QDate(lastYear, 6, 10));
    }
}
