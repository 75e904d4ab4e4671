/* libskegn: a pronunciation scorer with a create / start / feed / stop / cancel /
 * delete life cycle and one result callback per session.
 *
 * Contract
 * - skegn_new(config): config is a JSON object text. Members the library does not
 *   know are ignored. "modelDir" (optional) names the speech model folder; without
 *   it the folder comes from [Skegn] ModelDir of config/Settings.ini beside the
 *   library, else the Debian path /usr/share/pocketsphinx/model/en-us. A missing or
 *   unreadable model makes skegn_new return NULL (the reason goes to stderr).
 * - skegn_start(engine, request, id, callback, usrdata): request is a JSON object
 *   text with "request": {"coreType", "refText", ...} and optionally "audio"
 *   ({"audioType": "wav", "sampleRate": 16000, "channel": 1, "sampleBytes": 2}).
 *   A request id (NUL-terminated, shorter than SKEGN_ID_SIZE) is written to `id`
 *   (a buffer of at least SKEGN_ID_SIZE bytes) and passed back in every callback of
 *   the session. Returns 0 when the session started. A refused request returns
 *   non-zero and its error message is delivered through the callback before
 *   skegn_start returns.
 *   One session at a time: starting while the previous session is still being
 *   scored cancels that session (no callback for it), so a slow score never makes
 *   the next start fail.
 * - skegn_feed(engine, data, size): the recording as a WAV byte stream from byte 0,
 *   header included; the header's size fields may be unpatched (0). Chunks may have
 *   any size, even one byte. Audio must be 16 kHz mono 16-bit PCM; other audio is
 *   refused (non-zero return) and the session ends with an error message at stop.
 * - skegn_stop(engine): ends the audio. The final message follows through the
 *   callback, on the library's own thread. A session with no audio (or refused
 *   audio) is answered at once, during skegn_stop, with an error message.
 * - skegn_cancel(engine): ends the session without a result. No callback for it
 *   arrives after skegn_cancel returns.
 * - skegn_delete(engine): cancels, stops the library's thread and frees the engine.
 *   No callback arrives after it returns.
 *
 * Callback: callback(usrdata, id, type, message, size). type is
 * SKEGN_MESSAGE_TYPE_JSON; message is `size` bytes of UTF-8 JSON text followed by a
 * NUL. It is valid during the callback (the library keeps it until the next
 * skegn_start or skegn_delete on that engine, for callers that keep the pointer).
 * Every session ends with exactly one message, marked final by the member "eof": 1.
 * A result holds "result"; an error holds "errId" (a SKEGN_ERR_ code) and "error"
 * (text) and no "result". The callback must not call skegn_delete.
 *
 * Results, scores 0-100:
 *   word.eval  {"result": {"overall", "words": [{"word", "phonemes": [{"phoneme", "pronunciation"}]}]}}
 *   sent.eval  {"result": {"overall", "pronunciation", "integrity", "fluency",
 *                          "words": [{"word", "scores": {"overall"}}]}}
 *   para.eval  {"result": {"overall", "pronunciation", "integrity", "fluency",
 *                          "sentences": [{"sentence", "overall", "details": [{"word", "overall"}]}]}}
 *   choice.rec {"result": {"confidence", "recognition"}}    refText = options joined by "|"
 *   open.eval  {"result": {"overall"}}   refText = accepted answers joined by "|";
 *              with "qType" 6, "keywords" = keyword alternatives joined by "|" ("6" = none)
 */
#ifndef SKEGN_H
#define SKEGN_H

#ifdef __cplusplus
extern "C" {
#endif

#define SKEGN_EXPORT __attribute__((visibility("default")))

#define SKEGN_ID_SIZE 64
#define SKEGN_MESSAGE_TYPE_JSON 1

#define SKEGN_ERR_REQUEST 60001   /* request not JSON, no or unknown core type */
#define SKEGN_ERR_TEXT 60002      /* reference text with no words to score, or more than 20,000
                                     characters, a word of more than 64 letters, a choice of
                                     more than 26 options */
#define SKEGN_ERR_AUDIO 60003     /* audio not a 16 kHz mono 16-bit PCM WAV stream */
#define SKEGN_ERR_NO_AUDIO 60004  /* stop with no audio */
#define SKEGN_ERR_STATE 60005     /* feed or stop without a started session */

typedef struct skegn skegn;
typedef int (*skegn_callback)(const void* usrdata, const char* id, int type, const void* message, int size);

SKEGN_EXPORT skegn* skegn_new(const char* config);
SKEGN_EXPORT int skegn_start(skegn* engine, const char* request, char* id, skegn_callback callback,
                             const void* usrdata);
SKEGN_EXPORT int skegn_feed(skegn* engine, const void* data, int size);
SKEGN_EXPORT int skegn_stop(skegn* engine);
SKEGN_EXPORT int skegn_cancel(skegn* engine);
SKEGN_EXPORT int skegn_delete(skegn* engine);

#ifdef __cplusplus
}
#endif

#endif
