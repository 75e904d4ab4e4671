#pragma once
// Open spoken answers: the paper's compact texts of accepted answers and keyword groups,
// the texts and documents built from them for the grade engines (the members declared
// with the records in ExamDataTypeUnit.h), and reading the engines' results back.
//
// Paper texts: pieces each ended by "^^^" (text after the last "^^^" is ignored); inside
// a keyword piece the alternatives are separated by "|".

#include "ExamDataTypeUnit.h"

#include <QString>

// Appends one keyword group per "^^^"-ended piece of Text (an empty piece gives a group
// without alternatives).
void DecodeKeyWords(const QString& Text, TOwnedList<TedukeyWord>& Groups);
// Appends one accepted answer per "^^^"-ended piece of Text, kept as it stands.
void DecodeRightAnswers(const QString& Text, TOwnedList<TedurightContent>& Answers);

// The combined answer lines of parts 4 and 5: line k takes alternative k (modulo the
// group's count) of every group that has alternatives, each followed by a blank; as many
// lines as the largest group has alternatives. {I, We} {like, love, enjoy} give
// "I like ", "We love ", "I enjoy ".
QStringList KeywordAnswerLines(const TOwnedList<TedukeyWord>& Groups);
// The retelling reference of the cloud evaluator over those lines.
QString OralCompositionDocument(const TOwnedList<TedukeyWord>& Groups);

// The 0-100 score of an open answer: the "score" of the first element of "lines";
// 0 when the result is no JSON or has no lines.
double DecodeJSGFScore(const QString& Result);
// The recognised choice of a spoken choice question: its "rec" when "conf" is 30 or
// more, else the empty text (no answer). A result that cannot be read gives the empty
// text and the log line "error:DecodePart2Score".
QString DecodePart2Score(const QString& Result);

// Marks every sentence end of a passage with the two characters backslash and "n" (the
// callers turn the markers into line breaks): an ellipsis gets one marker after it,
// "?", ".", "!" and ";" one each; an escaped break (backslash r backslash n) becomes a
// blank and a real CR LF goes. A blank text gives the empty text.
QString AddEnter(const QString& Text);

// Trims characters up to the blank (blanks and control characters) at both ends.
QString TrimBlanks(const QString& Text);
