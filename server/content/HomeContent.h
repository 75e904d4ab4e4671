#pragma once
// The home section of vocendo-content: the system messages of the home page's carousel.
//
// Source (server/seed/home/sources/messages.json):
//   {"systemMessages": [{"id", "name", "title", "content", "url" ("" or an http(s)
//     address), "created", "orderId",
//     "picture": {"motif": "speaking" | "reading" | "stars", "colour": "#rrggbb",
//                 "caption", "subtitle"} (absent: a message without a picture)}]}
//
// Output (<output> = the program folder's server-seed/home/):
//   files/pics/sysmsg/<name>.png   each message's picture (650 x 360: twice the carousel's
//                                  325 x 180), drawn here with Qt: shapes, and the caption
//                                  in the program's Chinese font
//   home.json                      the rows of the server's home seed (HomeStore.h), each
//                                  picture named by its key "pics/sysmsg/<name>.png";
//                                  written last

#include "StudyContent.h" // TContentRun

bool BuildHomeContent(const TContentRun& Run, QString* Error);

namespace HomePictures
{
// A carousel picture; false with Error for a recipe it cannot draw.
bool Message(const QJsonObject& Recipe, QByteArray& Png, QString* Error);
}
