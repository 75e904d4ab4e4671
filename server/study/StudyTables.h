#pragma once
// The study module's tables on the server's one SQLite file. They are created here, at
// every start where missing; later modules add columns (TServerDatabase::AddColumn) and
// rows, never a copy of their own. Every statement that touches them is bound. Times are
// local "yyyy-MM-dd HH:mm:ss" texts (they sort as they compare); windows are inclusive.
// Ids of the catalogue are below 2^31 (the client's package tree holds them as int);
// result ids are 64-bit.
//
// The catalogue, one table a level (written by the seed; read by every module that
// names a book, unit, lesson or word):
//   books(id, title, description, course_type, kind, course_code, package_key,
//         package_pic, version, version_no, order_id)
//       course_type "L" a text book, "W" a word book; kind "textbook" (My courses) or
//       "outside" (outside reading); package_key the file storage key of its package
//       ("package/<name>.7z"; word packages have "word" in the name, others never),
//       package_pic the key of its cover ("pics/book/<name>.png"); version the text the
//       client compares with its cached package's data.json.
//   units(id, book_id, title, description, course_code, order_id)
//   lessons(id, unit_id, book_id, title, description, course_code, order_id)
//       course_code: the lesson picture's entry name in the package.
//   sentences(id, lesson_id, part_id, order_id, content, translate, role_name)
//   words(id, unit_id, book_id, content, phonetic, translate, example, picture, order_id)
//
// Who may open a book (read by the home module, [T-hw] 1051 and every package key check):
//   user_books(uid, book_id, source, created)   PK(uid, book_id); source "seed", "goods"
//       a student's or a teacher's own books; request 35 adds a goods' books.
//   goods(id, name, description, picture, level, memo, order_id)
//   goods_books(goods_id, book_id)              the books a goods holds
//
// Teachers' materials ([T-stats] writes 1021, 1023; the study module reads them):
//   materials(id, teacher_uid, title, content, picture, origi_voice, is_net_mate,
//             created, status)                  status 1 published, 0 removed
//   material_classes(material_id, class_id)     the classes it is published to
//
// Homework ([T-hw] writes 1017, 1019 and 39, which moves end_time; the homework rule of
// StudyHomework.h reads them for 1145, 1155 and the home and teacher modules):
//   assignments(id, teacher_uid, assign_type, content, start_time, end_time, created,
//               status)                         assign_type "L" lessons, "W" word units;
//                                               status 1 given, 0 removed
//   assignment_classes(assignment_id, class_id)
//   assignment_details(id, assignment_id, book_id, unit_id, lesson_id, assign_type,
//                      order_id)                lesson_id 0: a whole word unit; assign_type
//                                               "L" a chosen lesson, "U" a lesson given
//                                               with its whole unit (or a word unit)
//
// Results (written by 41 and 75, shared by 1083; read by the home, contest, personal
// centre and teacher modules):
//   study_results(id, uid, achive_type, point_case_type, object_id, book_id, unit_id,
//                 lesson_id, score, accuracy, fluent, integrity, content, uuid, medal,
//                 point, e_moneys, created, digest, voice_key, shared_at)
//       one accepted 41. achive_type "L" a lesson (point case 5 whole text, 7 repeat; 2 a
//       sentence, whose object is the sentence), "S" a teacher's material (5, 7; no book),
//       "W" a word unit (3). book/unit/lesson are the object's place in the catalogue
//       (0 where none). content: the result JSON as sent (compact text). digest: what
//       makes a re-sent result the same one (unique per user). voice_key: the shared
//       recording (1083), empty when not shared.
//   word_scores(id, uid, words_id, unit_id, book_id, point_case_type, score, accuracy,
//               fluent, integrity, content, created, digest)
//       one accepted 75; unit and book are the word's.

class TServerDatabase;
class QString;

namespace StudyTables
{
// Creates the study tables and their indexes where missing. False with Error.
bool Create(TServerDatabase& Database, QString* Error);
}
