/* libveltrix for C and any language that can call C: repair of Russian text garbled by the wrong
 * Cyrillic code page.
 *
 * Handles are opaque and owned by the caller, who frees each with its _free function (NULL is
 * accepted there and does nothing). Every call returns a veltrix_status; on failure the message that
 * veltrix-cli gives for the same case is kept for the calling thread (veltrix_last_error). Nothing
 * else is kept between calls, so any number of threads may call at once, each with its own handles
 * (a handle may be read by several threads at once, but not changed meanwhile).
 *
 * Text out: the caller's buffer. A function that fills one takes (buf, cap, size): *size receives the
 * length of the whole value in bytes; when cap > *size the value is copied with a zero byte after it,
 * otherwise nothing is written and VELTRIX_ERR_BUFFER is returned. So a call with buf NULL and cap 0
 * asks for the size, and a second call with a buffer of *size + 1 bytes gets the value. A value that
 * holds bytes (a repair of 8-bit text) may contain zero bytes: use *size, not strlen.
 *
 * Input: an 8-bit text is bytes; a text given as characters is UTF-8. Code pages are named as iconv
 * names them ("windows-1251", "koi8-r", "ibm866", ...). */
#ifndef VELTRIX_H
#define VELTRIX_H

#include <stddef.h>

#include "veltrix/export.h"
#include "veltrix/version.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum veltrix_status {
  VELTRIX_OK = 0,
  VELTRIX_ERR_ARGUMENT = 1,    /* NULL where a handle or an output is needed, an unknown value */
  VELTRIX_ERR_OPTION = 2,      /* an option out of its range */
  VELTRIX_ERR_CHAIN = 3,       /* a chain that is no valid variant string */
  VELTRIX_ERR_UNSUPPORTED = 4, /* UTF-16 or UTF-32 input: neither 8-bit text nor UTF-8 */
  VELTRIX_ERR_NOT_UTF8 = 5,    /* text that is not valid UTF-8 where text is read */
  VELTRIX_ERR_WAY = 6,         /* the whole text cannot be read through the page of the repair */
  VELTRIX_ERR_NO_MEMORY = 7,
  VELTRIX_ERR_BUFFER = 8,      /* the caller's buffer is too small: *size says what is needed */
  VELTRIX_ERR_RANGE = 9,       /* an index past the end */
  VELTRIX_ERR_INTERNAL = 10
} veltrix_status;

typedef enum veltrix_verdict {
  VELTRIX_REPAIRED = 0,          /* the first candidate is the repair */
  VELTRIX_CORRECT = 1,           /* the text reads correctly as it stands */
  VELTRIX_NOTHING_TO_REPAIR = 2, /* nothing in it looks like garbled Cyrillic (also an empty input) */
  VELTRIX_HOPELESS = 3           /* it looks damaged, and no repair was found */
} veltrix_verdict;

typedef enum veltrix_input {
  VELTRIX_INPUT_AUTO = 0,  /* valid UTF-8 holding a character above ASCII is text, else bytes */
  VELTRIX_INPUT_BYTES = 1, /* always bytes of an 8-bit page */
  VELTRIX_INPUT_TEXT = 2   /* always text: the input must be valid UTF-8 */
} veltrix_input;

typedef struct veltrix_options veltrix_options;
typedef struct veltrix_result veltrix_result;

/* The scores of one candidate. */
typedef struct veltrix_scores {
  double score;        /* the dictionary score of the chain over the probe words */
  int has_smart;       /* nonzero: the accurate detection's scores follow */
  double known_share;  /* share of Cyrillic letters standing in known word forms, 0..1 */
  double ngram;        /* letter-pair log-probability per pair */
  int letters_guessed; /* letters given back where the way in lost a byte */
  int letters_unknown; /* ... and those it could not tell (U+FFFD) */
} veltrix_scores;

VELTRIX_API const char* veltrix_version(void); /* "1.5.0" */
/* "repaired", "correct", "nothing-to-repair", "hopeless"; NULL for no verdict. */
VELTRIX_API const char* veltrix_verdict_name(veltrix_verdict verdict);
/* A short English description of a status ("the buffer is too small"). */
VELTRIX_API const char* veltrix_status_text(veltrix_status status);
/* The message of the last call on this thread that failed ("" when none did). */
VELTRIX_API veltrix_status veltrix_last_error(char* buf, size_t cap, size_t* size);

/* Options: those of a new installation of veltrix-cli until set (precision 7, total show 20, the
 * accurate detection, no transliteration switches, input AUTO, no schemes). */
VELTRIX_API veltrix_status veltrix_options_new(veltrix_options** out);
VELTRIX_API void veltrix_options_free(veltrix_options* options);
VELTRIX_API veltrix_status veltrix_options_set_precision(veltrix_options* options, int precision); /* 0..9 */
VELTRIX_API veltrix_status veltrix_options_set_total_show(veltrix_options* options, int total);    /* 1..999 */
/* Nonzero: the accurate detection; zero: the faithful dictionary search alone. */
VELTRIX_API veltrix_status veltrix_options_set_smart(veltrix_options* options, int smart);
/* The switches "No Sj" and "W as Ve" of Latin-to-Cyrillic transliteration. */
VELTRIX_API veltrix_status veltrix_options_set_transliteration(veltrix_options* options, int no_sj, int w_as_ve);
VELTRIX_API veltrix_status veltrix_options_set_input(veltrix_options* options, veltrix_input input);
/* A scheme tried before the search, after those added before it: a name and a variant string. */
VELTRIX_API veltrix_status veltrix_options_add_scheme(veltrix_options* options, const char* name, const char* variant);

/* A detection or a repair of `size` bytes at `data` (NULL with size 0 is an empty input). `options`
 * NULL takes the defaults. On success *out is a new result, to be freed with veltrix_result_free;
 * on failure *out is NULL. */
VELTRIX_API veltrix_status veltrix_detect(const veltrix_options* options, const char* data, size_t size,
                                          veltrix_result** out);
/* As `veltrix-cli recode --auto`: the output is the repaired text, or the input unchanged under any
 * verdict but VELTRIX_REPAIRED. */
VELTRIX_API veltrix_status veltrix_repair(const veltrix_options* options, const char* data, size_t size,
                                          veltrix_result** out);
VELTRIX_API void veltrix_result_free(veltrix_result* result);

VELTRIX_API veltrix_status veltrix_result_verdict(const veltrix_result* result, veltrix_verdict* verdict);
/* Nonzero when the input was taken as text (UTF-8): the output is then UTF-8. */
VELTRIX_API veltrix_status veltrix_result_is_text(const veltrix_result* result, int* is_text);
/* A repair's output (a detection has none: its size is 0). */
VELTRIX_API veltrix_status veltrix_result_output(const veltrix_result* result, char* buf, size_t cap, size_t* size);
/* The candidates: a detection's list, best first; a repair's chain applied (one, or none). */
VELTRIX_API veltrix_status veltrix_result_count(const veltrix_result* result, size_t* count);
VELTRIX_API veltrix_status veltrix_result_variant(const veltrix_result* result, size_t index, char* buf, size_t cap,
                                                  size_t* size);
/* The page a text's characters were read through ("" for bytes). */
VELTRIX_API veltrix_status veltrix_result_way(const veltrix_result* result, size_t index, char* buf, size_t cap,
                                              size_t* size);
/* The recoded sample, UTF-8 (a repair's candidate has none). */
VELTRIX_API veltrix_status veltrix_result_sample(const veltrix_result* result, size_t index, char* buf, size_t cap,
                                                 size_t* size);
VELTRIX_API veltrix_status veltrix_result_chain_length(const veltrix_result* result, size_t index, size_t* length);
/* The name of filter `k` of the candidate's chain ("Koi->Win"). */
VELTRIX_API veltrix_status veltrix_result_chain_name(const veltrix_result* result, size_t index, size_t k, char* buf,
                                                     size_t cap, size_t* size);
VELTRIX_API veltrix_status veltrix_result_scores(const veltrix_result* result, size_t index, veltrix_scores* scores);

/* Bytes along a chain (filter codes separated by blanks: "kw wl"), as `veltrix-cli recode -c`, into
 * the caller's buffer. A call that only asks for the size recodes too (a byte-table chain keeps the
 * length, so a buffer of size + 1 bytes is enough for one; "qw" shortens the text, "lw" and "wl" may
 * lengthen it). */
VELTRIX_API veltrix_status veltrix_recode_bytes(const char* data, size_t size, const char* variant, int no_sj,
                                                int w_as_ve, char* buf, size_t cap, size_t* out_size);
/* A UTF-8 text along a chain, its characters read through `way` (NULL or "": windows-1251), as
 * `veltrix-cli recode -c VARIANT --through WAY`; the result is UTF-8. */
VELTRIX_API veltrix_status veltrix_recode_text(const char* data, size_t size, const char* variant, const char* way,
                                               int no_sj, int w_as_ve, char* buf, size_t cap, size_t* out_size);

#ifdef __cplusplus
}
#endif

#endif
