/*
 * Judges the answers to objective and typed exam items, builds the standard answers shown beside
 * them, and produces the records for items nobody answered. Matching and ordering take two steps:
 * one function turns the user's positions into an answer object, and the item's judge method
 * scores that object. Fill-blank and reading items are scored directly from the chosen labels.
 * Standards are compared as joined text, so the labels and their order have to be formed alike on
 * both sides. The functions for unanswered items walk every container of the paper and reuse the
 * judges or standard builders with no answer.
 */
#include "ExamJudges.h"

#include "ExamGrammar.h"
#include "ExamJsonText.h"
#include "ExamKeys.h"
#include "ExamResults.h"

#include "JsonValues.h"

#include <QJsonArray>

#include <algorithm>

namespace {

const QLatin1Char Comma(',');

// The letter of an option by its position: "A" for the first.
QString PositionLetter(int Index)
{
    return QString(QChar(QLatin1Char('A').unicode() + Index));
}

QString WithoutDots(QString Text)
{
    // Text is a copy, so the caller's label keeps its dots; "A.,C." comes back as "A,C".
    return Text.remove(QLatin1Char('.'));
}

// The five members the result page places an objective result by.
void AddDisplayMembers(QJsonObject& Result, int RunSequence, const TeduExamPart1s& Container, const QString& ItemTitle,
                       const QString& ItemGuid)
{
    Result.insert(ExamKey::RunSequence, RunSequence);
    Result.insert(ExamKey::Level1Title, Container.Gettitle());
    Result.insert(ExamKey::Level2Title, ItemTitle);
    Result.insert(ExamKey::Level1guid, Container.Getguid());
    Result.insert(ExamKey::Level2guid, ItemGuid);
}

QJsonObject Totals(QJsonObject Result, int PartType, double OrigiScore, double TrueScore, const QString& Guid)
{
    // Result is taken by value and extended, so callers pass the members special to their kind of
    // item and get the common totals added. The raw points stay in trueScore, while score holds
    // what PercentScore makes of them.
    Result.insert(ExamKey::partType, PartType);
    Result.insert(ExamKey::origiScore, OrigiScore);
    Result.insert(ExamKey::trueScore, TrueScore);
    Result.insert(ExamKey::score, PercentScore(TrueScore, OrigiScore));
    Result.insert(ExamKey::guid, Guid);
    return Result;
}

// Words of a typed answer: runs of ASCII letters and digits, upper-cased.
QStringList Words(const QString& Text)
{
    QStringList words;
    QString word;
    // Everything outside ASCII letters and digits ends a word, the apostrophe and accented letters
    // included: "Don't stop" gives DON, T and STOP. Since both sides of a comparison go through
    // here, case, punctuation and the amount of space make no difference.
    for (const QChar c : Text) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            word += c.toUpper();
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    // A text that ends in a letter or digit has no separator behind its last word, so that word is
    // added here.
    if (!word.isEmpty())
        words << word;
    return words;
}

} // namespace

// ---- matching -----------------------------------------------------------------------

QJsonObject GetConnectedResult(const TeduExamConnectionLine& Item, const QList<int>& LeftLinks)
{
    const auto& left = Item.GetleftItem();
    const auto& right = Item.GetrightItem();
    // LeftLinks holds, for each left position, the position of the linked right item. A list that
    // is too short, a negative value and a position past the right side all count as "not linked",
    // so the indexing of right below stays in range.
    auto linkOf = [&](int i) {
        const int link = LeftLinks.value(i, -1);
        return link >= 0 && link < right.Count() ? link : -1;
    };
    QJsonArray leftArray, rightArray;
    for (int i = 0; i < left.Count(); ++i) {
        const int link = linkOf(i);
        QJsonArray lines;
        if (link >= 0)
            lines.append(QJsonObject{{ExamKey::index, link}});
        leftArray.append(QJsonObject{{ExamKey::oid, left[i]->Getoid()},
                                     {ExamKey::ItemString, link >= 0 ? right[link]->GetorderId() : QString()},
                                     {ExamKey::ItemStringOid, link >= 0 ? right[link]->Getoid() : QString()},
                                     {ExamKey::lineItems, lines}});
    }
    // The right side is derived by searching the left links backwards, which keeps both directions
    // in agreement. With the links [1, 1], right item 0 gets no lines and right item 1 gets the
    // indexes 0 and 1.
    for (int j = 0; j < right.Count(); ++j) {
        QJsonArray lines;
        for (int i = 0; i < left.Count(); ++i)
            if (linkOf(i) == j)
                lines.append(QJsonObject{{ExamKey::index, i}});
        rightArray.append(QJsonObject{{ExamKey::oid, right[j]->Getoid()}, {ExamKey::lineItems, lines}});
    }
    return QJsonObject{{ExamKey::left, leftArray}, {ExamKey::right, rightArray}};
}

QJsonObject TeduExamConnectionLine::GetJudgeResult(const QJsonObject& Answer) const
{
    const QJsonValue given = Answer.value(ExamKey::left);
    // A missing or wrong "left" member gives an empty list. Every left item then still gets its
    // detail entry, with an empty user answer and no points, which
    // GetPartConnectionLineNoAnswerResult relies on.
    const QJsonArray links = given.isArray() ? given.toArray() : QJsonArray();
    double total = 0;
    QJsonArray details;
    for (const TeduExamItem* item : FleftItem) {
        // An item may have several partners, collected in the order of the answer list. The labels
        // are what gets compared; the oids are only carried along in the result.
        QStringList labels, oids;
        for (const TeduPoint* p : FrightAnswer)
            if (p->GetstartPoint() == item->Getoid()) {
                labels << GetOrderIdByOid(p->GetendPoint());
                oids << p->GetendPoint();
            }
        QJsonObject detail{{ExamKey::orderNo, item->GetorderId()},
                           {ExamKey::serialNo, item->Getoid()},
                           {ExamKey::rightAnswer, labels.join(Comma)},
                           {ExamKey::rightAnswerOid, oids.join(Comma)},
                           {ExamKey::userAnswer, QString()}};
        // The search does not stop at a hit, so if two entries carry the same oid the later one
        // replaces the earlier. Without a hit userAnswer stays empty and userAnswerOid is absent
        // from the detail.
        for (const QJsonValue& v : links) {
            const QJsonObject link = v.toObject();
            if (JsonValueText(link.value(ExamKey::oid)) != item->Getoid())
                continue;
            detail.insert(ExamKey::userAnswer, JsonString(link, ExamKey::ItemString));
            detail.insert(ExamKey::userAnswerOid, JsonString(link, ExamKey::ItemStringOid));
        }
        const QString standard = labels.join(Comma);
        // The user's label must equal the joined standard exactly. The emptiness test comes first
        // because an item without a partner has the standard "", which would otherwise equal a
        // missing answer and earn its points.
        const double score =
            !standard.isEmpty() && detail.value(ExamKey::userAnswer).toString() == standard ? item->Getscore() : 0;
        detail.insert(ExamKey::score, score);
        total += score;
        details.append(detail);
    }
    return Totals(QJsonObject{{ExamKey::answerDetail, details}}, FpartType, Forigiscore, total, Fguid);
}

QString GetStandardConnectionLineSubPart(const TeduExamConnectionLine& Item)
{
    // Each left item gives its label, a dash and its partners, so item 1 with the partner B and
    // item 2 with the partners A and C read "1-B、2-A,C". An item without partners keeps its dash.
    QStringList items;
    for (const TeduExamItem* left : Item.GetleftItem()) {
        QStringList partners;
        for (const TeduPoint* p : Item.GetrightAnswer())
            if (p->GetstartPoint() == left->Getoid())
                partners << Item.GetOrderIdByOid(p->GetendPoint());
        items << left->GetorderId() + QLatin1Char('-') + partners.join(Comma);
    }
    return items.join(QStringLiteral("、"));
}

// ---- ordering -----------------------------------------------------------------------

QJsonObject GetSortedResult(const TeduExamSort& Item, const QList<int>& SlotItems)
{
    // An unfilled slot is written as "##", so each slot yields one visible token and slot k stays
    // token k when GetSortedJudgeResult splits the text. The slots [2, -1, 0] give the third
    // item's oid, "##" and the first item's oid.
    const QString empty = QStringLiteral("##");
    const auto& items = Item.GetsortExamItems();
    QStringList orders, oids;
    for (int k = 0; k < items.Count(); ++k) {
        const int index = SlotItems.value(k, -1);
        const bool filled = index >= 0 && index < items.Count();
        orders << (filled ? items[index]->GetorderId() : empty);
        oids << (filled ? items[index]->Getoid() : empty);
    }
    return QJsonObject{{ExamKey::userAnswer, orders.join(QLatin1Char(' '))},
                       {ExamKey::userAnswerOid, oids.join(QLatin1Char(' '))}};
}

QJsonObject TeduExamSort::GetSortedJudgeResult(const QJsonObject& Answer) const
{
    // Split at every single blank: a double blank gives an empty token and shifts the
    // positions after it.
    const QStringList tokens = JsonString(Answer, ExamKey::userAnswerOid).split(QLatin1Char(' '));
    double total = 0;
    // Only positions present in both lists are compared. A short answer loses the points of the
    // positions it lacks, and surplus tokens are ignored.
    const int n = std::min(FrightAnswer.Count(), static_cast<int>(tokens.size()));
    for (int i = 0; i < n; ++i) {
        const QString& wanted = FrightAnswer[i]->GetstartPoint();
        // Splitting an empty answer still gives one empty token. The test for an empty wanted oid
        // keeps that token from scoring against a solution entry without an oid.
        if (!wanted.isEmpty() && wanted == tokens.at(i))
            total += Feachorigiscore;
    }
    // In an ordering solution startPoint holds the oid that is compared and endPoint the label
    // that is shown, so the two go into different members. GetStandardSortSubPart shows the same
    // labels, joined by arrows.
    QJsonArray order;
    for (const TeduPoint* p : FrightAnswer)
        order.append(QJsonObject{{ExamKey::orderId, p->GetendPoint()}, {ExamKey::oid, p->GetstartPoint()}});
    return Totals(QJsonObject{{ExamKey::answerDetail, Answer}, {ExamKey::rightAnswer, order}}, FpartType, Forigiscore,
                  total, Fguid);
}

QString GetStandardSortSubPart(const TeduExamSort& Item)
{
    QStringList labels;
    for (const TeduPoint* p : Item.GetrightAnswer())
        labels << p->GetendPoint();
    return labels.join(QStringLiteral("→"));
}

// ---- fill blanks --------------------------------------------------------------------

namespace {

// The labels accepted for blank number Blank, in list order.
QStringList LabelsOfBlank(const TeduExamFillBlank& Item, int Blank)
{
    // Blank numbers are compared as text, so an entry numbered "1" belongs to blank 1 while "01"
    // belongs to none. Several entries may name the same blank.
    const QString number = QString::number(Blank);
    QStringList labels;
    for (const TeduPoint* p : Item.GetrightAnswer())
        if (p->GetstartPoint() == number)
            labels << p->GetendPoint();
    return labels;
}

} // namespace

QJsonObject GetFillBlankResult_Single(const TeduExamFillBlank& Item, const QStringList& SlotAnswers)
{
    QJsonArray answers, display;
    double total = 0;
    for (int i = 0; i < SlotAnswers.size(); ++i) {
        // The position in SlotAnswers decides the blank: element 0 answers blank 1. Oids are
        // therefore numbers from 1, matching the startPoint texts of the solution.
        const int oid = i + 1;
        const QString& given = SlotAnswers.at(i);
        answers.append(QJsonObject{{ExamKey::oid, oid}, {ExamKey::orderIds, given}});
        QJsonObject shown{{ExamKey::oid, oid}, {ExamKey::userAnswer, given}};
        const QStringList labels = LabelsOfBlank(Item, oid);
        double score = 0;
        // Only the first label listed for a blank is the standard, and it is compared as it
        // stands, dots included. A blank without a label gets no standard member and scores 0, yet
        // still appears in the display.
        if (!labels.isEmpty()) {
            shown.insert(ExamKey::standard, labels.first());
            if (!given.isEmpty() && given == labels.first())
                score = Item.Geteachorigiscore();
        }
        shown.insert(ExamKey::score, score);
        total += score;
        display.append(shown);
    }
    return Totals(QJsonObject{{ExamKey::answerDetail, answers}, {ExamKey::displayDetail, display}}, Item.GetpartType(),
                  Item.Getorigiscore(), total, Item.Getguid());
}

QJsonObject GetFillBlankResult_Multi(const TeduExamFillBlank& Item, const QList<QStringList>& LineAnswers)
{
    QJsonArray answers, display;
    double total = 0;
    for (int k = 0; k < LineAnswers.size(); ++k) {
        const int oid = k + 1;
        // Each label once, in the order the line shows them: by their text without dots.
        QStringList labels;
        // The chosen labels are brought into a fixed form so that the order of clicking does not
        // matter: "C.", "A.", "C." becomes "A.,C.". Empty labels are dropped before they could
        // leave a stray comma.
        for (const QString& label : LineAnswers.at(k))
            if (!label.isEmpty() && !labels.contains(label))
                labels << label;
        std::stable_sort(labels.begin(), labels.end(),
                         [](const QString& a, const QString& b) { return WithoutDots(a) < WithoutDots(b); });
        const QString given = labels.join(Comma);
        // The standard keeps the order of the solution list and is not sorted, so a match needs
        // the paper to list a blank's labels in ascending order. With "A." and "C." listed for the
        // blank, the standard is "A,C" and equals the sorted user text; choosing only "A." gives
        // "A" and no points, as there is no partial score.
        const QString standard = WithoutDots(LabelsOfBlank(Item, oid).join(Comma));
        const QString user = WithoutDots(given);
        const double score = !user.isEmpty() && user == standard ? Item.Geteachorigiscore() : 0;
        // The detail keeps the labels with their dots, while the display entry holds the dotless
        // texts that were compared.
        answers.append(QJsonObject{{ExamKey::oid, oid}, {ExamKey::orderIds, given}});
        display.append(QJsonObject{
            {ExamKey::oid, oid}, {ExamKey::standard, standard}, {ExamKey::userAnswer, user}, {ExamKey::score, score}});
        total += score;
    }
    return Totals(QJsonObject{{ExamKey::answerDetail, answers}, {ExamKey::displayDetail, display}}, Item.GetpartType(),
                  Item.Getorigiscore(), total, Item.Getguid());
}

QString GetStandardSingleFillBlankSubPart(const TeduExamFillBlank& Item)
{
    QStringList blanks;
    // One entry is written for each solution entry, in list order: label "B." for blank 1 gives
    // "1.B". The number is taken from the entry, not counted.
    for (const TeduPoint* p : Item.GetrightAnswer())
        blanks << p->GetstartPoint() + QLatin1Char('.') + WithoutDots(p->GetendPoint());
    return blanks.join(QStringLiteral("、"));
}

QString GetStandardMultiFillBlankSubPart(const TeduExamFillBlank& Item)
{
    QStringList blanks;
    // Blanks are counted up from 1 and the first number without labels ends the loop, so the
    // solution must number its blanks without gaps to be shown in full. The labels of one blank
    // are run together: "A." and "C." for blank 2 give "2.AC".
    for (int n = 1;; ++n) {
        const QStringList labels = LabelsOfBlank(Item, n);
        if (labels.isEmpty())
            break;
        blanks << QString::number(n) + QLatin1Char('.') + WithoutDots(labels.join(QString()));
    }
    return blanks.join(QStringLiteral("、"));
}

QJsonObject TeduExamFillBlank::GetNoAnswerResult_Single() const
{
    QJsonArray display;
    for (const TeduPoint* p : FrightAnswer) {
        bool ok = false;
        // A blank number that is not an integer is reported as oid 0, and its standard is still
        // listed.
        const int oid = p->GetstartPoint().toInt(&ok);
        display.append(QJsonObject{{ExamKey::oid, ok ? oid : 0},
                                   {ExamKey::standard, p->GetendPoint()},
                                   {ExamKey::userAnswer, QString()},
                                   {ExamKey::score, 0}});
    }
    return QJsonObject{{ExamKey::displayDetail, display}};
}

QJsonObject TeduExamFillBlank::GetNoAnswerResult_Multi() const
{
    QJsonArray display;
    // The number of solution entries is a sufficient upper bound for blanks numbered without gaps
    // from 1, since each uses at least one entry. With entries for the blanks 1, 1 and 2 the loop
    // runs to 3, and the last round finds no labels and adds nothing.
    for (int k = 1; k <= FrightAnswer.Count(); ++k) {
        const QString standard = LabelsOfBlank(*this, k).join(Comma);
        if (!standard.isEmpty())
            display.append(QJsonObject{{ExamKey::oid, k},
                                       {ExamKey::standard, standard},
                                       {ExamKey::userAnswer, QString()},
                                       {ExamKey::score, 0}});
    }
    return QJsonObject{{ExamKey::displayDetail, display}};
}

// ---- reading ------------------------------------------------------------------------

QString ReadUnderstandLabel(const TeduQuestionReadUnderstand& Question, int OptionIndex)
{
    // OptionIndex must be a valid position, as it is not checked. An option without a label of its
    // own is named by its place with a dot, "B." for the second. GetReadUnderstandResult builds
    // its standard from these names, so the selected labels it is given have to come in the same
    // form.
    const QString orderId = Question.GeteduAnswers()[OptionIndex]->GetorderId();
    return orderId.isEmpty() ? PositionLetter(OptionIndex) + QLatin1Char('.') : orderId;
}

namespace {

bool IsRightText(const QString& IsRight)
{
    return IsRight.toUpper() == QLatin1String("TRUE");
}

} // namespace

QJsonObject GetReadUnderstandResult(const TeduExamReadUnderstand& Item, const QList<QStringList>& SelectedLabels)
{
    QJsonArray questions;
    double total = 0;
    for (int q = 0; q < Item.GeteduQuestions().Count(); ++q) {
        const TeduQuestionReadUnderstand* question = Item.GeteduQuestions()[q];
        QStringList right;
        for (int a = 0; a < question->GeteduAnswers().Count(); ++a)
            if (IsRightText(question->GeteduAnswers()[a]->GetisRight()))
                right << ReadUnderstandLabel(*question, a);
        const QString standard = right.join(Comma);
        // value(q) gives an empty list for a question beyond the end of SelectedLabels, which then
        // counts as unanswered. The selection must name the right options in option order: "A.,C."
        // matches, while "C.,A." does not.
        const QString current = SelectedLabels.value(q).join(Comma);
        // A question without a right option must not score for no answer ("" = "").
        const double score = !standard.isEmpty() && current == standard ? Item.Geteachorigiscore() : 0;
        total += score;
        questions.append(QJsonObject{{ExamKey::oid, question->Getoid()},
                                     {ExamKey::origiScore, Item.Geteachorigiscore()},
                                     {ExamKey::Current, current},
                                     {ExamKey::Standard, standard},
                                     {ExamKey::trueScore, score}});
    }
    return QJsonObject{{ExamKey::partType, Item.GetpartType()},  {ExamKey::guid, Item.Getguid()},
                       {ExamKey::origiScore, Item.Getorigiscore()}, {ExamKey::eachorigiScore, Item.Geteachorigiscore()},
                       {ExamKey::trueScore, total},            {ExamKey::Question, questions}};
}

QJsonObject TeduExamReadUnderstand::GetNoAnswerResult() const
{
    // Entries have the same members as those of GetReadUnderstandResult, with an empty Current and
    // a score of 0, so one reader can handle answered and unanswered items.
    QJsonArray questions;
    for (const TeduQuestionReadUnderstand* question : FeduQuestions) {
        QStringList right;
        for (int a = 0; a < question->GeteduAnswers().Count(); ++a) {
            const TeduAnswerReadUnderstand* answer = question->GeteduAnswers()[a];
            if (IsRightText(answer->GetisRight()))
                right << (answer->GetorderId().isEmpty() ? PositionLetter(a) : answer->GetorderId());
        }
        questions.append(QJsonObject{{ExamKey::oid, question->Getoid()},
                                     {ExamKey::origiScore, Feachorigiscore},
                                     {ExamKey::Current, QString()},
                                     {ExamKey::Standard, right.join(Comma)},
                                     {ExamKey::trueScore, 0}});
    }
    return QJsonObject{{ExamKey::partType, FpartType},   {ExamKey::guid, Fguid},
                       {ExamKey::origiScore, Forigiscore}, {ExamKey::trueScore, 0},
                       {ExamKey::eachorigiScore, Feachorigiscore}, {ExamKey::Question, questions}};
}

// ---- typed answers ------------------------------------------------------------------

bool CompareAnswerWhole(const QString& Answer, const QString& Standard)
{
    if (Answer.isEmpty() || Standard.isEmpty())
        return false;
    const QStringList answer = Words(Answer);
    // An answer of punctuation only is not empty text but has no words. Without this test it would
    // equal an alternative without words, such as the one behind a closing "|" in the standard.
    if (answer.isEmpty())
        return false;
    for (const QString& alternative : Standard.split(QLatin1Char('|')))
        if (Words(alternative) == answer)
            return true;
    return false;
}

QString Part2Standard(TeduQuestion& Question)
{
    QString standard;
    // At most the first five options are looked at. The loop runs through all of these even after
    // a hit, because it also gives letters to options without a label; if several are marked
    // "True", the last one is returned. The new letters stay in the question, which is why it is
    // not const.
    const int n = std::min(5, Question.GeteduAnswers().Count());
    for (int i = 0; i < n; ++i) {
        TeduAnswer* answer = Question.GeteduAnswers()[i];
        if (answer->GetorderId().isEmpty())
            answer->SetorderId(PositionLetter(i));
        if (answer->GetisRight() == QLatin1String("True"))
            standard = answer->GetorderId();
    }
    return standard;
}

QString Part3Standard(const TeduQuestion& Question)
{
    if (Question.GetrightAnswer().IsEmpty())
        return QString();
    const QString first = Question.GetrightAnswer()[0]->GetrightContent();
    // Of the first accepted answer only the part before the first bar is shown, so "yes|yeah"
    // gives "yes". A text of one character is returned as it stands, even if it is the bar itself.
    const qsizetype bar = first.indexOf(QLatin1Char('|'));
    return first.size() > 1 && bar >= 0 ? first.left(bar) : first;
}

QString TypedStandard(TeduQuestion& Question)
{
    QStringList contents;
    for (int i = 0; i < Question.GeteduAnswers().Count(); ++i) {
        TeduAnswer* answer = Question.GeteduAnswers()[i];
        // Labelling is a side effect on the question's options; the returned standard holds their
        // trimmed contents, joined by bars, and no letters.
        if (answer->GetorderId().isEmpty())
            answer->SetorderId(PositionLetter(i));
        contents << TrimBlanks(answer->Getcontent());
    }
    return contents.join(QLatin1Char('|'));
}

void JudgeTypedAnswers(TeduExamPart5& Item, const QStringList& Typed, TeduExamScore_Part5& Record, QList<bool>* Right)
{
    const double each = Item.Geteachorigiscore();
    double first = 0;
    for (int i = 0; i < Item.GeteduQuestions().Count(); ++i) {
        TeduQuestion* question = Item.GeteduQuestions()[i];
        // Question records are appended, so Record should come in without any, or the new ones
        // follow the old. Right, when given, likewise grows by one entry for each question.
        TeduExamScore_Question* record = Record.GetExamScore_Questions().Add();
        // A list shorter than the questions yields an empty text for the rest, which
        // CompareAnswerWhole rejects, so those questions are recorded with 0 points.
        const QString current = TrimBlanks(Typed.value(i));
        record->SetCurrent(current);
        record->Setoid(question->Getoid());
        record->SetorderId(question->GetorderId());
        record->Setorigiscore(each);
        record->SetStandard(TypedStandard(*question));
        record->SetQuestionContent(question->Getcontent());
        bool right = false;
        // Every option counts as an accepted answer here, without a look at its right mark. An
        // option's content may in turn hold several alternatives separated by "|".
        for (const TeduAnswer* answer : question->GeteduAnswers())
            if (CompareAnswerWhole(current, TrimBlanks(answer->Getcontent()))) {
                right = true;
                break;
            }
        record->SettrueScore(right ? each : 0);
        first += record->GettrueScore();
        if (Right)
            Right->append(right);
    }
    Record.SetFirstTotalTruescore(first);
    Record.Setguid(Item.Getguid());
    Record.SetFirstEachorigiscore(each);
    // The maximum is taken from the number of questions, not from the answers given: five
    // questions at 2 points give 10 even if only one was answered.
    Record.SetFirstTotalorigiscore(each * Item.GeteduQuestions().Count());
    Record.SetpartType(Item.GetpartType());
    Record.SeteduExamPart5(&Item);
}

std::unique_ptr<TeduExamScore_Part5> GetPart6Result(TeduExamPart5& Item, const QStringList& Typed, QList<bool>* Right)
{
    auto record = std::make_unique<TeduExamScore_Part5>();
    // Judging has to run before the totals below, because it fills in the first-round score that
    // trueScore is summed from. Three right answers at 2 points give a first total of 6.
    JudgeTypedAnswers(Item, Typed, *record, Right);
    record->Setsubtitle(Item.Gettitle());
    record->SetSecondTotalorigiscore(0);
    record->Setorigiscore(Item.Getorigiscore());
    record->SettrueScore(record->GetFirstTotalTruescore() + record->GetSecondTotalTruescore());
    record->SetRunSequence(Item.GetRunSequence());
    return record;
}

// ---- listening and tags -------------------------------------------------------------

int GetArrayIndex(const QString& Text, int N, bool* Ok)
{
    const QStringList fields = Text.split(Comma);
    bool ok = false;
    // N counts from 1, and its range is tested before the field is read. For "3, 7,x" field 2
    // gives 7, while field 3 is no number and field 4 does not exist, so both give -1.
    const int value = N >= 1 && N <= fields.size() ? fields.at(N - 1).trimmed().toInt(&ok) : 0;
    if (Ok)
        *Ok = ok;
    // The text may itself hold -1, so only Ok can tell a stored -1 from a failure.
    return ok ? value : -1;
}

int GetRightAnswerIndex(const TeduListenQuestion& Question)
{
    // The first option marked right wins and -1 means there is none, so callers must test the
    // result before using it as an index.
    for (int a = 0; a < Question.GetAnswers().Count(); ++a)
        if (IsRightText(Question.GetAnswers()[a]->GetisRight()))
            return a;
    return -1;
}

int GetRightAnswerIndex(int PartIndex, int SubPartIndex, int QuestionIndex, const TOwnedList<TeduListenPart>& Parts)
{
    // Each index is checked before the next level is fetched, because the depth of one level
    // depends on the entry chosen above it. A bad index at any level gives the same -1 as a
    // question without a right option.
    if (PartIndex < 0 || PartIndex >= Parts.Count())
        return -1;
    const auto& subParts = Parts[PartIndex]->GetSubParts();
    if (SubPartIndex < 0 || SubPartIndex >= subParts.Count())
        return -1;
    const auto& questions = subParts[SubPartIndex]->GetQuestions();
    if (QuestionIndex < 0 || QuestionIndex >= questions.Count())
        return -1;
    return GetRightAnswerIndex(*questions[QuestionIndex]);
}

// ---- results of unanswered items -----------------------------------------------------

TOwnedList<TeduExamScore_Part1> GetPart1NoAnswerResult(TeduExamPaper& Paper)
{
    // The result text is the passage itself, broken into lines: AddEnter puts its two-character
    // markers behind the sentence ends and the replacement makes them CR LF. "Go. Stop!" becomes
    // "Go." and " Stop!" on lines of their own, the second with its leading blank.
    TOwnedList<TeduExamScore_Part1> records;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamPart1* item : container->GeteduExamPart1()) {
            TeduExamScore_Part1* r = records.Add();
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Gettitle());
            r->Setguid(item->Getguid());
            r->Setorigiscore(item->Getorigiscore());
            r->SetpartType(1);
            // The passage, a sentence a line.
            r->Setresult(AddEnter(item->Gettext()).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")));
            r->SetRunSequence(item->GetRunSequence());
        }
    return records;
}

namespace {

// A template because the records and items of the parts share method names here; each part passes
// its own way of forming the standard. No user answer or true score is set, so the question
// records keep their initial values for both.
template <class TRecord, class TItem, class FStandard>
void NoAnswerQuestions(TRecord* Record, TItem* Item, FStandard Standard)
{
    for (TeduQuestion* q : Item->GeteduQuestions()) {
        TeduExamScore_Question* r = Record->GetExamScore_Questions().Add();
        r->Setoid(q->Getoid());
        r->SetStandard(Standard(*q)); // may give letters to the options first
        r->SetorderId(q->GetorderId());
        r->Setorigiscore(Item->Geteachorigiscore());
        r->SetQuestionContent(q->Getcontent());
    }
}

} // namespace

TOwnedList<TeduExamScore_Part2> GetPart2NoAnswerResult(TeduExamPaper& Paper)
{
    TOwnedList<TeduExamScore_Part2> records;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (TeduExamPart2* item : container->GeteduExamPart2()) {
            TeduExamScore_Part2* r = records.Add();
            r->Seteachorigiscore(item->Geteachorigiscore());
            r->Setguid(item->Getguid());
            r->Setorigiscore(item->Getorigiscore());
            r->SetpartType(item->GetpartType());
            NoAnswerQuestions(r, item, [](TeduQuestion& q) { return Part2Standard(q); });
            // The null test covers an item without questions, which is then recorded as no reading
            // sentence. Otherwise the last question decides for the whole item: exactly one option
            // means there was nothing to choose from.
            const TeduQuestion* last = item->GeteduQuestions().Last();
            r->SetisReadSentence(last && last->GeteduAnswers().Count() == 1);
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Gettitle());
            r->SetRunSequence(item->GetRunSequence());
        }
    return records;
}

TOwnedList<TeduExamScore_Part3> GetPart3NoAnswerResult(TeduExamPaper& Paper)
{
    TOwnedList<TeduExamScore_Part3> records;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (TeduExamPart3* item : container->GeteduExamPart3()) {
            TeduExamScore_Part3* r = records.Add();
            r->Seteachorigiscore(item->Geteachorigiscore());
            r->Setguid(item->Getguid());
            r->Setorigiscore(item->Getorigiscore());
            r->SetpartType(item->GetpartType());
            // Part3Standard only reads the question, unlike the builders used for the parts with
            // lettered options, so building these records leaves the paper as it was.
            NoAnswerQuestions(r, item, [](TeduQuestion& q) { return Part3Standard(q); });
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Gettitle());
            r->SetRunSequence(item->GetRunSequence());
        }
    return records;
}

TOwnedList<TeduExamScore_Part4> GetPart4NoAnswerResult(TeduExamPaper& Paper)
{
    TOwnedList<TeduExamScore_Part4> records;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamPart4* item : container->GeteduExamPart4()) {
            // This part gets one record for the whole item and no question records; the standard
            // is the text kept in the item.
            TeduExamScore_Part4* r = records.Add();
            r->Setguid(item->Getguid());
            r->Setorigiscore(item->Getorigiscore());
            r->SetpartType(4);
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Gettitle());
            r->SetRunSequence(item->GetRunSequence());
            r->Setstandard(item->Getstandard());
        }
    return records;
}

namespace {

TOwnedList<TeduExamScore_Part5> TypedNoAnswerResult(TeduExamPaper& Paper, bool Part6)
{
    TOwnedList<TeduExamScore_Part5> records;
    // Both parts use the same item and record types and differ only in the list they are read from
    // and in one member: part 6 notes the container's guid as its parent, part 5 takes over the
    // item's standard text. The paper is not const because TypedStandard may label options on the
    // way.
    for (TeduExamPart1s* container : Paper.GetExamPart1s())
        for (TeduExamPart5* item : Part6 ? container->GeteduExamPart6() : container->GeteduExamPart5()) {
            TeduExamScore_Part5* r = records.Add();
            NoAnswerQuestions(r, item, [](TeduQuestion& q) { return TypedStandard(q); });
            r->Setguid(item->Getguid());
            r->SetFirstEachorigiscore(item->Geteachorigiscore());
            // The full score of the first round is worked out as points for each question times
            // their number, while the whole item's score below is copied from the paper.
            r->SetFirstTotalorigiscore(item->Geteachorigiscore() * item->GeteduQuestions().Count());
            r->SetpartType(item->GetpartType());
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Gettitle());
            if (Part6)
                r->SetParentGuid(container->Getguid());
            else
                r->Setstandard(item->Getstandard());
            r->SetSecondTotalorigiscore(item->Getrepostscore());
            r->Setorigiscore(item->Getorigiscore());
            r->SetRunSequence(item->GetRunSequence());
        }
    return records;
}

} // namespace

TOwnedList<TeduExamScore_Part5> GetPart5NoAnswerResult(TeduExamPaper& Paper)
{
    return TypedNoAnswerResult(Paper, false);
}

TOwnedList<TeduExamScore_Part5> GetPart6NoAnswerResult(TeduExamPaper& Paper)
{
    return TypedNoAnswerResult(Paper, true);
}

QList<QJsonObject> GetPartConnectionLineNoAnswerResult(const TeduExamPaper& Paper)
{
    QList<QJsonObject> results;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamConnectionLine* item : container->GeteduConnectionLine()) {
            // Judging an empty answer gives the complete result with all standards and no points,
            // so these entries have the same shape as those of answered items.
            QJsonObject r = item->GetJudgeResult(QJsonObject());
            AddDisplayMembers(r, item->GetRunSequence(), *container, item->Gettitle(), item->Getguid());
            results << r;
        }
    return results;
}

QList<QJsonObject> GetPartSortNoAnswerResult(const TeduExamPaper& Paper)
{
    QList<QJsonObject> results;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamSort* item : container->GeteduExamSort()) {
            // The right order is still listed in full, because the judge takes it from the item.
            // The answer detail is simply the empty object passed in.
            QJsonObject r = item->GetSortedJudgeResult(QJsonObject());
            AddDisplayMembers(r, item->GetRunSequence(), *container, item->Gettitle(), item->Getguid());
            r.insert(ExamKey::eachorigiscore, item->Geteachorigiscore());
            results << r;
        }
    return results;
}

QList<QJsonObject> GetPartFillBlankNoAnswerResult(const TeduExamPaper& Paper)
{
    QList<QJsonObject> results;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamFillBlank* item : container->GeteduExamFillBlank()) {
            // Unlike the matching and ordering results, these do not pass through Totals: they
            // hold the display list, the members added below and no totals such as trueScore.
            // Single blanks list one entry for each solution entry, multi blanks one for each
            // blank with its labels joined.
            QJsonObject r = item->GetisMulti() != 0 ? item->GetNoAnswerResult_Multi() : item->GetNoAnswerResult_Single();
            AddDisplayMembers(r, item->GetRunSequence(), *container, item->Gettitle(), item->Getguid());
            r.insert(ExamKey::eachorigiscore, item->Geteachorigiscore());
            results << r;
        }
    return results;
}

QList<QJsonObject> GetPartReadUnderstandNoAnswerResult(const TeduExamPaper& Paper)
{
    QList<QJsonObject> results;
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduExamReadUnderstand* item : container->GeteduReadUnderstand()) {
            QJsonObject r = item->GetNoAnswerResult();
            AddDisplayMembers(r, item->GetRunSequence(), *container, item->Gettitle(), item->Getguid());
            // The result already has the points of one question under ExamKey::eachorigiScore;
            // this constant differs in the case of one letter, and both are set.
            r.insert(ExamKey::eachorigiscore, item->Geteachorigiscore());
            results << r;
        }
    return results;
}

void GetListenSelectNoAnswerResult(const TeduExamPaper& Paper, TeduExamScore& Score)
{
    for (const TeduExamPart1s* container : Paper.GetExamPart1s())
        for (const TeduListenPart* item : container->GeteduExamListen()) {
            // The questions of all sub-parts go into one flat list, so a part gives one record
            // however it is divided. The count runs along because the full score depends on it:
            // two sub-parts with three questions each, at 1.5 points, give 9.
            QJsonArray details;
            int questions = 0;
            for (const TeduListenSubPart* subPart : item->GetSubParts())
                for (const TeduListenQuestion* q : subPart->GetQuestions()) {
                    ++questions;
                    // A question without a right option returns -1, which must not reach the
                    // option list; its entry shows an empty right answer instead.
                    const int right = GetRightAnswerIndex(*q);
                    details.append(QJsonObject{
                        {ExamKey::orderNo, q->GetorderNo()},
                        {ExamKey::serialNo, q->GetserialNo()},
                        {ExamKey::score, 0},
                        {ExamKey::rightAnswer, right >= 0 ? q->GetAnswers()[right]->GetserialNo() : QString()},
                        {ExamKey::userAnswer, QString()}});
                }
            TeduExamScoreListen_Select* r = Score.GetExamNoAnswerScoreListen_Select().Add();
            // The details are stored as JSON text, not as an object, in the default Ascii form, so
            // the stored text has no raw characters beyond that range.
            r->SetanswerDetail(ExamJsonText(QJsonObject{{ExamKey::answerDetail, details}}));
            r->SetorigiScore(item->GeteachScore() * questions);
            r->SetpartType(10001);
            r->Setguid(item->Getguid());
            r->Settitle(container->Gettitle());
            r->Setsubtitle(item->Getcontent());
            r->SetRunSequence(item->GetRunSequence());
            r->SetserialNo(item->GetserialNo());
        }
}
