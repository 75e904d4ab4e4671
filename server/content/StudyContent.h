#pragma once
// The study section of vocendo-content: lesson packages.
//
// Each folder server/seed/study/packages/<name>/ with a lesson.json becomes the package
// <output>/files/package/<name>.7z (a key "package/<name>.7z" of the file storage). The
// lesson.json is the package's data.json as an author writes it: the book, its "Units",
// their "Lessons", "Parts" and "Sentences" with their ids, names, texts and roles, in
// data.json's own keys. The tool adds what follows from the rest: the counts and sizes,
// the parts' and sentences' order and parent ids, the PackType of each level, a model
// recording of every sentence spoken by flite (entry "<unit>/<lesson>/<part>/<clean
// content>.mp3", the name the client looks for), and each lesson's picture (entry
// "<unit>/<lesson>/<courseCode>") drawn by the tool.

#include "ContentKit.h"

#include <QString>

struct TContentRun
{
    QString Source;    // server/seed/<module>/
    QString Output;    // <program folder>/server-seed/<module>/
    QString Password;  // the package password of the build's settings
    TContentTools Tools;
};

bool BuildStudyContent(const TContentRun& Run, QString* Error);
