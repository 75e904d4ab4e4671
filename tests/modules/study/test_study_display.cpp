// The result pages and their parts: the layout model (rows 14 apart, tables of eight, the
// push under an opened sentence, phoneme cells four to a line), the coloured text label's
// flow and run search, the word table and the word detail row, the result display's two
// views on a frame offscreen (opening and closing sentences, the arrows, the phoneme
// animation area above or below its button), and the cast's animations in UI.data.
// The display is rendered to build/artefacts/screens.

#include "StudyKit.h"

#include "JclArchive.h"
#include "MyLabelUnit.h"
#include "ProgramSettings.h"
#include "Rectangle.h"
#include "ScaledLayout.h"
#include "SkinFolderArchive.h"
#include "StudyDisplayModel.h"
#include "StudyDisplayUnit.h"
#include "StudySentence.h"
#include "StudyWordScoreDetailsUnit.h"
#include "TestWait.h"
#include "WordPhonemeUnit.h"
#include "WordTableUnit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

using namespace StudyDisplay;

// Writes an object as JSON text on one line. The builders below put such text into other objects
// as a string value, so a result member can be JSON held inside JSON, and the display then has to
// parse it a second time.
QString Compact(const QJsonObject& O)
{
    return QString::fromUtf8(QJsonDocument(O).toJson(QJsonDocument::Compact));
}

// Words are named by their place from w0 up, so a test can tell from the text alone which word
// landed in a cell: the first cell of a third table must hold w16, as 8 + 8 words stand before it.
// They all get one score; a Count of 0 gives an empty array.
QJsonArray Words(int Count, double Score = 80)
{
    QJsonArray words;
    for (int i = 0; i < Count; ++i)
        words.append(QJsonObject{{"char", QStringLiteral("w%1").arg(i)}, {"score", Score}});
    return words;
}

// ---- the model ------------------------------------------------------------------------------

TEST(StudyDisplayModel, RowsStandFourteenApartAndOpenedTablesPushTheRestDown)
{
    // A row starts at the previous row's y plus its height plus 14: 0 + 30 + 14 = 44, then 44 + 50
    // + 14 = 108. Opening a row adds the tables' height to the rows after it and leaves its own y
    // alone, so 108 becomes 207.
    EXPECT_EQ(RowYs({30, 50, 30, 30, 30}), (QList<int>{0, 44, 108, 152, 196}));
    // Sentence 1 opened with tables of 99: the rows after it move by the tables' height.
    EXPECT_EQ(RowYsOpened({30, 50, 30, 30, 30}, 1, 99), (QList<int>{0, 44, 207, 251, 295}));
    EXPECT_EQ(RowYsOpened({30, 50, 30}, 2, 99), (QList<int>{0, 44, 108})) << "the last row opened moves nothing";

    // 17 words: tables of 8, 8 and 1, each under the previous less a pixel; the push is
    // the three heights less 2.
    const QList<QStringList> groups = WordGroups(Words(17));
    // Asserted, since the lines below index all three groups.
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].size(), 8);
    EXPECT_EQ(groups[1].size(), 8);
    EXPECT_EQ(groups[2].size(), 1);
    // A group keeps its words as JSON text, one string a word, so the name has to be parsed out
    // again.
    EXPECT_EQ(QJsonDocument::fromJson(groups[2][0].toUtf8()).object().value("char").toString(), QStringLiteral("w16"));
    // The first table touches the bottom of its row at 44 + 50 = 94. The next ones start at 94 +
    // 99 - 1 = 192 and 192 + 99 - 1 = 290.
    EXPECT_EQ(TableYs(44, 50, {99, 99, 99}), (QList<int>{94, 192, 290}));
    // Three tables overlap twice: 297 - 2 = 295. That is also the bottom of the last one, 290 +
    // 99, less the top of the first, 94, so places and height must be changed together.
    EXPECT_EQ(TablesHeight({99, 99, 99}), 3 * 99 - 2);
    EXPECT_TRUE(WordGroups(QJsonArray()).isEmpty());

    // Phoneme cells: four to a line, 153 and 32 apart, from x 159; padding to full lines.
    EXPECT_EQ(PhonemeCellPlace(0, {154, 33}, 160), QPoint(159, 0));
    // Cells overlap by a pixel both ways, which makes the steps 154 - 1 and 33 - 1. Cell 3 ends
    // its line at 159 + 3 x 153 = 618; cell 4 goes back to x 159 on the line below.
    EXPECT_EQ(PhonemeCellPlace(3, {154, 33}, 160), QPoint(618, 0));
    EXPECT_EQ(PhonemeCellPlace(4, {154, 33}, 160), QPoint(159, 32));
    // Pairs of a phoneme count and the empty cells that bring it to a multiple of four: 5 needs 3
    // to make 8. The counts 0, 4 and 8 need none and must not gain a whole empty line.
    const QList<QPair<int, int>> padding = {{0, 0}, {1, 3}, {3, 1}, {4, 0}, {5, 3}, {7, 1}, {8, 0}};
    for (const auto& [count, pad] : padding)
        EXPECT_EQ(PhonemePadding(count), pad) << count;
}

// Tests the flow and the search on bare sizes and strings, without a label. The label tests
// further down check that the widget applies the same rules.
TEST(StudyDisplayModel, TheLabelFlowsItsWordsAndFindsRunsOfThem)
{
    EXPECT_EQ(SplitWords("It  is red."), (QStringList{"It", "is", "red."})) << "a run of blanks is one separator";
    EXPECT_TRUE(SplitWords("").isEmpty());
    int height = 0;
    // In a width of 100 the first two words take 70. The third would reach 120, so it starts a
    // line at y 20, and the fourth follows it at x 50. The height is 20 + 20 + 10.
    const QList<QPoint> places = FlowWords({{40, 20}, {30, 20}, {50, 20}, {10, 20}}, 100, &height);
    EXPECT_EQ(places, (QList<QPoint>{{0, 0}, {40, 0}, {0, 20}, {50, 20}}));
    EXPECT_EQ(height, 50) << "the last line's bottom and 10";

    // Two sentences that begin alike, so the start index decides which run is found. The words end
    // in a blank, as the label holds them, while the searched content is split without blanks, so
    // the comparison has to disregard it.
    const QStringList text = {"It ", "is ", "red. ", "It ", "is ", "blue. "};
    // SelStart is the index of the word the search starts from. Result is the index after the run
    // that was found, First the run's first word and Count its length.
    struct TRow
    {
        const char* Content;
        int SelStart;
        int Result;
        int First;
        int Count;
    };
    // From 0, "It is" covers words 0 and 1 and gives 2; from 2 it passes over "red." and covers 3
    // and 4, giving 5. Letter case is ignored. A start of -1, or of 6 at the end of the text,
    // gives -1. Content that matches up to the end of the text and still has words left is a case
    // of its own: "is blue. more" gives 0 with First at -1, so a result of 0 does not mean a
    // match.
    const TRow rows[] = {
        {"It is", 0, 2, 0, 2},   {"It is", 2, 5, 3, 2},   {"IT IS", 0, 2, 0, 2},  {"It is", -1, -1, -1, 0},
        {"It is red", 3, -1, -1, 0}, {"blue.", 0, 6, 5, 1}, {"is blue. more", 0, 0, -1, 0}, {"It is", 6, -1, -1, 0},
    };
    for (const TRow& row : rows) {
        const TRunMatch m = FindWordRun(text, row.Content, row.SelStart);
        EXPECT_EQ(m.Result, row.Result) << row.Content << " from " << row.SelStart;
        EXPECT_EQ(m.First, row.First) << row.Content;
        EXPECT_EQ(m.Count, row.Count) << row.Content;
    }
    EXPECT_EQ(FindWordRun({"red ", "blue "}, "a b c", 0).Result, -1) << "three words against two";
}

// ---- the widgets ----------------------------------------------------------------------------

TEST(StudyMyLabel, ColoursRunsFromWhereTheLastOneEnded)
{
    TStudyKit kit;
    TMyLabelFrame label;
    label.SetText(QStringLiteral("It is red.  It is blue."));
    // The doubled blank after "red." must not make an empty label. Six words give six labels, and
    // the third still ends in a single blank.
    ASSERT_EQ(label.LabelList().size(), 6);
    EXPECT_EQ(label.LabelList()[2]->text(), QStringLiteral("red. "));
    // The frame takes its height from the words: the last one's bottom plus 10, the same rule as
    // in FlowWords.
    const QRect last = label.LabelList().last()->geometry();
    EXPECT_EQ(DesignRect(&label).height(), last.y() + last.height() + 10);

    label.SetSelStart(0);
    EXPECT_EQ(label.SetColor(QStringLiteral("It is"), 0xFFFFA417u), 2);
    // The call before returned 2, the word after its run. Starting there lets the same content
    // reach the second "It is"; starting from 0 again would find the first one once more.
    label.SetSelStart(2);
    EXPECT_EQ(label.SetColor(QStringLiteral("It is"), 0xFFFFA417u), 5);
    QList<quint32> colours;
    for (QLabel* word : label.LabelList())
        colours << TMyLabelFrame::LabelColor(word);
    // The words outside the two runs keep the default black, so colouring a run leaves its
    // neighbours alone.
    EXPECT_EQ(colours, (QList<quint32>{0xFFFFA417u, 0xFFFFA417u, 0xFF000000u, 0xFFFFA417u, 0xFFFFA417u, 0xFF000000u}));
    // A negative start turns the search off: "red." is in the text, yet the result is -1 and the
    // word stays black.
    label.SetSelStart(-1);
    EXPECT_EQ(label.SetColor(QStringLiteral("red."), 0xFF0080FFu), -1);
    EXPECT_EQ(TMyLabelFrame::LabelColor(label.LabelList()[2]), 0xFF000000u);
    // SetFontColor also reaches words that no run has covered, as the last one shows, and
    // ClearLabelColor takes that word back to black.
    label.SetFontColor(0xFF0080FFu);
    EXPECT_EQ(TMyLabelFrame::LabelColor(label.LabelList()[5]), 0xFF0080FFu);
    label.ClearLabelColor();
    EXPECT_EQ(TMyLabelFrame::LabelColor(label.LabelList()[5]), 0xFF000000u);

    // A narrow frame: a word that does not fit starts a line at x 0 below.
    TMyLabelFrame narrow;
    // The width is given before the text, so that SetText has 60 to flow the words against.
    SetDesignRect(&narrow, {0, 0, 60, 53});
    narrow.SetText(QStringLiteral("Several longer words"));
    EXPECT_EQ(narrow.LabelList()[1]->x(), 0);
    EXPECT_GT(narrow.LabelList()[1]->y(), 0);
    // Empty text removes the earlier labels and leaves a height of 0, without the 10 otherwise
    // added under the last line.
    narrow.SetText(QString());
    EXPECT_TRUE(narrow.LabelList().isEmpty());
    EXPECT_EQ(DesignRect(&narrow).height(), 0);
}

// The blanks between the words as drawn: the runs of empty columns of the first line
// that are wider than the gaps inside a word (three columns at most).
QList<int> WordGaps(const QImage& Image, int Line)
{
    // A column has ink once a pixel in its top Line rows is darker than 160; the inner loop stops
    // at the first one. Keeping y within one line leaves words wrapped to a lower line out of the
    // measure.
    QList<bool> ink(Image.width(), false);
    for (int x = 0; x < Image.width(); ++x)
        for (int y = 0; y < Line && !ink[x]; ++y)
            ink[x] = qGray(Image.pixel(x, y)) < 160;
    QList<int> gaps;
    int first = -1, run = 0;
    for (int x = 0; x < Image.width(); ++x) {
        if (ink[x]) {
            // A gap is recorded when ink follows it, so the margin after the last word is left
            // out, and first being -1 leaves out the one before the first word. Ink at columns 10
            // and 15 has four empty columns between and gives a gap of 4; ink at 10 and 14 has
            // three and gives none.
            if (first >= 0 && run >= 4)
                gaps << run;
            first = x;
            run = 0;
        } else if (first >= 0) {
            ++run;
        }
    }
    return gaps;
}

TEST(StudyMyLabel, BlanksBetweenWordsAreTheFontsAtEveryScale)
{
    // The words stand as far apart as the font sets them in one line of text, at the
    // design size and scaled: never some blanks twice the others ("It is  English").
    TStudyKit kit;
    // Thirteen words, hence the twelve gaps expected below. The text has to fit the label's 600
    // design units on one line, because WordGaps looks at the first line alone.
    const QString Text = QStringLiteral("It is green and we have maths then music in our new school");
    // A factor like 1.041 does not come out in whole pixels: 1024 x 1.041 = 1065.98, cut to 1065.
    // Rounding word by word would show there as uneven blanks.
    for (const double scale : {1.0, 1.041, 1.3}) {
        QWidget screen;
        // The threshold in WordGaps needs dark text on a light ground, so the background is set
        // and not left to the platform's style.
        screen.setStyleSheet(QStringLiteral("background:white;"));
        SetDesignFrame(&screen, {1024, 626});
        screen.resize(int(1024 * scale), int(626 * scale));
        auto* label = new TMyLabelFrame(&screen);
        SetDesignRect(label, {0, 0, 600, 53});
        label->SetText(Text);
        screen.show();
        // Runs the events that showing the window has queued, so the picture is taken with the
        // scaled layout in place.
        QCoreApplication::processEvents();
        const QImage shot = label->grab().toImage();
        const int line = label->LabelList().first()->height();
        // The same words set by the font as one line.
        QImage one(shot.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, which WordGaps could take for ink.
        one.fill(Qt::white);
        QPainter p(&one);
        // The font is read from a label word after scaling, so the reference line has the pixel
        // size of the words it is compared with.
        p.setFont(label->LabelList().first()->font());
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, one.width(), line), Qt::AlignLeft | Qt::AlignVCenter, Text);
        p.end();
        const QList<int> gaps = WordGaps(shot, line), expected = WordGaps(one, line);
        // The counts are settled before the gaps are compared. With one gap missing or added, the
        // loop would pair different blanks.
        ASSERT_EQ(gaps.size(), 12) << scale;
        ASSERT_EQ(expected.size(), 12) << scale;
        // A pixel either way is allowed for rounding. A blank drawn twice as wide is off by more
        // than that and fails.
        for (int i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], expected[i], 1) << "scale " << scale << ", blank " << i;
    }
}

// The table has two lines of eight cells counted from 1: cell i holds a word and cell i + 8 its
// score, so the score of the first word is in cell 9.
TEST(StudyWordTable, FillsItsCellsInTheScoresColoursAndShowsTheirPlayButtons)
{
    TWordTable table;
    table.SetFontName(QStringLiteral("WenQuanYi Micro Hei"));
    table.SetFontSize(13);
    // The scores lie close to the edges of the colour bands: 85 is still black, 84.5 is already
    // orange and 59.5 is red. They also show the number format, 85 without decimals and 84.5 with
    // one.
    table.SetWordContent({Compact({{"char", "Shall"}, {"score", 85}}), Compact({{"char", "we"}, {"score", 84.5}}),
                          Compact({{"char", "go"}, {"score", 59.5}})});
    EXPECT_EQ(table.CellText(1)->text(), QStringLiteral("Shall"));
    EXPECT_EQ(table.CellText(9)->text(), QStringLiteral("85"));
    EXPECT_EQ(table.CellText(10)->text(), QStringLiteral("84.5"));
    EXPECT_EQ(table.CellText(11)->text(), QStringLiteral("59.5"));
    EXPECT_TRUE(table.CellText(1)->styleSheet().contains("#ff000000", Qt::CaseInsensitive));
    EXPECT_TRUE(table.CellText(2)->styleSheet().contains("#ffffb512", Qt::CaseInsensitive));
    EXPECT_TRUE(table.CellText(3)->styleSheet().contains("#ffff0202", Qt::CaseInsensitive));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(table.PlayButton(i)->isHidden()) << i;
        // The click handler receives the button that was pressed, so the word has to travel on the
        // button itself; the display tests below read it back from the tooltip.
        EXPECT_EQ(table.PlayButton(i)->toolTip(), table.CellText(i)->text()) << "the hint holds the word";
        EXPECT_EQ(table.PlayButton(i)->property("tagString").toString(), table.CellText(i)->text());
    }
    // A cell past the last word has no text and its button is hidden, so there is nothing to
    // click.
    EXPECT_TRUE(table.PlayButton(4)->isHidden());
    EXPECT_TRUE(table.CellText(4)->text().isEmpty());
    EXPECT_EQ(DesignRect(table.Cell(6)).x(), 524);
    EXPECT_EQ(DesignRect(table.Cell(14)).width(), 105);
    EXPECT_EQ(DesignRect(table.PlayButton(8)).topLeft(), QPoint(84, 38));
}

// Builds a single word's result as the detail row reads it: an outer object whose result is JSON
// text, with the phonemes in the only element of details. Phoneme i scores 60 + 5 x i, so the
// second has 65. The codes repeat after seven, and a count of 0 leaves an empty phone array.
QString WordItem(const QString& Word, double Score, int Phonemes)
{
    QJsonArray phone;
    const char* codes[] = {"sh", "ae", "l", "w", "iy", "g", "ow"};
    for (int i = 0; i < Phonemes; ++i)
        phone.append(QJsonObject{{"char", codes[i % 7]}, {"score", 60 + 5 * i}});
    const QJsonObject result{{"overall", Score}, {"details", QJsonArray{QJsonObject{{"char", Word}, {"score", Score}, {"phone", phone}}}}};
    return Compact({{"result", Compact(result)}});
}

TEST(StudyWordDetails, ShowsAWordsPhonemesFourToALineCompletingTheLast)
{
    TStudyKit kit;
    TStudyWordScoreDetailsFrame five;
    five.SetUIArchive(kit.Skin);
    five.Display(WordItem("shall", 72.5, 5));
    // Five phonemes are filled up with three empty cells to make eight. The padding cells are in
    // the same list as the real ones, so code that walks WordPhonemes must expect cells without a
    // phoneme.
    ASSERT_EQ(five.WordPhonemes().size(), 8);
    EXPECT_EQ(five.Label_WordContent()->text(), QStringLiteral("shall"));
    EXPECT_EQ(five.Label_WordScore()->text(), QStringLiteral("72.5"));
    EXPECT_EQ(five.Button_Play()->toolTip(), QStringLiteral("shall"));
    EXPECT_EQ(DesignRect(five.WordPhonemes()[4]).topLeft(), QPoint(159, 32));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(five.WordPhonemes()[i]->Label_Score()->isHidden()) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_TRUE(five.WordPhonemes()[i]->Label_Score()->isHidden()) << "empty boxes complete the line";
    EXPECT_EQ(five.WordPhonemes()[1]->Label_Score()->text(), QStringLiteral("65"));
    // Two lines of 33 that overlap by a pixel: 32 + 33 = 65. The score box is stretched to the
    // height of the whole row.
    EXPECT_EQ(DesignRect(&five).height(), 65);
    EXPECT_EQ(DesignRect(five.Rectangle_WordScore()).height(), 65);

    // Four phonemes fill their line and get no padding. This row and the two after it are given no
    // skin archive, so Display has to work without one.
    TStudyWordScoreDetailsFrame four;
    four.Display(WordItem("home", 90, 4));
    EXPECT_EQ(four.WordPhonemes().size(), 4);
    TStudyWordScoreDetailsFrame none;
    none.Display(WordItem("a", 90, 0));
    EXPECT_TRUE(none.WordPhonemes().isEmpty());
    EXPECT_EQ(none.Label_WordContent()->text(), QStringLiteral("a"));
    EXPECT_EQ(DesignRect(&none).height(), 33) << "a word without phonemes keeps its boxes' height";
    // The outer object parses but the text in result does not. The row then stays without phoneme
    // cells.
    TStudyWordScoreDetailsFrame broken;
    broken.Display(QStringLiteral("{\"result\":\"not json\"}"));
    EXPECT_TRUE(broken.WordPhonemes().isEmpty());
}

// A passage result: parts of Counts sentences; sentence n has WordsOf(n) words.
QString PassageResult(const QList<int>& Counts, const std::function<int(int)>& WordsOf)
{
    QJsonArray parts;
    // Runs on across the parts, so a sentence's number is its place in the whole passage and also
    // its row index in the display.
    int n = 0;
    for (int count : Counts) {
        // The text has blanks at both ends for the display to trim. The words' score goes 55, 65,
        // 75, 85 with n % 4, so neighbouring sentences differ in colour when opened.
        QJsonArray details;
        for (int i = 0; i < count; ++i, ++n)
            details.append(QJsonObject{{"text", QStringLiteral("  Sentence number %1 of the passage.  ").arg(n)},
                                       {"score", n == 0 ? 72.5 : 85.0},
                                       {"words", Words(WordsOf(n), 55 + 10 * (n % 4))}});
        // The part's result is stored as JSON text. A test further down passes plain objects
        // instead, and the display takes both.
        parts.append(QJsonObject{{"result", Compact({{"overall", 80}, {"details", details}})}});
    }
    return Compact({{"parts", parts}, {"achiveType", "L"}, {"partcount", Counts.size()}});
}

// A result display in a window that is shown, with a handler that records the clicked objects.
// Members are destroyed from last to first, so Host deletes its child Frame while Kit, whose skin
// and sound the frame was given, still exists. Kit must stay declared before Host.
struct TDisplay
{
    TStudyKit Kit;
    QWidget Host;
    TStudyDisplayFrame* Frame;
    QList<QObject*> Clicked;
    TDisplay()
    {
        SetDesignFrame(&Host, {TStudyDisplayFrame::DesignWidth, TStudyDisplayFrame::DesignHeight});
        Host.setObjectName(QStringLiteral("Host"));
        Host.setStyleSheet(QStringLiteral("#Host{background:#F3F1EC;}"));
        Frame = new TStudyDisplayFrame(&Host);
        Frame->SetUIArchive(Kit.Skin);
        Frame->SetSoundEngine(Kit.Sound);
        Frame->SetwordTextClick([this](QObject* Sender) { Clicked << Sender; });
        // The window has the design size, so a design unit is one pixel here and the saved
        // pictures are unscaled.
        Host.resize(TStudyDisplayFrame::DesignWidth, TStudyDisplayFrame::DesignHeight);
        Host.show();
    }
    // Reads the y in design units, which are the units of the row and table rules.
    int Y(const QWidget* W) const { return DesignRect(W).y(); }
};

TEST(StudyDisplay, ThePassageViewOpensOneSentenceAtATimeUnderItsRow)
{
    TDisplay d;
    // Sentence 3 has 17 words and needs three tables, sentence 1 has 12 and needs two. As the two
    // pushes differ, one left over from the sentence opened before would show in the places
    // checked below.
    d.Frame->DisplayPartScore(PassageResult({2, 3}, [](int n) { return n == 3 ? 17 : n == 1 ? 12 : 3; }));
    const auto& rows = d.Frame->SentenceContent();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(d.Frame->SentenceScore().size(), 5);
    EXPECT_EQ(d.Frame->SentenceDetailbtn().size(), 5);
    EXPECT_TRUE(d.Frame->Rectangle_PartScoreDetailsTitle()->isVisibleTo(d.Frame));
    EXPECT_FALSE(d.Frame->Rectangle_FullWordScoreDetailsTitle()->isVisibleTo(d.Frame));
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(rows[n]->Fill().alpha(), n % 2 == 0 ? 0 : 255) << "every second row shaded: " << n;
    EXPECT_EQ(d.Y(rows[1]), DesignRect(rows[0]).height() + 14);
    // The blanks that PassageResult puts around the text are gone.
    EXPECT_EQ(rows[0]->Text()->text(), QStringLiteral("Sentence number 0 of the passage."));
    EXPECT_EQ(d.Frame->SentenceScore()[0]->Text()->text(), QStringLiteral("72.5"));
    EXPECT_EQ(d.Frame->SentenceScore()[1]->Text()->text(), QStringLiteral("85"));
    EXPECT_EQ(TStudyDisplayFrame::ArrowRotation(d.Frame->SentenceDetailbtn()[3]), 180) << "closed";
    // The places with everything closed are kept as the base. The later checks compare with these
    // and not with the places just before a click.
    QList<int> normal;
    for (const TMyRectangle* r : rows)
        normal << d.Y(r);

    // Sentence 3 (17 words) opens three tables under it; rows 4 on move by 3 heights less 2.
    d.Frame->SentenceTextClick(rows[3]->Text());
    ASSERT_EQ(d.Frame->WordTablesList().size(), 3);
    EXPECT_EQ(TStudyDisplayFrame::ArrowRotation(d.Frame->SentenceDetailbtn()[3]), 0) << "open";
    // The button's tag holds the open state, 1 for open and 0 for closed, alongside the arrow's
    // rotation. Both have to change together.
    EXPECT_EQ(d.Frame->SentenceDetailbtn()[3]->property("tag").toInt(), 1);
    const int tableHeight = TWordTable::DesignHeight;
    EXPECT_EQ(d.Y(d.Frame->WordTablesList()[0]), normal[3] + DesignRect(rows[3]).height());
    EXPECT_EQ(d.Y(d.Frame->WordTablesList()[1]), d.Y(d.Frame->WordTablesList()[0]) + tableHeight - 1);
    EXPECT_EQ(d.Y(rows[4]), normal[4] + 3 * tableHeight - 2);
    // Scores and arrows are kept in lists of their own beside the rows, so each has to be moved
    // when its row moves. The arrow sits 5 below the row's top.
    EXPECT_EQ(d.Y(d.Frame->SentenceScore()[4]), d.Y(rows[4]));
    EXPECT_EQ(d.Y(d.Frame->SentenceDetailbtn()[4]), d.Y(rows[4]) + 5);
    EXPECT_EQ(d.Y(rows[2]), normal[2]) << "rows above stay";
    EXPECT_EQ(d.Frame->WordTablesList()[2]->CellText(1)->text(), QStringLiteral("w16"));

    // A word's play button hands the clicked button to the word-click handler.
    d.Frame->WordTablesList()[0]->PlayButton(2)->click();
    ASSERT_EQ(d.Clicked.size(), 1);
    EXPECT_EQ(qobject_cast<QWidget*>(d.Clicked[0])->toolTip(), QStringLiteral("w1"));

    // Another sentence's arrow closes the open one and opens its own, like its text.
    d.Frame->SentenctDetailClick(d.Frame->SentenceDetailbtn()[1]);
    EXPECT_EQ(d.Frame->WordTablesList().size(), 2) << "12 words: two tables";
    EXPECT_EQ(d.Frame->SentenceDetailbtn()[3]->property("tag").toInt(), 0);
    EXPECT_EQ(d.Frame->SentenceDetailbtn()[1]->property("tag").toInt(), 1);
    // The first push has to be undone before the new one is applied. Row 4 stood 3 heights less 2
    // lower while sentence 3 was open; now rows 2 and 4 are both 2 heights less 1 below their
    // closed places.
    EXPECT_EQ(d.Y(rows[2]), normal[2] + 2 * tableHeight - 1);
    EXPECT_EQ(d.Y(rows[4]), normal[4] + 2 * tableHeight - 1);
    SaveShot(&d.Host, QStringLiteral("study-result-passage"));
    // The open one clicked again closes: no tables, every row at its place.
    d.Frame->SentenceTextClick(rows[1]->Text());
    EXPECT_TRUE(d.Frame->WordTablesList().isEmpty());
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(d.Y(rows[n]), normal[n]) << n;
}

TEST(StudyDisplay, SentencesWithoutWordsOrResultsAddNothingToOpen)
{
    TDisplay d;
    QJsonArray details{QJsonObject{{"text", "no words"}, {"score", 60}}, QJsonObject{{"text", "words"}, {"score", 70}, {"words", Words(2)}}};
    // Here the results are objects and not JSON text. The first part has no details member, and
    // the second holds a sentence without words ahead of one with two.
    const QJsonArray parts{QJsonObject{{"result", QJsonObject{{"overall", 1}}}},
                           QJsonObject{{"result", QJsonObject{{"details", details}}}}};
    d.Frame->DisplayPartScore(Compact({{"parts", parts}}));
    ASSERT_EQ(d.Frame->SentenceContent().size(), 2) << "a part without details adds no row";
    d.Frame->SentenceTextClick(d.Frame->SentenceContent()[1]->Text());
    ASSERT_EQ(d.Frame->WordTablesList().size(), 1);
    // The sentence without words cannot be opened: the open one stays as it is.
    d.Frame->SentenceTextClick(d.Frame->SentenceContent()[0]->Text());
    EXPECT_EQ(d.Frame->WordTablesList().size(), 1);
    // A new result replaces the old one completely: even an empty object clears the rows and the
    // table that was open.
    d.Frame->DisplayPartScore(QStringLiteral("{}"));
    EXPECT_TRUE(d.Frame->SentenceContent().isEmpty());
    EXPECT_TRUE(d.Frame->WordTablesList().isEmpty());
}

TEST(StudyDisplay, TheWordViewSharesOneAnimationAreaBesideThePressedPhoneme)
{
    TDisplay d;
    // The words get 1 to 6 phonemes in turn. Five and six need a second line of cells, so the rows
    // under them test the stacking with unequal heights.
    QJsonArray words;
    for (int i = 0; i < 9; ++i)
        words.append(QJsonDocument::fromJson(WordItem(QStringLiteral("word%1").arg(i), 60 + 4 * i, 1 + i % 6).toUtf8()).object());
    // Put in second place so that rows and elements no longer agree: word1 is element 2 of the
    // array but must become row 1, with OrderIndex 1.
    words.insert(1, QJsonObject{{"result", ""}});
    d.Frame->DisplayWordScore_New(Compact({{"wordResult", words}}));
    const auto& rows = d.Frame->WordDetailsList();
    ASSERT_EQ(rows.size(), 9) << "an element without a result adds no row";
    EXPECT_EQ(rows[1]->Label_WordContent()->text(), QStringLiteral("word1"));
    EXPECT_EQ(rows[1]->OrderIndex(), 1);
    // Word rows overlap by a pixel as the tables do, while the passage rows stand 14 apart.
    EXPECT_EQ(d.Y(rows[1]), d.Y(rows[0]) + DesignRect(rows[0]).height() - 1);
    EXPECT_TRUE(d.Frame->Rectangle_FullWordScoreDetailsTitle()->isVisibleTo(d.Frame));
    SaveShot(&d.Host, QStringLiteral("study-result-words"));

    // Near the top of the view the area hangs below the button; near the bottom above it.
    QPushButton* top = rows[0]->WordPhonemes()[0]->Button_PhonemePlay();
    d.Frame->PhonemeButtonPlayMouseDown(top);
    const QRect g1 = DesignRect(d.Frame->Rectangle_AnimationBackground());
    // The cell is on the first line of its row, which is the 0 in the sum; for a row at y 0 the
    // area would stand at 64. No scroll offset is taken off, as the view is still at its top. The
    // x starts from the first cell's 159 and comes to 276.
    EXPECT_EQ(g1.y(), d.Y(rows[0]) + 0 + 8 + 16 + 40) << "below the button";
    EXPECT_EQ(g1.x(), 159 + 61 + 16 + 40);
    const int last = rows.size() - 1;
    QPushButton* low = rows[last]->WordPhonemes()[0]->Button_PhonemePlay();
    d.Frame->PhonemeButtonPlayMouseDown(low);
    const QRect g2 = DesignRect(d.Frame->Rectangle_AnimationBackground());
    // The scroll bar counts real pixels and the layout design units, so the value is divided by
    // the scale. The area is placed against the view and not the scrolled content, which is why
    // the offset is taken off the row's y.
    const int offset = qRound(d.Frame->VertScrollBox_DisplayScore()->verticalScrollBar()->value() / CurrentScale(d.Frame));
    EXPECT_EQ(g2.y(), d.Y(rows[last]) + 8 - 140 + 40 - offset) << "above the button";

    // Playing a phoneme shows its animation in the shared area; another one stops it.
    rows[0]->WordPhonemes()[0]->Button_PhonemePlay()->click();
    EXPECT_TRUE(rows[0]->WordPhonemes()[0]->Playing());
    EXPECT_TRUE(d.Frame->Rectangle_AnimationBackground()->isVisibleTo(d.Frame));
    // The mouse going down on another phoneme is enough to stop the one that plays, before any
    // click. The area is shared, so two animations must not run in it.
    d.Frame->PhonemeButtonPlayMouseDown(rows[2]->WordPhonemes()[0]->Button_PhonemePlay());
    EXPECT_FALSE(rows[0]->WordPhonemes()[0]->Playing());
    // The word's play button: all released, then the handler gets it.
    rows[3]->Button_Play()->click();
    ASSERT_EQ(d.Clicked.size(), 1);
    EXPECT_EQ(qobject_cast<QWidget*>(d.Clicked[0])->toolTip(), QStringLiteral("word3"));
}

// ---- the skin --------------------------------------------------------------------------------

TEST(StudySkin, EveryCharacterOfTheDemoCastHasItsThreeAnimationsInUiData)
{
    // The test reads the settings and the skin of the built program. It needs that folder from the
    // environment, and the archive's password comes from the settings found there.
    const QString bin = qEnvironmentVariable("VOCENDO_BIN_DIR");
    ASSERT_FALSE(bin.isEmpty());
    const TProgramSettings settings = TProgramSettings::LoadFrom(bin + QStringLiteral("/config/Settings.ini"));
    const IArchivePtr skin = OpenArchive(bin + QStringLiteral("/UI.data"), settings.SkinPassword());
    // The server's seed cast and the casts of two test fixtures are walked, so a role added to any
    // of them needs its animations in the skin as well.
    QStringList casts = {QStringLiteral(VOCENDO_SOURCE_DIR "/server/seed/study/school/cast.json")};
    for (const char* fixture : {"fixture-seed", "sentence-seed"})
        casts << QStringLiteral(VOCENDO_SOURCE_DIR "/tests/modules/study/%1/school/cast.json").arg(QLatin1String(fixture));
    int characters = 0;
    for (const QString& file : casts) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const QJsonValue& role : QJsonDocument::fromJson(f.readAll()).object().value("roles").toArray()) {
            // The role's usedGif is turned into the base name of its animations. Their folders
            // under ani carry that name alone, with idle and with talk.
            const QString name = GetRoleName(role.toObject().value("usedGif").toString());
            for (const QString& animation : {name, name + "idle", name + "talk"}) {
                const std::unique_ptr<QBuffer> list = skin->ExtractFileToStream("ani\\" + animation + "\\filelist.txt");
                ASSERT_NE(list, nullptr) << animation.toStdString();
                // The list is text with a file name on each line. It must have at least two, and
                // the first is trimmed because splitting at line feeds would leave a carriage
                // return on it.
                const QStringList lines = QString::fromUtf8(list->data()).split('\n', Qt::SkipEmptyParts);
                ASSERT_GE(lines.size(), 2) << animation.toStdString();
                EXPECT_NE(skin->ExtractFileToStream("ani\\" + animation + "\\" + lines.first().trimmed()), nullptr)
                    << animation.toStdString() << " has its first frame";
            }
            ++characters;
        }
    }
    // Keeps the test from passing on nothing: a cast file without roles would skip the inner loop
    // and check no animation at all.
    EXPECT_GE(characters, 4);
    // And what the study page loads.
    for (const char* entry : {"png\\study\\UnRecorded.png", "png\\study\\LoopPlayUp.png", "png\\study\\LoopPlayDown.png",
                              "png\\study\\sentence\\Accuracy.png", "png\\study\\sentence\\Fluency.png",
                              "png\\study\\sentence\\Integrity.png", "png\\study\\trumpet.png",
                              "png\\study\\Sentence\\ExitUp.png", "png\\study\\Sentence\\ExitEnter.png",
                              "png\\study\\Sentence\\ExitDown.png", "png\\study\\score\\triangle.png",
                              "png\\study\\score\\trumpetUp.png", "png\\study\\RecordStrip.png", "png\\Recording.png",
                              "png\\ScoreBackGold.png", "png\\ScoreBackSilver.png", "png\\ScoreBackCopper.png",
                              "png\\ScoreBackBad.png", "ani\\ScoreBackGold\\ScoreBackGold.mp3"})
        EXPECT_NE(skin->ExtractFileToStream(QLatin1String(entry)), nullptr) << entry;
}

} // namespace
