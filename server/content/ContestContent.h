#pragma once
// The contest section of vocendo-content: the contests' pictures and the final results
// of the contests that have ended.
//
// Sources (server/seed/contest/):
//   contests.json          the contests (copied to the seed as they are); each may name
//                          "badge" and "banner" keys and a "colour" "#rrggbb" to draw them in
//   sources/results.json   {"results": [{"id", "raceId", "uid", "score", "accuracy",
//                          "fluent", "integrity", "voice" (a flite voice), "created",
//                          "shared" (bool)}]}: attempts of demo students; the recording
//                          is the contest's passage read by flite
//
// Output (<output> = the program folder's server-seed/contest/):
//   files/<badge key>      75 x 75 badge of each contest (drawn twice the size)
//   files/<banner key>     550 x 146 banner of each contest (drawn twice the size)
//   files/raceVoice/<uid>/<uid>-<id>_seed.mp3   each shared attempt's recording
//   results.json           {"attempts": [...]} the rows of the server's contest seed
//                          (ContestStore.h), each naming its recording by key; written last

#include "StudyContent.h" // TContentRun

bool BuildContestContent(const TContentRun& Run, QString* Error);

namespace ContestPictures
{
// A contest's badge and banner, as PNG.
QByteArray Badge(const QColor& Colour, int Index, int Side);
QByteArray Banner(const QColor& Colour, const QString& Title, int Width, int Height);
}
