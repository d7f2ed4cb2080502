/* The C interface called from C: ownership of handles, caller-owned buffers and the size query,
 * errors with their messages, a NULL and an empty input, and repairs checked against glibc's iconv. */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "veltrix/veltrix.h"

/* Runs the C interface through six test functions that count their results in these two file-wide
   counters, from which main makes the exit code. A failed CHECK prints and goes on, so code that
   would use a missing buffer has to return by itself. Expected bytes come from kRussian, passed
   through iconv by Convert. The library keeps the last error between calls and a success clears
   it, so LastErrorHas must directly follow the call it asks about. */
static int passed, failed;

/* The condition often contains the library call itself, so the macro evaluates it exactly once.
   Where a check reads a result after &&, the call on the left has already filled it. The do/while
   wrapper makes the macro a single statement, usable in an if without braces. */
#define CHECK(cond)                                                      \
  do {                                                                   \
    if (cond) {                                                          \
      ++passed;                                                          \
    } else {                                                             \
      ++failed;                                                          \
      fprintf(stderr, "%s:%d: FAILED: %s\n", __FILE__, __LINE__, #cond); \
    }                                                                    \
  } while (0)

/* Every character here exists in both KOI8-R and Windows-1251; one that either page lacked would
   make Convert return NULL and stop the repair tests. */
static const char kRussian[] =
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний "
    "даст мощный толчок подъёму сельского хозяйства.\n";

/* `in` converted by iconv into a new buffer (freed by the caller); NULL when it cannot be. */
static char* Convert(const char* to, const char* from, const char* in, size_t n, size_t* out_n) {
  /* iconv_open takes the target first, and Convert keeps that order in its own parameters. */
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return NULL;
  /* Four bytes for each input byte covers the conversions made here, and the 16 keeps the request
     above zero for empty input: 10 bytes get 56. */
  size_t room = n * 4 + 16;
  char* out = malloc(room);
  char* src = (char*)in;
  char* dst = out;
  size_t left = n;
  /* iconv moves dst forward as it writes, so dst - out is the length. On failure *out_n is left as
     it was. */
  if (iconv(cd, &src, &left, &dst, &room) == (size_t)-1) {
    free(out);
    out = NULL;
  } else {
    *out_n = (size_t)(dst - out);
  }
  iconv_close(cd);
  return out;
}

/* The value of a size-queried getter, in a new buffer; NULL when a call fails. */
static char* Output(const veltrix_result* r, size_t* n) {
  /* The query normally answers VELTRIX_ERR_BUFFER, as even an empty value needs room for its zero.
     Callers set *n to 0 first, since it is read here even if the call never wrote it. */
  if (veltrix_result_output(r, NULL, 0, n) != VELTRIX_ERR_BUFFER && *n != 0) return NULL;
  /* The reported size leaves out the closing zero, hence the extra byte. */
  char* buf = malloc(*n + 1);
  if (veltrix_result_output(r, buf, *n + 1, n) != VELTRIX_OK) {
    free(buf);
    return NULL;
  }
  return buf;
}

/* A message that can't be read into 512 bytes counts as no match, and strstr then never sees the
   unfilled buffer. */
static int LastErrorHas(const char* part) {
  char message[512];
  size_t n = 0;
  return veltrix_last_error(message, sizeof message, &n) == VELTRIX_OK && strstr(message, part) != NULL;
}

static void TestVersionAndNames(void) {
  CHECK(strcmp(veltrix_version(), VELTRIX_VERSION_STRING) == 0);
  CHECK(strcmp(veltrix_verdict_name(VELTRIX_REPAIRED), "repaired") == 0);
  CHECK(strcmp(veltrix_verdict_name(VELTRIX_NOTHING_TO_REPAIR), "nothing-to-repair") == 0);
  /* An unknown verdict gives NULL, so a caller must test the name before printing or comparing it. */
  CHECK(veltrix_verdict_name((veltrix_verdict)42) == NULL);
  CHECK(strcmp(veltrix_status_text(VELTRIX_ERR_BUFFER), "the buffer is too small") == 0);
}

/* Two kinds of refusal are told apart: VELTRIX_ERR_OPTION for a number out of range,
   VELTRIX_ERR_ARGUMENT for a NULL or an unknown enum value. */
static void TestOptions(void) {
  veltrix_options* o = NULL;
  CHECK(veltrix_options_new(NULL) == VELTRIX_ERR_ARGUMENT);
  CHECK(veltrix_options_new(&o) == VELTRIX_OK && o != NULL);
  CHECK(veltrix_options_set_precision(o, 9) == VELTRIX_OK);
  CHECK(veltrix_options_set_precision(o, 10) == VELTRIX_ERR_OPTION);
  CHECK(LastErrorHas("--precision takes a whole number from 0 to 9, not \"10\""));
  /* The C interface starts at 1, though ListCandidate itself accepts 0 and then lists nothing. */
  CHECK(veltrix_options_set_total_show(o, 0) == VELTRIX_ERR_OPTION);
  CHECK(veltrix_options_set_total_show(o, 5) == VELTRIX_OK);
  CHECK(veltrix_options_set_input(o, (veltrix_input)7) == VELTRIX_ERR_ARGUMENT);
  CHECK(veltrix_options_add_scheme(o, NULL, "kw") == VELTRIX_ERR_ARGUMENT);
  CHECK(veltrix_options_add_scheme(o, "Mine", "kw") == VELTRIX_OK);
  CHECK(veltrix_options_set_precision(NULL, 5) == VELTRIX_ERR_ARGUMENT);
  veltrix_options_free(o);
  veltrix_options_free(NULL); /* does nothing */
  veltrix_result_free(NULL);
}

static void TestNullAndEmpty(void) {
  /* The variable's own address serves as a value that is surely not NULL, so the check below
     proves that the call wrote to r. It is never followed. */
  veltrix_result* r = (veltrix_result*)&r; /* set to NULL on failure */
  /* NULL is refused here because the length is 5; with length 0 it counts as empty input, as the
     loop below shows. */
  CHECK(veltrix_repair(NULL, NULL, 5, &r) == VELTRIX_ERR_ARGUMENT);
  CHECK(r == NULL);
  CHECK(LastErrorHas("NULL"));
  CHECK(veltrix_repair(NULL, "text", 4, NULL) == VELTRIX_ERR_ARGUMENT);

  const char* inputs[2] = {NULL, ""};
  for (int i = 0; i < 2; ++i) {
    veltrix_result* e = NULL;
    CHECK(veltrix_repair(NULL, inputs[i], 0, &e) == VELTRIX_OK);
    /* The results start with wrong values (this verdict, 99, 'x'), so a getter that reports
       success without writing fails the check. */
    veltrix_verdict v = VELTRIX_REPAIRED;
    CHECK(veltrix_result_verdict(e, &v) == VELTRIX_OK && v == VELTRIX_NOTHING_TO_REPAIR);
    size_t n = 99, count = 99;
    char one[1] = {'x'};
    /* One byte is just enough for an empty value: the closing zero replaces the 'x'. */
    CHECK(veltrix_result_output(e, one, sizeof one, &n) == VELTRIX_OK && n == 0 && one[0] == '\0');
    CHECK(veltrix_result_count(e, &count) == VELTRIX_OK && count == 0);
    CHECK(veltrix_result_variant(e, 0, one, sizeof one, &n) == VELTRIX_ERR_RANGE);
    /* The handle must be freed before veltrix_detect stores a new one in the same variable. */
    veltrix_result_free(e);
    CHECK(veltrix_detect(NULL, inputs[i], 0, &e) == VELTRIX_OK);
    CHECK(veltrix_result_count(e, &count) == VELTRIX_OK && count == 0);
    veltrix_result_free(e);
  }
  /* Getters refuse NULL handles and places. */
  veltrix_verdict v;
  size_t n;
  CHECK(veltrix_result_verdict(NULL, &v) == VELTRIX_ERR_ARGUMENT);
  CHECK(veltrix_result_output(NULL, NULL, 0, &n) == VELTRIX_ERR_ARGUMENT);
}

/* KOI8-R bytes read as Windows-1251: repaired along "kw" into the Windows-1251 bytes of the text. */
static void TestRepairBytes(void) {
  size_t koi_n = 0, win_n = 0;
  char* koi = Convert("KOI8-R", "UTF-8", kRussian, strlen(kRussian), &koi_n);
  char* win = Convert("CP1251", "UTF-8", kRussian, strlen(kRussian), &win_n);
  CHECK(koi && win);
  /* CHECK doesn't stop the test, and the memcmp below would read through a NULL win. */
  if (!koi || !win) return;
  veltrix_result* r = NULL;
  CHECK(veltrix_repair(NULL, koi, koi_n, &r) == VELTRIX_OK);
  veltrix_verdict v;
  int text = 1;
  CHECK(veltrix_result_verdict(r, &v) == VELTRIX_OK && v == VELTRIX_REPAIRED);
  CHECK(veltrix_result_is_text(r, &text) == VELTRIX_OK && text == 0);

  /* The size query, a buffer one byte short (no room for the zero), then the value. */
  size_t n = 0;
  /* The needed size is reported even though the call fails; both pages use one byte a character,
     so it equals win_n. */
  CHECK(veltrix_result_output(r, NULL, 0, &n) == VELTRIX_ERR_BUFFER && n == win_n);
  char* buf = malloc(n + 1);
  memset(buf, '#', n + 1);
  /* A buffer of n bytes lacks room for the zero. The refused call must leave the '#' in place and
     set n to the full size again, as the next call reckons its room from it. */
  CHECK(veltrix_result_output(r, buf, n, &n) == VELTRIX_ERR_BUFFER && buf[0] == '#');
  CHECK(veltrix_result_output(r, buf, n + 1, &n) == VELTRIX_OK && buf[n] == '\0');
  CHECK(n == win_n && memcmp(buf, win, n) == 0);
  free(buf);
  /* A NULL buffer is a size query only when its room is 0. */
  CHECK(veltrix_result_output(r, NULL, 10, &n) == VELTRIX_ERR_ARGUMENT);
  CHECK(veltrix_result_output(r, NULL, 0, NULL) == VELTRIX_ERR_ARGUMENT);

  char variant[32], name[64];
  size_t count = 0, length = 0;
  CHECK(veltrix_result_count(r, &count) == VELTRIX_OK && count == 1);
  /* The variant comes without the trailing blank that the search's own lines carry ("kw "). */
  CHECK(veltrix_result_variant(r, 0, variant, sizeof variant, &n) == VELTRIX_OK && strcmp(variant, "kw") == 0);
  CHECK(veltrix_result_chain_length(r, 0, &length) == VELTRIX_OK && length == 1);
  CHECK(veltrix_result_chain_name(r, 0, 0, name, sizeof name, &n) == VELTRIX_OK && strcmp(name, "Koi->Win") == 0);
  /* The chain has one step, so 0 is its only position and 1 is already out of range. */
  CHECK(veltrix_result_chain_name(r, 0, 1, name, sizeof name, &n) == VELTRIX_ERR_RANGE);
  /* Input taken as bytes went through no page, so the way is empty; TestRepairText gets
     "windows-1252" here. */
  CHECK(veltrix_result_way(r, 0, name, sizeof name, &n) == VELTRIX_OK && n == 0);
  veltrix_result_free(r);

  /* The detection lists "kw" first, with its scores and its sample in UTF-8. */
  veltrix_options* o = NULL;
  veltrix_options_new(&o);
  veltrix_options_set_total_show(o, 3);
  CHECK(veltrix_detect(o, koi, koi_n, &r) == VELTRIX_OK);
  CHECK(veltrix_result_count(r, &count) == VELTRIX_OK && count >= 1 && count <= 3);
  CHECK(veltrix_result_variant(r, 0, variant, sizeof variant, &n) == VELTRIX_OK && strcmp(variant, "kw") == 0);
  veltrix_scores scores;
  CHECK(veltrix_result_scores(r, 0, &scores) == VELTRIX_OK && scores.has_smart && scores.known_share > 0.9);
  /* Indexes run from 0 to count - 1, so count itself is the first one refused. */
  CHECK(veltrix_result_scores(r, count, &scores) == VELTRIX_ERR_RANGE);
  char sample[1024];
  /* Only the start is compared, as the sample runs on. The length is in bytes: ten Cyrillic
     letters of two bytes and two spaces make 22. */
  CHECK(veltrix_result_sample(r, 0, sample, sizeof sample, &n) == VELTRIX_OK &&
        strncmp(sample, "Съешь же ещё", strlen("Съешь же ещё")) == 0);
  veltrix_result_free(r);
  veltrix_options_free(o);
  free(koi);
  free(win);
}

/* A UTF-8 text garbled through Windows-1252 comes back as the text, in UTF-8. */
static void TestRepairText(void) {
  size_t win_n = 0, moj_n = 0;
  char* win = Convert("CP1251", "UTF-8", kRussian, strlen(kRussian), &win_n);
  /* The Windows-1251 bytes are misread as Windows-1252 and then written as UTF-8: the first letter
     is 0xD1, reads as U+00D1 and becomes C3 91. The text must avoid bytes that CP1252 leaves
     undefined, or Convert fails. */
  char* moj = win ? Convert("UTF-8", "CP1252", win, win_n, &moj_n) : NULL;
  CHECK(moj != NULL);
  if (!moj) return;
  veltrix_result* r = NULL;
  CHECK(veltrix_repair(NULL, moj, moj_n, &r) == VELTRIX_OK);
  int text = 0;
  size_t n = 0;
  CHECK(veltrix_result_is_text(r, &text) == VELTRIX_OK && text == 1);
  char* out = Output(r, &n);
  /* The expected value is kRussian itself, since repaired text comes back in UTF-8 and not as page
     bytes. */
  CHECK(out && n == strlen(kRussian) && memcmp(out, kRussian, n) == 0);
  char way[32];
  CHECK(veltrix_result_way(r, 0, way, sizeof way, &n) == VELTRIX_OK && strcmp(way, "windows-1252") == 0);
  free(out);
  veltrix_result_free(r);

  /* Taken as bytes, the same input is no text. */
  veltrix_options* o = NULL;
  veltrix_options_new(&o);
  veltrix_options_set_input(o, VELTRIX_INPUT_BYTES);
  CHECK(veltrix_repair(o, moj, moj_n, &r) == VELTRIX_OK);
  CHECK(veltrix_result_is_text(r, &text) == VELTRIX_OK && text == 0);
  veltrix_result_free(r);
  veltrix_options_free(o);
  free(win);
  free(moj);
}

static void TestErrors(void) {
  /* UTF-16 is refused with the command line's message. */
  static const char utf16[] = "\xFF\xFE" "H\0e\0l\0l\0o\0 \0w\0o\0r\0l\0d\0";
  veltrix_result* r = NULL;
  /* sizeof less one drops just the literal's closing zero and passes 24 bytes; strlen would stop
     at the zero after the H. */
  CHECK(veltrix_repair(NULL, utf16, sizeof utf16 - 1, &r) == VELTRIX_ERR_UNSUPPORTED && r == NULL);
  CHECK(LastErrorHas("the text is UTF-16, which is neither 8-bit text nor UTF-8"));

  /* Text that must be UTF-8 and is not. */
  veltrix_options* o = NULL;
  veltrix_options_new(&o);
  veltrix_options_set_input(o, VELTRIX_INPUT_TEXT);
  /* None of these three bytes can occur in UTF-8, and with text input demanded that is an error. */
  CHECK(veltrix_repair(o, "\xC0\xC1\xFF", 3, &r) == VELTRIX_ERR_NOT_UTF8);
  veltrix_options_free(o);

  /* Recoding along a chain: the bytes iconv gives, into the caller's buffer; bad chains refused. */
  size_t koi_n = 0, win_n = 0, n = 0;
  char* koi = Convert("KOI8-R", "UTF-8", kRussian, strlen(kRussian), &koi_n);
  char* win = Convert("CP1251", "UTF-8", kRussian, strlen(kRussian), &win_n);
  /* Recoding has no result handle; size query and value both come from the same call, made twice. */
  CHECK(veltrix_recode_bytes(koi, koi_n, "kw", 0, 0, NULL, 0, &n) == VELTRIX_ERR_BUFFER && n == win_n);
  char* buf = malloc(n + 1);
  CHECK(veltrix_recode_bytes(koi, koi_n, "kw", 0, 0, buf, n + 1, &n) == VELTRIX_OK && memcmp(buf, win, n) == 0);
  CHECK(veltrix_recode_bytes(koi, koi_n, "zz", 0, 0, buf, n + 1, &n) == VELTRIX_ERR_CHAIN);
  CHECK(LastErrorHas("\"zz\" is no filter code"));
  /* Both codes are known here, and it is their order that is refused: "wl" can only end a chain. */
  CHECK(veltrix_recode_bytes(koi, koi_n, "wl kw", 0, 0, buf, n + 1, &n) == VELTRIX_ERR_CHAIN);
  CHECK(LastErrorHas("nothing can follow \"wl\""));
  CHECK(veltrix_recode_bytes(koi, koi_n, NULL, 0, 0, buf, n + 1, &n) == VELTRIX_ERR_ARGUMENT);
  /* NULL input of length 0 is accepted, unlike the NULL chain above, and one byte of room holds
     the zero. */
  CHECK(veltrix_recode_bytes(NULL, 0, "kw", 0, 0, buf, 1, &n) == VELTRIX_OK && n == 0);
  CHECK(veltrix_recode_text("abc", 3, "kw", "no-such-page", 0, 0, buf, 4, &n) == VELTRIX_ERR_OPTION);
  CHECK(LastErrorHas("--through takes a page name"));
  /* A success clears the message. */
  CHECK(veltrix_recode_bytes("a", 1, "kw", 0, 0, buf, 2, &n) == VELTRIX_OK);
  /* One byte of room is enough only because the message is now empty. */
  CHECK(veltrix_last_error(buf, 1, &n) == VELTRIX_OK && n == 0);
  free(buf);
  free(koi);
  free(win);
}

int main(void) {
  TestVersionAndNames();
  TestOptions();
  TestNullAndEmpty();
  TestRepairBytes();
  TestRepairText();
  TestErrors();
  printf("%d passed, %d failed\n", passed, failed);
  /* Any failed check makes the exit code 1, so a test runner sees it without reading the output. */
  return failed == 0 ? 0 : 1;
}
