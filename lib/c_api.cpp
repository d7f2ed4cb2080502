// The C interface over the C++ one: every exception is caught here and becomes a status, with its
// message kept for the calling thread.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "veltrix/veltrix.h"
#include "veltrix/veltrix.hpp"

// Wraps the C++ options so that C code handles them only by pointer; veltrix_options_new creates
// one and veltrix_options_free ends it.
struct veltrix_options {
  veltrix::Options value;
};

// Serves both veltrix_detect and veltrix_repair. A detection leaves output empty and fills the
// candidates; a repair fills output and adds one candidate only when its verdict is Repaired.
struct veltrix_result {
  veltrix_verdict verdict = VELTRIX_NOTHING_TO_REPAIR;
  bool text = false;
  std::string output;
  std::vector<veltrix::Candidate> candidates;
};

namespace {

// One message per thread, so a failure on one thread does not replace what another is about to
// read. Guarded clears it on success, but the plain getters do not, so it tells something only
// right after a failed call.
thread_local std::string t_lastError;

// Returns the status even when the message cannot be kept; the message is then emptied, so that an
// older failure's text is not taken for this one's.
veltrix_status Fail(veltrix_status status, std::string message) {
  try {
    t_lastError = std::move(message);
  } catch (...) {
    t_lastError.clear();
  }
  return status;
}

veltrix_status Argument(const char* what) { return Fail(VELTRIX_ERR_ARGUMENT, what); }

// There is no default case, so a compiler can warn when a new Errc is not mapped; until it is,
// such a code comes out as VELTRIX_ERR_INTERNAL.
veltrix_status StatusOf(veltrix::Errc code) {
  switch (code) {
    case veltrix::Errc::InvalidOption: return VELTRIX_ERR_OPTION;
    case veltrix::Errc::BadChain: return VELTRIX_ERR_CHAIN;
    case veltrix::Errc::Unsupported: return VELTRIX_ERR_UNSUPPORTED;
    case veltrix::Errc::NotUtf8: return VELTRIX_ERR_NOT_UTF8;
    case veltrix::Errc::WayLacks: return VELTRIX_ERR_WAY;
    case veltrix::Errc::OutOfMemory: return VELTRIX_ERR_NO_MEMORY;
  }
  return VELTRIX_ERR_INTERNAL;
}

// Runs `body`, turning what it throws into a status.
template <typename Body>
veltrix_status Guarded(Body&& body) {
  // The order of the handlers matters: veltrix::Error and std::bad_alloc both derive from
  // std::exception, so a std::exception handler placed first would turn them into
  // VELTRIX_ERR_INTERNAL. Nothing thrown by the body may pass on into a C caller.
  try {
    body();
    t_lastError.clear();
    return VELTRIX_OK;
  } catch (const veltrix::Error& e) {
    return Fail(StatusOf(e.code()), e.what());
  } catch (const std::bad_alloc&) {
    return Fail(VELTRIX_ERR_NO_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return Fail(VELTRIX_ERR_INTERNAL, e.what());
  } catch (...) {
    return Fail(VELTRIX_ERR_INTERNAL, "an unknown failure");
  }
}

// The size, without the closing zero, is written before the buffer is judged, so a caller can ask
// with cap 0, get VELTRIX_ERR_BUFFER, and come back with size + 1 bytes. For "kw wl" size is 5:
// cap 5 is refused, cap 6 fits, with the zero at buf[5].
veltrix_status CopyOut(std::string_view value, char* buf, size_t cap, size_t* size) {
  if (!size) return Argument("no place for the size (size is NULL)");
  *size = value.size();
  if (cap <= value.size() || !buf) {
    // A NULL buffer with cap 0 is the question for the size; with cap above 0 it is a mistake of
    // the caller and gets a status of its own.
    if (cap > 0 && !buf) return Argument("a buffer of cap > 0 bytes is NULL");
    return Fail(VELTRIX_ERR_BUFFER, "the buffer is too small");
  }
  // An empty view may hold a null pointer, which memcpy must not be given even for 0 bytes.
  if (!value.empty()) std::memcpy(buf, value.data(), value.size());
  buf[value.size()] = '\0';
  return VELTRIX_OK;
}

// The candidate at `index`, or nullptr after the status is set in `status`.
const veltrix::Candidate* CandidateAt(const veltrix_result* r, size_t index, veltrix_status& status) {
  if (!r) {
    status = Argument("the result is NULL");
    return nullptr;
  }
  // With 3 candidates the indexes 0 to 2 pass and 3 is refused; with none, even 0 is refused, as
  // after a repair that changed nothing.
  if (index >= r->candidates.size()) {
    status = Fail(VELTRIX_ERR_RANGE, "there is no candidate " + std::to_string(index) + " (the result has " +
                                         std::to_string(r->candidates.size()) + ")");
    return nullptr;
  }
  return &r->candidates[index];
}

// Mapped by name and not cast, so the C and C++ enumerations need not share their numbering.
veltrix_verdict VerdictOf(veltrix::Verdict v) {
  switch (v) {
    case veltrix::Verdict::Repaired: return VELTRIX_REPAIRED;
    case veltrix::Verdict::Correct: return VELTRIX_CORRECT;
    case veltrix::Verdict::NothingToRepair: return VELTRIX_NOTHING_TO_REPAIR;
    case veltrix::Verdict::Hopeless: return VELTRIX_HOPELESS;
  }
  return VELTRIX_HOPELESS;
}

// The common frame of detection and repair: it checks the pointers, picks the options and lets
// `run` fill a new result, which reaches the caller only if nothing was thrown.
template <typename Run>
veltrix_status RunOn(const veltrix_options* options, const char* data, size_t size, veltrix_result** out, Run&& run) {
  // Checked first because *out is set to NULL next; after any later failure the caller finds NULL
  // there, which veltrix_result_free accepts.
  if (!out) return Argument("no place for the result (out is NULL)");
  *out = nullptr;
  if (!data && size > 0) return Argument("the input is NULL but its size is not 0");
  const veltrix::Options defaults;
  // Both sides are const lvalues, so this refers to the caller's options without a copy; they must
  // not be changed or freed by another thread during the call.
  const veltrix::Options& o = options ? options->value : defaults;
  const std::string_view input = data ? std::string_view(data, size) : std::string_view();
  return Guarded([&] {
    // Held by a unique_ptr until `run` has returned, so a result half filled when something is
    // thrown is freed.
    auto result = std::make_unique<veltrix_result>();
    run(o, input, *result);
    *out = result.release();
  });
}

// The setters' common frame. The change runs inside Guarded, so a range error becomes a status; a
// setter that calls CheckRange does so before assigning, and a refused value leaves the old one in
// place.
template <typename Set>
veltrix_status SetOption(veltrix_options* options, Set&& set) {
  if (!options) return Argument("the options are NULL");
  return Guarded([&] { set(options->value); });
}

// Both ends are allowed: 9 passes for --precision, while 10 gives "--precision takes a whole
// number from 0 to 9, not "10"". CheckOptions in lib/api.cpp holds the same limits for C++
// callers, so the two must change together.
void CheckRange(const char* name, int value, int low, int high) {
  if (value < low || value > high)
    throw veltrix::Error(veltrix::Errc::InvalidOption, std::string(name) + " takes a whole number from " +
                                                           std::to_string(low) + " to " + std::to_string(high) +
                                                           ", not \"" + std::to_string(value) + "\"");
}

}  // namespace

extern "C" {

const char* veltrix_version(void) { return veltrix::Version(); }

// A value outside the enumeration gives NULL, unlike veltrix::VerdictName, which answers
// "hopeless". The names are literals and must not be freed.
const char* veltrix_verdict_name(veltrix_verdict verdict) {
  switch (verdict) {
    case VELTRIX_REPAIRED: return "repaired";
    case VELTRIX_CORRECT: return "correct";
    case VELTRIX_NOTHING_TO_REPAIR: return "nothing-to-repair";
    case VELTRIX_HOPELESS: return "hopeless";
  }
  return nullptr;
}

// A fixed text for the status alone, never NULL; the details of the latest failure come from
// veltrix_last_error.
const char* veltrix_status_text(veltrix_status status) {
  switch (status) {
    case VELTRIX_OK: return "success";
    case VELTRIX_ERR_ARGUMENT: return "an argument is NULL or has no meaning";
    case VELTRIX_ERR_OPTION: return "an option is out of its range";
    case VELTRIX_ERR_CHAIN: return "the chain is no valid variant string";
    case VELTRIX_ERR_UNSUPPORTED: return "the text is UTF-16 or UTF-32";
    case VELTRIX_ERR_NOT_UTF8: return "the text is not valid UTF-8";
    case VELTRIX_ERR_WAY: return "the whole text cannot be read through the page of the repair";
    case VELTRIX_ERR_NO_MEMORY: return "out of memory";
    case VELTRIX_ERR_BUFFER: return "the buffer is too small";
    case VELTRIX_ERR_RANGE: return "the index is past the end";
    case VELTRIX_ERR_INTERNAL: return "an internal failure";
  }
  return "an unknown status";
}

// Follows the size rules of CopyOut without calling it: CopyOut reports through Fail, which would
// replace the very message being read. A first call for the size thus leaves the message there for
// the second.
veltrix_status veltrix_last_error(char* buf, size_t cap, size_t* size) {
  // Copied before anything can replace it.
  const std::string message = t_lastError;
  if (!size) return VELTRIX_ERR_ARGUMENT;
  *size = message.size();
  if (cap <= message.size() || !buf) return cap > 0 && !buf ? VELTRIX_ERR_ARGUMENT : VELTRIX_ERR_BUFFER;
  std::memcpy(buf, message.data(), message.size());
  buf[message.size()] = '\0';
  return VELTRIX_OK;
}

veltrix_status veltrix_options_new(veltrix_options** out) {
  if (!out) return Argument("no place for the options (out is NULL)");
  *out = nullptr;
  // If the allocation throws, *out keeps the NULL set above.
  return Guarded([&] { *out = new veltrix_options; });
}

void veltrix_options_free(veltrix_options* options) { delete options; }

veltrix_status veltrix_options_set_precision(veltrix_options* options, int precision) {
  return SetOption(options, [&](veltrix::Options& o) {
    CheckRange("--precision", precision, 0, 9);
    o.precision = precision;
  });
}

veltrix_status veltrix_options_set_total_show(veltrix_options* options, int total) {
  return SetOption(options, [&](veltrix::Options& o) {
    CheckRange("--total-show", total, 1, 999);
    o.totalShow = total;
  });
}

veltrix_status veltrix_options_set_smart(veltrix_options* options, int smart) {
  // Any value but 0 switches it on.
  return SetOption(options, [&](veltrix::Options& o) { o.smart = smart != 0; });
}

// Sets both flags at once, so a caller who wants to change one must pass the other's present value
// too.
veltrix_status veltrix_options_set_transliteration(veltrix_options* options, int no_sj, int w_as_ve) {
  return SetOption(options, [&](veltrix::Options& o) {
    o.noSj = no_sj != 0;
    o.wAsVe = w_as_ve != 0;
  });
}

veltrix_status veltrix_options_set_input(veltrix_options* options, veltrix_input input) {
  // A C caller can pass any integer as the enumeration. Without this check the choice below would
  // quietly take an unknown value as Auto.
  if (input != VELTRIX_INPUT_AUTO && input != VELTRIX_INPUT_BYTES && input != VELTRIX_INPUT_TEXT)
    return Argument("the input is none of VELTRIX_INPUT_AUTO, VELTRIX_INPUT_BYTES and VELTRIX_INPUT_TEXT");
  return SetOption(options, [&](veltrix::Options& o) {
    o.input = input == VELTRIX_INPUT_BYTES  ? veltrix::Input::Bytes
              : input == VELTRIX_INPUT_TEXT ? veltrix::Input::Text
                                            : veltrix::Input::Auto;
  });
}

// The variant is not checked here. veltrix::Detect and veltrix::Repair check it on each run, so a
// bad chain shows up there as VELTRIX_ERR_CHAIN, with the scheme's name in the message.
veltrix_status veltrix_options_add_scheme(veltrix_options* options, const char* name, const char* variant) {
  if (!name || !variant) return Argument("the scheme's name or variant is NULL");
  return SetOption(options, [&](veltrix::Options& o) { o.schemes.push_back({name, variant}); });
}

veltrix_status veltrix_detect(const veltrix_options* options, const char* data, size_t size, veltrix_result** out) {
  return RunOn(options, data, size, out, [](const veltrix::Options& o, std::string_view input, veltrix_result& r) {
    veltrix::Detection d = veltrix::Detect(input, o);
    r.verdict = VerdictOf(d.verdict);
    r.text = d.text;
    r.candidates = std::move(d.candidates);
  });
}

veltrix_status veltrix_repair(const veltrix_options* options, const char* data, size_t size, veltrix_result** out) {
  return RunOn(options, data, size, out, [](const veltrix::Options& o, std::string_view input, veltrix_result& r) {
    veltrix::Result repaired = veltrix::Repair(input, o);
    r.verdict = VerdictOf(repaired.verdict);
    r.text = repaired.text;
    r.output = std::move(repaired.output);
    // For other verdicts output is the input unchanged, and the result has no candidates.
    if (repaired.verdict == veltrix::Verdict::Repaired) {
      // Only variant, chain and way are known from a repair; the sample and the scores keep their
      // defaults.
      veltrix::Candidate applied;
      applied.variant = std::move(repaired.variant);
      applied.chain = std::move(repaired.chain);
      applied.way = std::move(repaired.way);
      r.candidates.push_back(std::move(applied));
    }
  });
}

void veltrix_result_free(veltrix_result* result) { delete result; }

veltrix_status veltrix_result_verdict(const veltrix_result* result, veltrix_verdict* verdict) {
  if (!result || !verdict) return Argument("the result or the place for its verdict is NULL");
  *verdict = result->verdict;
  return VELTRIX_OK;
}

veltrix_status veltrix_result_is_text(const veltrix_result* result, int* is_text) {
  if (!result || !is_text) return Argument("the result or the place for the answer is NULL");
  *is_text = result->text ? 1 : 0;
  return VELTRIX_OK;
}

veltrix_status veltrix_result_output(const veltrix_result* result, char* buf, size_t cap, size_t* size) {
  if (!result) return Argument("the result is NULL");
  return CopyOut(result->output, buf, cap, size);
}

veltrix_status veltrix_result_count(const veltrix_result* result, size_t* count) {
  if (!result || !count) return Argument("the result or the place for the count is NULL");
  *count = result->candidates.size();
  return VELTRIX_OK;
}

veltrix_status veltrix_result_variant(const veltrix_result* result, size_t index, char* buf, size_t cap,
                                      size_t* size) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  return c ? CopyOut(c->variant, buf, cap, size) : status;
}

// An empty way is a success with size 0: the candidate is not read through a page.
veltrix_status veltrix_result_way(const veltrix_result* result, size_t index, char* buf, size_t cap, size_t* size) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  return c ? CopyOut(c->way, buf, cap, size) : status;
}

// Filled by a detection only; after a repair the whole text is in veltrix_result_output.
veltrix_status veltrix_result_sample(const veltrix_result* result, size_t index, char* buf, size_t cap,
                                     size_t* size) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  return c ? CopyOut(c->sample, buf, cap, size) : status;
}

// Gives the bound for k in veltrix_result_chain_name, whose valid values run from 0 to length - 1.
veltrix_status veltrix_result_chain_length(const veltrix_result* result, size_t index, size_t* length) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  if (!c) return status;
  if (!length) return Argument("the place for the length is NULL");
  *length = c->chain.size();
  return VELTRIX_OK;
}

// A bad candidate index and a bad k both give VELTRIX_ERR_RANGE; the message tells which one it
// was.
veltrix_status veltrix_result_chain_name(const veltrix_result* result, size_t index, size_t k, char* buf, size_t cap,
                                         size_t* size) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  if (!c) return status;
  if (k >= c->chain.size())
    return Fail(VELTRIX_ERR_RANGE, "the chain has no filter " + std::to_string(k) + " (it has " +
                                       std::to_string(c->chain.size()) + ")");
  return CopyOut(c->chain[k], buf, cap, size);
}

veltrix_status veltrix_result_scores(const veltrix_result* result, size_t index, veltrix_scores* scores) {
  veltrix_status status = VELTRIX_OK;
  const veltrix::Candidate* c = CandidateAt(result, index, status);
  if (!c) return status;
  if (!scores) return Argument("the place for the scores is NULL");
  scores->score = c->score;
  // Tells whether the accurate figures exist for this candidate; known_share and ngram are to be
  // read only when it is 1.
  scores->has_smart = c->hasSmart ? 1 : 0;
  scores->known_share = c->knownShare;
  scores->ngram = c->ngram;
  scores->letters_guessed = c->lettersGuessed;
  scores->letters_unknown = c->lettersUnknown;
  return VELTRIX_OK;
}

// Nothing is kept between calls, so a first call for the size does the whole recoding and the
// second does it again; a buffer large enough at once saves that.
veltrix_status veltrix_recode_bytes(const char* data, size_t size, const char* variant, int no_sj, int w_as_ve,
                                    char* buf, size_t cap, size_t* out_size) {
  if (!data && size > 0) return Argument("the input is NULL but its size is not 0");
  if (!variant) return Argument("the variant is NULL");
  std::string recoded;
  const veltrix_status s = Guarded([&] {
    recoded = veltrix::RecodeBytes(data ? std::string_view(data, size) : std::string_view(), variant, no_sj, w_as_ve);
  });
  // Reached after the recoding, so a failed one leaves *out_size untouched, and a NULL out_size is
  // reported only once the work is done.
  return s == VELTRIX_OK ? CopyOut(recoded, buf, cap, out_size) : s;
}

// A NULL way counts as an empty one, which means Windows-1251. Only when a page is named may the
// variant be blank: the text is then just written back in that page.
veltrix_status veltrix_recode_text(const char* data, size_t size, const char* variant, const char* way, int no_sj,
                                   int w_as_ve, char* buf, size_t cap, size_t* out_size) {
  if (!data && size > 0) return Argument("the input is NULL but its size is not 0");
  if (!variant) return Argument("the variant is NULL");
  std::string recoded;
  const veltrix_status s = Guarded([&] {
    recoded = veltrix::RecodeText(data ? std::string_view(data, size) : std::string_view(), variant, way ? way : "",
                                  no_sj, w_as_ve);
  });
  return s == VELTRIX_OK ? CopyOut(recoded, buf, cap, out_size) : s;
}

}  // extern "C"
