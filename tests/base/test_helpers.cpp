// Text, number and date helpers, the phoneme table and the waits' flags.

#include "AppPath.h"
#include "CommonFunction.h"
#include "tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

TEST(TextHelpers, GetWordCountCountsRunsOfAsciiLetters)
{
    // Whatever is not an ASCII letter ends a run: "don't" counts as don and t, "a1b" as a and b,
    // and Chinese characters count as nothing.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"Hello, world", 2}, {"don't", 2}, {"a1b", 2}, {"  x  ", 1}, {"中文 abc", 1}, {"...", 0},
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(GetWordCount(QString::fromUtf8(text)), count) << text;
}

TEST(TextHelpers, AddSpaceSpacesPunctuationAndAppendsSuffixAfterALetter)
{
    // Dots in a row get one space after the last, and a hyphen gets none. The suffix is added only
    // when the text ends in a letter: "Wait...what" gains the #, while "End." ends in its added
    // space and does not.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Wait...what", "#", "Wait... what#"},
        {"End.", "#", "End. "},
        {"   ", "#", "   "},
        {"well-known,yes;no", "", "well known, yes; no"},
        {"a:b?c!d)e]f", "!", "a: b? c! d) e] f!"},
    };
    for (const auto& [text, suffix, expected] : cases)
        EXPECT_EQ(AddSpace(QString::fromUtf8(text), QString::fromUtf8(suffix)), QString::fromUtf8(expected)) << text;
}

TEST(TextHelpers, ReplaceChinesePunctuation)
{
    // Most marks become their ASCII form plus a space, the single quotes get no space, and the
    // double-width dash, two characters long, becomes one hyphen.
    const std::pair<const char*, const char*> cases[] = {
        {"你好，世界。", "你好, 世界. "},
        {"问：“是”！", "问: \" 是\" ! "},
        {"a——b（c）", "a- b( c) "},
        {"it’s ‘x’", "it's 'x'"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReplaceChinesePunctuation(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

TEST(TextHelpers, TrimExKeepsPrintableAscii)
{
    // The Chinese character is dropped but the spaces on both sides of it stay, hence two in the
    // middle; only the ends are trimmed.
    EXPECT_EQ(TrimEx(QString::fromUtf8("\t  Hi 你 there\r\n")), "Hi  there");
    EXPECT_EQ(TrimEx(QString()), QString());
}

TEST(TextHelpers, KeepBracketsWholeJoinsTheNameInsideTheBrackets)
{
    // U+2060 is the word joiner: it has no width and forbids a line break. A name of four
    // characters gets three, between its characters and not next to the brackets.
    const QString J(QChar(0x2060));
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("已添加至【我的课程】"), "已添加至【我" + J + "的" + J + "课" + J + "程】"},
        {QStringLiteral("【甲】和【乙丙】"), "【甲】和【乙" + J + "丙】"},
        {QStringLiteral("没有括号"), QStringLiteral("没有括号")},
        {QStringLiteral("只有【开头"), QStringLiteral("只有【开头")},
        {QStringLiteral("【】"), QStringLiteral("【】")},
        {QString(), QString()},
        // A character outside the basic plane stays whole.
        {QStringLiteral("【a😀b】"), "【a" + J + QStringLiteral("😀") + J + "b】"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(KeepBracketsWhole(text), expected) << text.toStdString();

    // Laid out narrower than the name, the name still keeps to one line.
    QLabel Label;
    Label.setWordWrap(true);
    Label.setText(KeepBracketsWhole(QStringLiteral("测试测试测试测试【我的课程】测试")));
    QTextLayout Layout(Label.text(), Label.font());
    Layout.beginLayout();
    // Room for five characters, while the name with its brackets needs six, so a break inside it
    // would be certain without the joiners.
    const double Width = QFontMetricsF(Label.font()).horizontalAdvance(QStringLiteral("测试测试测")) + 1;
    QStringList Lines;
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
        // The width must be set first; only then does the line know how much text it holds.
        Line.setLineWidth(Width);
        Lines << Label.text().mid(Line.textStart(), Line.textLength());
    }
    Layout.endLayout();
    EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const QString& L) { return L.contains(QStringLiteral("【我")) && L.contains(QStringLiteral("程】")); }))
        << Lines.join('|').toStdString();
}

TEST(TextHelpers, GetGuidShape)
{
    const QString a = GetGuid();
    // 32 digits and four hyphens, without braces. ASSERT, because the loop below indexes up to 23.
    ASSERT_EQ(a.size(), 36);
    for (int i : {8, 13, 18, 23})
        EXPECT_EQ(a[i], QLatin1Char('-'));
    EXPECT_EQ(a, a.toUpper());
    EXPECT_NE(a, GetGuid());
}

TEST(Numbers, PrecisionChangeRoundsToHalves)
{
    // The limits are the quarters: 2.25 and 2.75 go up, 2.24 and 2.74 go down. A negative value
    // does not mirror this: -1.6 gives -1.
    const std::pair<double, double> cases[] = {
        {2.24, 2}, {2.25, 2.5}, {2.74, 2.5}, {2.75, 3}, {0, 0}, {85, 85}, {-1.6, -1}, {99.9, 100},
    };
    for (const auto& [x, expected] : cases) {
        EXPECT_DOUBLE_EQ(PrecisionChange(x), expected) << x;
        EXPECT_DOUBLE_EQ(RoundExFloat(x), expected) << x;
    }
}

TEST(Dates, ParsingAndFormatting)
{
    EXPECT_EQ(StandardDateTime("2017-03-05 10:20:30"), QDateTime(QDate(2017, 3, 5), QTime(10, 20, 30)));
    EXPECT_EQ(StandardDateTime("2017-3-5"), QDateTime(QDate(2017, 3, 5), QTime(0, 0)));
    EXPECT_EQ(StandardDateTime("2017-03-05 10:20:30.5"), QDateTime(QDate(2017, 3, 5), QTime(10, 20, 30, 500)));
    // Text that cannot be read, or a day that does not exist, gives the fixed date 2000-01-01 and
    // not an invalid one, so a caller cannot tell it from a real entry of that day.
    for (const char* bad : {"", "yesterday", "2017-02-30 00:00:00", "2017/03/05"})
        EXPECT_EQ(StandardDateTime(bad), QDateTime(QDate(2000, 1, 1), QTime(0, 0))) << bad;

    EXPECT_EQ(StrDateTimeToDateTime("2020-12-31 23:59:59", "yyyy-mm-dd", "hh:mm:ss", '-', ':'),
              QDateTime(QDate(2020, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(StrDateTimeToDateTime("31.12.2020", "dd.mm.yyyy", "hh:mm:ss", '.', ':'),
              QDateTime(QDate(2020, 12, 31), QTime(0, 0)));
    // Here a bad date, month 13, comes back invalid, unlike the fixed date of StandardDateTime.
    EXPECT_FALSE(StrDateTimeToDateTime("2020-13-01", "yyyy-mm-dd", "hh:mm:ss", '-', ':').isValid());

    EXPECT_EQ(SystemDateToStr(QDate(2017, 3, 5)), QString::fromUtf8("2017年3月5日"));
}

TEST(Labels, CalTextHeightGrowsWithWrappedText)
{
    QLabel label;
    label.setWordWrap(true);
    label.resize(120, 20);
    label.setText("short");
    const float one = CalTextHeight(&label);
    label.setText(QString("many words ").repeated(20));
    EXPECT_GT(one, 0);
    // A factor of three is a loose bound: 220 characters at a width of 120 take many lines,
    // whatever font the machine has.
    EXPECT_GT(CalTextHeight(&label), one * 3);
}

TEST(Phonetics, LooksUpBothWaysFromTheTable)
{
    QTemporaryDir dir;
    // The lookup finds its table under the program folder, so the folder is pointed at a temporary
    // one.
    TAppPath::SetProgramFolder(dir.path());
    QDir().mkpath(dir.path() + "/config");
    QFile f(dir.path() + "/config/Phonetic.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are the UTF-8 form of the ɑː expected below; each direction has its own section.
    f.write("[phonetics]\naa=\xC9\x91\xCB\x90\n[phonemes]\n\xC9\x91\xCB\x90=aa\n");
    // Closing writes the buffered text out before the lookups read the file.
    f.close();
    EXPECT_EQ(PhonemeToPhonetic("aa"), QString::fromUtf8("ɑː"));
    EXPECT_EQ(PhoneticToPhoneme(QString::fromUtf8("ɑː")), "aa");
    // An entry that is not in the table comes back unchanged.
    EXPECT_EQ(PhonemeToPhonetic("zz"), "zz");
    EXPECT_EQ(PhoneticToPhoneme("aa"), "aa"); // only the other section has it
    // The folder is shared by the whole program, and the temporary one vanishes with this test.
    TAppPath::SetProgramFolder(QString());
}

TEST(Waits, AFlagSetByAWorkerThreadEndsTheWait)
{
    std::atomic<bool> stop{false};
    std::thread worker([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The 30 seconds are only the upper limit; the worker raises the flag after about 50 ms.
    WaitTime(30000, &stop);
    // A std::thread must be joined before it is destroyed, or the program is terminated.
    worker.join();
    EXPECT_TRUE(stop);
    EXPECT_LT(clock.elapsed(), 20000); // ended by the flag, not by the time
}
