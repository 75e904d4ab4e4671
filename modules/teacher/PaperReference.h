#pragma once
// A paper's reference answers, read from every form a paper carries them in, for the
// marking panel (the paper preview shows questions to answer, not their answers):
//   - "answers" of a question (or a part): options or samples, an array or the text of
//     one; those marked "isRight" "True" are the references (every entry of a type-5 or
//     10005 part, whose entries are the answers to write); a text that is no list stands
//     as it is;
//   - "rightAnswer" of an answered question (type 3, the question or its part): the
//     accepted answers, each piece ended by "^^^", its alternatives separated by "|";
//   - "rightAnswer" of a matching, ordering or fill-blank part (10002, 10003, 10004): the
//     list of pairs, of the right order, of the options filling each blank;
//   - "standard" of a topic talk (type 4): the model answer, its escaped line breaks
//     made real.
// A topic talk's "rightAnswer" holds keyword groups, not answers, and is not read.

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

// The reference lines of Item (a question or part object of the paper), whose part is of
// type Type. Items: a matching part's "origiitem", for the labels of the pairs. No line:
// the paper gives no reference.
QStringList PaperReferenceLines(int Type, const QJsonObject& Item, const QJsonValue& Items = {});
