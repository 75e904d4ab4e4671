/*
 * Turns a paper's compact answer texts into owned lists of keyword groups and accepted answers,
 * then builds display texts and engine documents from those lists. Decoding has to come before
 * building, because the builders read only what the lists hold, and it appends, so decoding twice
 * into one record keeps the entries of both runs. Parts 4 and 5 share the free functions that
 * combine keyword groups into answer lines. Reading engine results back works on the result text
 * alone and touches none of these lists.
 */
#include "ExamGrammar.h"

#include "ExamJsonText.h"
#include "ExamKeys.h"

#include "JsonValues.h"
#include "tools.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QLatin1String PieceEnd("^^^");
const QLatin1Char AlternativeSeparator('|');

// Calls Take for every "^^^"-ended piece of Text.
template <class F>
void ForEachPiece(const QString& Text, F Take)
{
    // The search restarts just behind each marker, so "a^^^b^^^c" hands over "a" and "b" and drops
    // "c", which has no marker after it. Two markers in a row hand over an empty piece; what
    // becomes of it is up to Take.
    qsizetype from = 0;
    for (qsizetype at = Text.indexOf(PieceEnd, from); at >= 0; at = Text.indexOf(PieceEnd, from)) {
        Take(Text.mid(from, at - from));
        from = at + PieceEnd.size();
    }
}

QString JoinAnswers(const TOwnedList<TedurightContent>& Answers)
{
    QStringList texts;
    for (const TedurightContent* a : Answers)
        texts << a->GetrightContent();
    return texts.join(AlternativeSeparator);
}

} // namespace

QString TrimBlanks(const QString& Text)
{
    // The range from first up to, but not including, last shrinks from both ends. The test first <
    // last stops the first loop on a text of blanks only, where both meet and the result is empty.
    qsizetype first = 0;
    qsizetype last = Text.size();
    while (first < last && Text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && Text.at(last - 1).unicode() <= 0x20)
        --last;
    return Text.mid(first, last - first);
}

// ---- paper texts --------------------------------------------------------------------

void DecodeKeyWords(const QString& Text, TOwnedList<TedukeyWord>& Groups)
{
    ForEachPiece(Text, [&Groups](const QString& Piece) { Groups.Add()->DecodeKeyValue(Piece); });
}

void DecodeRightAnswers(const QString& Text, TOwnedList<TedurightContent>& Answers)
{
    ForEachPiece(Text, [&Answers](const QString& Piece) { Answers.Add()->SetrightContent(Piece); });
}

void TedukeyWord::DecodeKeyValue(const QString& Text)
{
    QString rest = TrimBlanks(Text);
    if (rest.startsWith(AlternativeSeparator))
        rest.remove(0, 1);
    // Empty alternatives (between two "|", or blanks only) are skipped.
    for (const QString& piece : rest.split(AlternativeSeparator)) {
        // Each alternative is trimmed before the emptiness test, so "|I | |We" stores "I" and
        // "We". A piece with nothing but blanks and separators leaves the group empty, and readers
        // of the group must allow for that.
        const QString alternative = TrimBlanks(piece);
        if (!alternative.isEmpty())
            FkeyValue.Add()->SetrightContent(alternative);
    }
}

QString TedukeyWord::GetString() const
{
    return JoinAnswers(FkeyValue);
}

// ---- questions ----------------------------------------------------------------------

void TeduQuestion::DecodeKeyWord(const QString& Text)
{
    DecodeKeyWords(Text, FkeyWord);
}

void TeduQuestion::DecodeRightAnswer(const QString& Text)
{
    DecodeRightAnswers(Text, FrightAnswer);
}

QString TeduQuestion::GetAnswerStr() const
{
    return JoinAnswers(FrightAnswer);
}

QString TeduQuestion::GetKeywordStr() const
{
    // The borders between groups are lost here: {I, We} and {like, love} give "I|We|like|love".
    // Use KeywordAnswerLines where the groups have to stay apart.
    QStringList groups;
    for (const TedukeyWord* g : FkeyWord)
        groups << g->GetString();
    return groups.join(AlternativeSeparator);
}

QString TeduQuestion::GetJSGF() const
{
    // The grammar's rules are separated by real line breaks, which the writer escapes as
    // \n: a reader of the document sees one rule a line.
    QString grammar = QStringLiteral("#JSGF V1.0 utf-8 cn;\ngrammar main;\npublic <main> = \"<s>\"(");
    grammar += GetAnswerStr();
    grammar += QStringLiteral(")\"</s>\";\n");
    QJsonArray weights;
    // Rule number and weight position go together: group i becomes the rule <keypoint i> and
    // element i of the weights. A group without alternatives therefore still adds an empty array;
    // skipping it would shift the weights of all later groups. {I, We} as the first group gives
    // "<keypoint0> = (I|We);" and two weights of 0.5.
    for (int i = 0; i < FkeyWord.Count(); ++i) {
        const TedukeyWord* group = FkeyWord[i];
        grammar += QStringLiteral("<keypoint%1> = (").arg(i) + group->GetString() + QStringLiteral(");\n");
        QJsonArray alternatives;
        for (const TedurightContent* a : group->GetkeyValue())
            alternatives.append(QJsonObject{{ExamKey::weight, 0.5}, {ExamKey::key, a->GetrightContent()}});
        weights.append(alternatives);
    }
    // The weights are stored as JSON text inside a string member, not as a nested object, so their
    // quotes are escaped once more when the outer document is written.
    const QJsonObject document{
        {ExamKey::Version, QStringLiteral("1")},
        {ExamKey::DisplayText, QStringLiteral("Jsgf Grammar Tool Generated")},
        {ExamKey::GrammarWeight, ExamJsonText(QJsonObject{{ExamKey::weight_struct, weights}}, TJsonCharset::Unicode)},
        {ExamKey::Grammar, grammar},
    };
    return ExamJsonText(document, TJsonCharset::Unicode);
}

// ---- parts 3, 4, 5 ------------------------------------------------------------------

void TeduExamPart3::DecodeKeyWord(const QString& Text)
{
    DecodeKeyWords(Text, FkeyWord);
}

void TeduExamPart3::DecodeRightAnswer(const QString& Text)
{
    DecodeRightAnswers(Text, FrightAnswer);
}

QStringList KeywordAnswerLines(const TOwnedList<TedukeyWord>& Groups)
{
    // The largest group sets the number of lines, so each alternative of every group turns up at
    // least once. Without any alternatives the count stays 0 and the result is an empty list.
    int lineCount = 0;
    for (const TedukeyWord* g : Groups)
        lineCount = std::max(lineCount, g->GetkeyValue().Count());
    QStringList lines;
    for (int k = 0; k < lineCount; ++k) {
        QString line;
        // A group without alternatives (a stray "^^^" in the paper) adds nothing.
        for (const TedukeyWord* g : Groups) {
            const int count = g->GetkeyValue().Count();
            if (count > 0)
                line += g->GetkeyValue()[k % count]->GetrightContent() + QLatin1Char(' ');
        }
        lines << line;
    }
    return lines;
}

QString OralCompositionDocument(const TOwnedList<TedukeyWord>& Groups)
{
    QJsonArray answers;
    for (const QString& line : KeywordAnswerLines(Groups))
        if (!line.isEmpty())
            answers.append(QJsonObject{{ExamKey::type, 1}, {ExamKey::text, line}});
    const QJsonObject document{
        {ExamKey::Version, 1},
        {ExamKey::EvalType, QStringLiteral("en.exam.retell")},
        {ExamKey::DisplayText, QStringLiteral("OralComposition Grammar Tool Generated")},
        {ExamKey::Language, QStringLiteral("en")},
        {ExamKey::GrammarWeight, QString()},
        {ExamKey::Grammar, QString()},
        {ExamKey::Reference, QJsonObject{{ExamKey::ID, QString()}, {ExamKey::answers, answers}}},
    };
    return ExamJsonText(document, TJsonCharset::Unicode);
}

void TeduExamPart4::DecodeKeyWord(const QString& Text)
{
    DecodeKeyWords(Text, FkeyWord);
}

QString TeduExamPart4::GetAnswerStr() const
{
    return KeywordAnswerLines(FkeyWord).join(AlternativeSeparator);
}

QString TeduExamPart4::GetOralComposition() const
{
    return OralCompositionDocument(FkeyWord);
}

void TeduExamPart5::DecodeKeyWord(const QString& Text)
{
    DecodeKeyWords(Text, FkeyWord);
}

QString TeduExamPart5::GetAnswerStr() const
{
    return KeywordAnswerLines(FkeyWord).join(AlternativeSeparator);
}

QString TeduExamPart5::GetOralComposition() const
{
    return OralCompositionDocument(FkeyWord);
}

QString TeduExamPart5::GetAllStandardString() const
{
    // Questions are numbered by position from 1, not by a label of their own: two questions with
    // the options "a", "b" and "c" give "1.a|b、2.c".
    QStringList questions;
    for (int i = 0; i < FeduQuestions.Count(); ++i) {
        QStringList options;
        for (const TeduAnswer* a : FeduQuestions[i]->GeteduAnswers())
            options << a->Getcontent();
        questions << QString::number(i + 1) + QLatin1Char('.') + options.join(AlternativeSeparator);
    }
    return questions.join(QStringLiteral("、"));
}

// ---- engine results -----------------------------------------------------------------

double DecodeJSGFScore(const QString& Result)
{
    QJsonObject result;
    if (!ParseJsonObject(Result, &result))
        return 0;
    // A "lines" member that is missing or no array converts to an empty array, so it ends in the
    // same 0 as an empty list.
    const QJsonArray lines = result.value(ExamKey::lines).toArray();
    if (lines.isEmpty())
        return 0;
    return JsonDouble(lines.first().toObject(), ExamKey::score);
}

QString DecodePart2Score(const QString& Result)
{
    // An empty result returns before any parsing and so without a log line; only a text that is
    // there but cannot be read is logged.
    if (Result.isEmpty())
        return QString();
    QJsonObject outer, result;
    // "result" is an object or the same object as JSON text.
    if (!ParseJsonObject(Result, &outer) || !ReadJsonObject(outer.value(ExamKey::result), &result)) {
        procSaveLog(QStringLiteral("error:DecodePart2Score"));
        return QString();
    }
    // A confidence below 30 is no answer at all.
    if (JsonInt(result, ExamKey::conf) < 30)
        return QString();
    return JsonString(result, ExamKey::rec);
}

QString AddEnter(const QString& Text)
{
    if (TrimBlanks(Text).isEmpty())
        return QString();
    const QString marker = QStringLiteral("\\n");
    // "Well... go?" first becomes "Well<><> go?", so the step for single dots finds nothing in the
    // ellipsis. The placeholder is turned back only after that step, which gives "Well...\n go?\n"
    // with the marker as two plain characters. Turning it back earlier would mark each of the
    // three dots.
    QString out = Text;
    // The order matters: the ellipsis is parked first so it gets one marker, not three.
    out.replace(QStringLiteral("\\r\\n"), QStringLiteral(" "));
    out.replace(QStringLiteral("\r\n"), QString());
    out.replace(QStringLiteral("..."), QStringLiteral("<><>"));
    out.replace(QStringLiteral("?"), QStringLiteral("?") + marker);
    out.replace(QStringLiteral("."), QStringLiteral(".") + marker);
    out.replace(QStringLiteral("<><>"), QStringLiteral("...") + marker);
    out.replace(QStringLiteral("!"), QStringLiteral("!") + marker);
    out.replace(QStringLiteral(";"), QStringLiteral(";") + marker);
    return out;
}
