// Typing into the date and time fields as people type: a click in a section and the
// digits replace it, a whole date typed with its separators, a time's hour typed over,
// and a handler that corrects the value sees the typed value once, when the typing ends.

#include "DateTimeField.h"
#include "ScoreSheetKit.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct TFields
{
    TFields()
    {
        Page.resize(400, 200);
        Date = new QDateEdit(QDate(2025, 12, 18), &Page);
        Date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        Date->setCalendarPopup(true);
        Date->setGeometry(10, 10, 150, 26);
        Time = new QTimeEdit(QTime(11, 0), &Page);
        Time->setDisplayFormat(QStringLiteral("HH:mm"));
        Time->setGeometry(10, 50, 100, 26);
        Elsewhere = new QLineEdit(&Page);
        Elsewhere->setGeometry(10, 90, 100, 26);
        MakeTypable(Date);
        MakeTypable(Time);
        Page.show();
        Page.activateWindow();
        QApplication::setActiveWindow(&Page);
    }
    // A click on the field's text, in the character after Before.
    static void ClickAt(QDateTimeEdit* Edit, const QString& Before)
    {
        QLineEdit* Line = Edit->findChild<QLineEdit*>();
        const QFontMetrics M = Line->fontMetrics();
        const int X = 3 + M.horizontalAdvance(Before) + M.horizontalAdvance(QLatin1Char('0')) / 2;
        QTest::mouseClick(Line, Qt::LeftButton, {}, QPoint(X, Line->height() / 2));
        QApplication::processEvents();
    }
    QWidget Page;
    QDateEdit* Date = nullptr;
    QTimeEdit* Time = nullptr;
    QLineEdit* Elsewhere = nullptr;
};

} // namespace

TEST(DateTimeField, AWholeDateTypedAfterAClickIsTaken)
{
    const struct
    {
        const char* Before; // where the click falls
        const char* Typed;
        QDate Want;
    } Cases[] = {
        {"2", "2026-06-01", QDate(2026, 6, 1)},     // the year, then the separators already passed
        {"2", "2026-6-1", QDate(2026, 6, 1)},       // single digits
        {"20", "20260601", QDate(2026, 6, 1)},      // digits only
        {"2025-1", "03", QDate(2025, 3, 18)},       // the month alone
        {"2025-12-1", "5", QDate(2025, 12, 5)},     // the day alone
        {"2025-1", "3-20", QDate(2025, 3, 20)},     // the month, then on to the day
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Before) + " | " + C.Typed);
        TFields F;
        F.Date->setFocus();
        TFields::ClickAt(F.Date, QLatin1String(C.Before));
        QTest::keyClicks(F.Date, QLatin1String(C.Typed));
        F.Elsewhere->setFocus(); // leaving the field ends the typing
        QApplication::processEvents();
        EXPECT_EQ(F.Date->date(), C.Want) << F.Date->text().toStdString();
    }
}

TEST(DateTimeField, AnHourTypedOverIsTakenAndACorrectingHandlerSeesItOnce)
{
    TFields F;
    // A handler that corrects the value at every change, as the exam window's end does:
    // an hour before 12 becomes 12:00. Fed digit by digit it turned the "1" of "17" into
    // 12:00 and the "7" landed in the minutes.
    QList<QTime> Seen;
    QObject::connect(F.Time, &QTimeEdit::timeChanged, F.Time, [&F, &Seen](const QTime& T) {
        Seen << T;
        if (T.hour() < 12)
            F.Time->setTime(QTime(12, 0));
    });
    F.Time->setFocus();
    TFields::ClickAt(F.Time, QString());
    QTest::keyClicks(F.Time, QStringLiteral("17:30"));
    EXPECT_TRUE(Seen.isEmpty()) << "nothing counts while the typing goes on";
    QTest::keyClick(F.Time, Qt::Key_Return);
    EXPECT_EQ(F.Time->time(), QTime(17, 30));
    EXPECT_EQ(Seen, QList<QTime>{QTime(17, 30)});

    // The minutes alone; the arrow keys still count at once.
    Seen.clear();
    TFields::ClickAt(F.Time, QStringLiteral("17:"));
    QTest::keyClicks(F.Time, QStringLiteral("05"));
    QTest::keyClick(F.Time, Qt::Key_Return);
    EXPECT_EQ(F.Time->time(), QTime(17, 5));
    QTest::keyClick(F.Time, Qt::Key_Up);
    EXPECT_EQ(F.Time->time(), QTime(17, 6));
    EXPECT_EQ(Seen, (QList<QTime>{QTime(17, 5), QTime(17, 6)}));
}

TEST(DateTimeField, TheReportsPeriodTakesADateTypedAfterAClick)
{
    QWidget Page;
    Page.resize(600, 200);
    const TScoreDateRange Range = MakeScoreDateRange(&Page, {10, 10, 140, 28}, {200, 10, 140, 28}, 13);
    Range.Start->setDate(QDate(2025, 12, 18));
    Range.End->setDate(QDate(2025, 12, 18));
    Page.show();
    Page.activateWindow();
    QApplication::setActiveWindow(&Page);
    Range.Start->setFocus();
    TFields::ClickAt(Range.Start, QStringLiteral("2"));
    QTest::keyClicks(Range.Start, QStringLiteral("2025-06-01"));
    QTest::keyClick(Range.Start, Qt::Key_Return);
    EXPECT_EQ(Range.Start->date(), QDate(2025, 6, 1));
    EXPECT_EQ(Range.End->date(), QDate(2025, 12, 18));
}
