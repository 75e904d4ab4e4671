/* libaiengine: the local-library face of the speech scorer, with a new / start /
 * feed / stop / cancel / delete life cycle and one result callback per session.
 *
 * Contract (as libskegn's, see skegn.h, with these differences)
 * - aiengine_new(config): members of the configuration it does not know (keys,
 *   provision, resources, "vad", "prof") are ignored; "modelDir" as in skegn.h.
 * - aiengine_start(engine, request, id, callback, usrdata): "request"."coreType" is
 *   one of "en.word.score", "en.sent.score", "en.pred.exam", "en.sent.rec"; an empty
 *   or unknown core type is refused (non-zero return and an error message).
 *   "request"."refText" is a text, or an object whose "lm" member is the text
 *   (its "qid" is ignored). For "en.sent.rec" the text holds the options joined by
 *   "|". The request's "vad" object is ignored: the library never sends a
 *   voice-activity message, so a learner is never cut off mid-utterance.
 * - Messages have type AIENGINE_MESSAGE_TYPE_JSON. The only message of a session
 *   is its final one: a result {"result": {...}} already in the common result
 *   shapes (nothing renames it), or an error {"errId": n, "error": text}. Neither
 *   holds "vad_status" or "sound_intensity".
 *
 * Results, scores 0-100:
 *   en.word.score {"result": {"accuracy","overall","integrity","fluency",
 *                             "details": [{"char","score","phone": [{"char","score"}]}]}}
 *   en.sent.score {"result": {"accuracy","overall","integrity","fluency": {"overall"},
 *                             "details": [{"char","score"}]}}
 *   en.pred.exam  {"result": {"pron","overall","integrity","fluency",
 *                             "details": [{"text","score","words": [{"phonetic","char","score"}]}]}}
 *   en.sent.rec   {"result": {"conf","rec"}}
 */
#ifndef AIENGINE_H
#define AIENGINE_H

#ifdef __cplusplus
extern "C" {
#endif

#define AIENGINE_EXPORT __attribute__((visibility("default")))

#define AIENGINE_ID_SIZE 64
#define AIENGINE_MESSAGE_TYPE_JSON 1

#define AIENGINE_ERR_REQUEST 70001   /* request not JSON, no or unknown core type */
#define AIENGINE_ERR_TEXT 70002      /* reference text with no words to score, or more than
                                        20,000 characters, a word of more than 64 letters, a
                                        choice of more than 26 options */
#define AIENGINE_ERR_AUDIO 70003     /* audio not a 16 kHz mono 16-bit PCM WAV stream */
#define AIENGINE_ERR_NO_AUDIO 70004  /* stop with no audio */
#define AIENGINE_ERR_STATE 70005     /* feed or stop without a started session */

typedef struct aiengine aiengine;
typedef int (*aiengine_callback)(const void* usrdata, const char* id, int type, const void* message, int size);

AIENGINE_EXPORT aiengine* aiengine_new(const char* config);
AIENGINE_EXPORT int aiengine_start(aiengine* engine, const char* request, char* id, aiengine_callback callback,
                                   const void* usrdata);
AIENGINE_EXPORT int aiengine_feed(aiengine* engine, const void* data, int size);
AIENGINE_EXPORT int aiengine_stop(aiengine* engine);
AIENGINE_EXPORT int aiengine_cancel(aiengine* engine);
AIENGINE_EXPORT int aiengine_delete(aiengine* engine);

#ifdef __cplusplus
}
#endif

#endif
