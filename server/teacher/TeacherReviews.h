#pragma once
// A teacher's comments on a homework, by text or voice, to the whole class it was given
// to or to one student of it:
//   2279 QueryReviews ("list": the comments of an own assignment for one class; "created"
//        is the server's time),
//   279  SaveReview (assignCommId 0: a new comment; an id: a part revoked, the comment
//        removed once neither part is left),
// and who may upload or fetch a voice comment ("review/<teacher>/..."): its teacher and
// the students it is addressed to.
//
// assignment_comments(id, assignment_id, teacher_uid, to_object, object_id, description,
//                     voice, voice_len, created)
//     to_object 2: object_id is a class the assignment was given to; 1: a student of one.
//     description keeps line breaks as the four characters \r\n, as the client sends them.

class TRequestRouter;
class TServerContext;

// Registers 2279 and 279, the "review/" key rules and the seed's comments (the teacher
// module's server registration calls it).
void RegisterTeacherReviewRequests(TRequestRouter& Router, TServerContext& Context);
