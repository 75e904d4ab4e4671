#pragma once
// The study section of vocendo-content: the demo school's courses and study rows.
//
// Sources (server/seed/study/, or a test's fixture folder of the same layout):
//   books/<name>.json   one book each: its id, title, description, courseType ("L" a text
//                       book, "W" a word book), kind ("textbook" or "outside"), version,
//                       colour, and its units with ids. A text book's unit has lessons,
//                       each a dialogue of lines [role, text, translation], and the
//                       setting ("scene") its lessons' pictures stand in (a lesson may
//                       name its own; "park" when none is named); a word book's
//                       unit has words (content, phonetic, translate, example, picture as
//                       a drawing recipe). The package is <name>.7z: word books have
//                       "word" in the name, others never.
//   school/cast.json    the roles: name, usedGif (animation) and flite voice; the voice
//                       of words and of materials.
//   school/*.json       the school's rows the server seeds as they are ("owners",
//                       "goods", "materials", "assignments"), and "results" and
//                       "wordScores" written compactly (StudyContent.cpp says how).
//
// Output (<output> = the program folder's server-seed/study/):
//   files/package/<name>.7z          the packages (data.json with the book tree, and for
//                                    word books the word tree; every sentence, word and
//                                    example spoken; lesson and word pictures), AES with
//                                    encrypted headers, non-solid
//   files/pics/book/<name>.png       covers; files/pics/goods/, files/pics/material/ (a
//                                    material's tile, and its reading page's scene)
//   files/material/<teacher>/        the materials' recordings
//   files/tts/<word>.mp3             every distinct word of the texts and the word book
//   study.json                       the rows of the server's study seed (server/study/StudySeed.h),
//                                    written last
// Speech is flite (16 kHz mono) through lame, several at a time. The same sources give
// the same data.json, entry names and media.

#include "ContentKit.h"

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

struct TContentRun
{
    QString Source;    // server/seed/<module>/
    QString Output;    // <program folder>/server-seed/<module>/
    QString Password;  // the package password of the build's settings
    TContentTools Tools;
};

bool BuildStudyContent(const TContentRun& Run, QString* Error);

// The study section's pictures (StudyContentPictures.cpp), drawn from shapes alone but
// for the lesson scenes, whose words are drawn in the one font file the build installs.
namespace StudyPictures
{
// The settings a lesson scene can stand in.
QStringList SceneSettings();
// A lesson's scene at the size the study pages show it: the setting, the lesson's
// speakers standing in it with their names (each a cast figure: "boy", "girl",
// "teacher" or "narrator"), and the lesson's title, in the lesson's colour. False with
// Error when the font cannot be had.
struct TSpeaker
{
    QString Name, Figure;
};
bool LessonScene(const QString& Title, const QList<TSpeaker>& Speakers, const QString& Setting,
                 const QColor& Colour, QSize Size, QByteArray& Png, QString* Error);
// A book cover; Motif "bubble" (spoken lessons), "stars" (words) or "leaf" (reading).
QByteArray Cover(const QColor& Colour, const QString& Motif, int Side);
// A goods' picture: a present with the motif.
QByteArray Goods(const QColor& Colour, const QString& Motif, int Side);
// A material's picture: a written page that sounds.
QByteArray Material(const QColor& Colour, int Side);
// A word's picture from its recipe {"draw": splash, circle, square, triangle, star, heart,
// diamond, oval, line, dots (with "count"), sun, cloud, rain, snow, wind, rainbow, storm or
// moon; "colour"}. False with Error for a recipe it cannot draw.
bool Word(const QJsonObject& Recipe, int Side, QByteArray& Png, QString* Error);
}
