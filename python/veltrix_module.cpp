// The Python module `veltrix` over libveltrix: str in and out for text, bytes in and out for bytes,
// the options as keyword arguments named as veltrix-cli names them, errors as veltrix.Error with the
// command line's messages. The engine works without the GIL, so threads repair texts in parallel.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrix/veltrix.hpp"

namespace py = pybind11;

namespace {

// The input's bytes, read in place: a str's UTF-8 (kept by the str itself) or a bytes object's
// buffer. Both stay alive and unchanged while the call holds them, so the engine reads them without
// the GIL and without a copy. A bytearray is copied (it could change meanwhile).
struct InputData {
  // Points into the Python object for str and bytes. InputData holds no reference of its own, so
  // the caller must keep the `data` argument alive for as long as the view is read.
  std::string_view view;
  std::string copy;
  // Set for str only; bytes and bytearray leave it false. It picks the engine's input mode in
  // MakeOptions and, after the call, the Python type that Out builds.
  bool text = false;
};

// Needs the GIL, so each entry point calls it before releasing it. The type checks accept
// subclasses of str, bytes and bytearray; other buffer objects, such as a memoryview, are refused.
InputData TakeInput(const py::handle& data) {
  InputData in;
  PyObject* o = data.ptr();
  if (PyUnicode_Check(o)) {
    Py_ssize_t n = 0;
    // Taking the length along with the pointer keeps NUL characters inside the text; measuring the
    // C string would cut it at the first one.
    const char* utf8 = PyUnicode_AsUTF8AndSize(o, &n);
    // A str with a lone surrogate has no UTF-8 form. Python has already set the
    // UnicodeEncodeError, and this passes it on as it is.
    if (!utf8) throw py::error_already_set();
    in.view = std::string_view(utf8, static_cast<size_t>(n));
    in.text = true;
  } else if (PyBytes_Check(o)) {
    in.view = std::string_view(PyBytes_AS_STRING(o), static_cast<size_t>(PyBytes_GET_SIZE(o)));
  } else if (PyByteArray_Check(o)) {
    // The copy is made while the GIL is still held, so no other Python thread can resize the
    // bytearray halfway through.
    in.copy.assign(PyByteArray_AS_STRING(o), static_cast<size_t>(PyByteArray_GET_SIZE(o)));
    in.view = in.copy;
  } else {
    throw py::type_error(std::string("the text must be str or bytes, not ") + Py_TYPE(o)->tp_name);
  }
  return in;
}

// Builds the result in the input's own kind. It creates Python objects, so it may run only once
// the GIL is held again.
py::object Out(const std::string& s, bool text) {
  if (!text) return py::bytes(s);
  // Strict decoding turns malformed UTF-8 from the engine into a UnicodeDecodeError instead of
  // quietly putting replacement characters into the text.
  PyObject* u = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "strict");
  if (!u) throw py::error_already_set();
  // PyUnicode_DecodeUTF8 returns a new reference, which is taken over here; borrowing it instead
  // would leak one string per call.
  return py::reinterpret_steal<py::object>(u);
}

// Raises the engine's own exception type, so that a conflict found in this layer reaches Python as
// veltrix.Error, just as one found by the engine does.
[[noreturn]] void OptionError(const std::string& message) {
  throw veltrix::Error(veltrix::Errc::InvalidOption, message);
}

// Turns the keyword arguments into engine options. It reads Python objects (`schemes`), so it has
// to finish before the GIL is released. The two numbers are handed on as given, without a range
// check here.
veltrix::Options MakeOptions(const InputData& in, int precision, int totalShow, std::optional<bool> smart,
                             std::optional<bool> faithful, bool asBytes, bool noSj, bool wAsVe,
                             const py::object& schemes) {
  veltrix::Options o;
  o.precision = precision;
  o.totalShow = totalShow;
  // The two switches are opposites, so only equal values conflict: smart=True with faithful=True
  // is refused, and so is False with False, while smart=True with faithful=False says the same
  // thing twice and passes.
  if (smart && faithful && *smart == *faithful) OptionError("give either --smart or --faithful");
  // `smart` decides when given, otherwise the inverse of `faithful`, otherwise the accurate
  // detection. So faithful=True alone gives false, and faithful=False alone gives true.
  o.smart = smart ? *smart : faithful ? !*faithful : true;
  o.noSj = noSj;
  o.wAsVe = wAsVe;
  if (asBytes && in.text) throw py::type_error("bytes=True takes bytes, not str");
  o.input = in.text ? veltrix::Input::Text : asBytes ? veltrix::Input::Bytes : veltrix::Input::Auto;
  if (!schemes.is_none()) {
    const char* const shape = "schemes= takes (name, variant) pairs of str, or a dict of str to str";
    // A str or bytes can be iterated too, so it is refused before the loop; otherwise the message
    // would complain about its first character, and an empty one would pass as no schemes at all.
    if (py::isinstance<py::str>(schemes) || py::isinstance<py::bytes>(schemes)) throw py::type_error(shape);
    // Iterating a dict gives only its keys, so its items() are taken to get pairs. Anything else
    // is iterated as it stands, which lets a generator work as well; it is used up by the call.
    const py::object items = py::isinstance<py::dict>(schemes) ? schemes.attr("items")() : schemes;
    py::iterator it;
    try {
      it = py::iter(items);
    } catch (const py::error_already_set&) {
      // Replaces Python's "object is not iterable" with the expected shape. Only the call of
      // iter() is covered: an error raised later, while a generator runs, passes through
      // unchanged.
      throw py::type_error(shape);
    }
    for (const py::handle& item : it) {
      std::pair<std::string, std::string> pair;
      // The str test comes first because a two-letter string such as "kw" is itself a sequence of
      // two str and would be taken for the pair ("k", "w"). The length and the items are asked for
      // only once the item is known to be a sequence, so a list of two str is as good as a tuple.
      if (py::isinstance<py::str>(item) || !py::isinstance<py::sequence>(item) || py::len(item) != 2 ||
          !py::isinstance<py::str>(item[py::int_(0)]) || !py::isinstance<py::str>(item[py::int_(1)]))
        throw py::type_error(std::string(shape) + ", not " + py::repr(item).cast<std::string>());
      pair = item.cast<std::pair<std::string, std::string>>();
      // Schemes keep the order they were given in, and a repeated name is kept as well. The
      // variant is not checked here.
      o.schemes.push_back({pair.first, pair.second});
    }
  }
  return o;
}

// Holds a Python object, so it must be created, filled and destroyed with the GIL held; repair()
// makes it only after the engine is done.
struct PyResult {
  py::object text;
  std::vector<std::string> chain;
  std::string variant;
  std::optional<std::string> way;
  std::string verdict;
};

// The engine's detection with its verdict and mode turned into strings for Python.
struct PyDetection {
  std::string verdict;
  std::string mode;
  bool readsAsRussian = false;
  int found = 0;
  // pybind11 converts this vector to a new Python list on each access, so changing the list a
  // caller got does not change the Detection.
  std::vector<veltrix::Candidate> candidates;
};

// The engine marks "no page" with an empty string; the empty optional made of it arrives in Python
// as None.
std::optional<std::string> WayOf(const std::string& way) {
  if (way.empty()) return std::nullopt;
  return way;
}

// Quotes and escapes the way Python does, so that quotes or line breaks in a sample cannot break
// up the printed form.
std::string Repr(const std::string& s) { return py::repr(py::str(s)).cast<std::string>(); }

// pybind11 matches these to the lambda's parameters by position, so their order must be that of
// repair() and detect() below. Swapping two of the same type, such as no_sj and w_as_ve, would
// still compile and exchange their meaning. smart and faithful default to None so that MakeOptions
// can tell "not given" from False.
#define VELTRIX_OPTION_ARGS                                                                                  \
  py::arg("data"), py::kw_only(), py::arg("precision") = 7, py::arg("total_show") = 20,                      \
      py::arg("smart") = py::none(), py::arg("faithful") = py::none(), py::arg("bytes") = false,            \
      py::arg("no_sj") = false, py::arg("w_as_ve") = false, py::arg("schemes") = py::none()

const char* const kOptionsDoc = R"(
Options (keyword only, named as veltrix-cli names them; the defaults are a new installation's):
  precision   0..9 (default 7): the higher, the fewer and surer the candidates
  total_show  1..999 (default 20): at most this many candidates are listed
  smart       True (the default): the accurate detection
  faithful    True: the faithful dictionary search alone (the same as smart=False)
  bytes       True: take bytes as 8-bit text even when they are valid UTF-8 (--bytes)
  no_sj, w_as_ve  the switches "No Sj" and "W as Ve" of Latin-to-Cyrillic transliteration
  schemes     (name, variant) pairs or a dict, tried before the search as stored schemes are

Raises veltrix.Error (a ValueError) with the command line's message: an option out of its range,
UTF-16 or UTF-32 input, a scheme whose variant is no valid chain, a text that cannot be read through the
page its repair found. A schemes= that is not (name, variant) pairs of str raises TypeError.)";

}  // namespace

// Runs when Python imports the module. The name must match that of the extension file, or the
// import finds no init function. The classes are registered before the functions that return them,
// so that the generated signatures show Python names rather than C++ ones.
PYBIND11_MODULE(veltrix, m) {
  m.doc() = R"(Repair of Russian text garbled by the wrong Cyrillic code page.

The same engine as veltrix-cli: repair() gives what `veltrix-cli recode --auto` writes, detect() what
`veltrix-cli detect --json` lists, recode() what `veltrix-cli recode -c` writes. A str is text (its
characters are repaired, and a str comes back); bytes are a file's contents (valid UTF-8 holding a
character above ASCII is read as text, anything else as 8-bit text, and bytes come back). No setting
or scheme store is read: options and schemes are passed in. The engine runs without the GIL, so
threads repair texts in parallel.

  >>> import veltrix
  >>> veltrix.repair("Ñúåøü æå åù¸ ýòèõ ìÿãêèõ ôðàíöóçñêèõ áóëîê").text
  'Съешь же ещё этих мягких французских булок'
)";
  m.attr("__version__") = veltrix::Version();

  // Static because the translator below captures nothing and must still reach it after this
  // function has returned. With ValueError as its base, an `except ValueError` catches it too.
  static py::exception<veltrix::Error> error(m, "Error", PyExc_ValueError);
  error.doc() = "A failure of the engine, with veltrix-cli's message for the same case.";
  // Only veltrix::Error is caught here; another exception leaves the rethrow and goes on to
  // pybind11's other translators.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const veltrix::Error& e) {
      PyErr_SetString(error.ptr(), e.what());
    }
  });

  // Has no constructor for Python and only read-only fields. Iterating gives four items, text,
  // chain, way and verdict, so a result unpacks into four names; `variant` is reached by name
  // only.
  py::class_<PyResult>(m, "Result", "A repair: the text, the chain applied, the way in and the verdict.")
      .def_readonly("text", &PyResult::text, "The repaired text (str for str, bytes for bytes); the input "
                                             "unchanged unless the verdict is \"repaired\".")
      .def_readonly("chain", &PyResult::chain, "The filter names of the chain applied ([] when none).")
      .def_readonly("variant", &PyResult::variant, "The chain as filter codes (\"kw\"; \"\" when none).")
      .def_readonly("way", &PyResult::way,
                    "The page a text's characters were read through, as iconv names it (\"windows-1252\"); None "
                    "for bytes read as bytes, or no repair.")
      .def_readonly("verdict", &PyResult::verdict,
                    "\"repaired\", \"correct\" (reads correctly as it stands), \"nothing-to-repair\" (nothing "
                    "looks like garbled Cyrillic) or \"hopeless\" (looks damaged, no repair found).")
      .def("__iter__", [](const PyResult& r) { return py::iter(py::make_tuple(r.text, r.chain, r.way, r.verdict)); })
      .def("__repr__", [](const PyResult& r) {
        return "Result(text=" + py::repr(r.text).cast<std::string>() + ", chain=" +
               py::repr(py::cast(r.chain)).cast<std::string>() + ", way=" + py::repr(py::cast(r.way)).cast<std::string>() +
               ", verdict=" + Repr(r.verdict) + ")";
      });

  // Binds the engine's struct directly. The two figures of the accurate detection are guarded by
  // `hasSmart`, so after a faithful search they read as None and not as a meaningless number.
  py::class_<veltrix::Candidate>(m, "Candidate", "One candidate of a detection, as detect --json lists it.")
      .def_readonly("variant", &veltrix::Candidate::variant, "The chain as filter codes (\"kw wl\").")
      .def_readonly("chain", &veltrix::Candidate::chain, "The filter names of the chain (\"Koi->Win\", ...).")
      .def_property_readonly("way", [](const veltrix::Candidate& c) { return WayOf(c.way); },
                             "The page a text's characters were read through; None for bytes.")
      .def_readonly("score", &veltrix::Candidate::score, "The dictionary score of the chain over the probe words.")
      .def_property_readonly(
          "known_share", [](const veltrix::Candidate& c) { return c.hasSmart ? py::cast(c.knownShare) : py::none(); },
          "Share of Cyrillic letters standing in known word forms (the accurate detection; None otherwise).")
      .def_property_readonly(
          "ngram", [](const veltrix::Candidate& c) { return c.hasSmart ? py::cast(c.ngram) : py::none(); },
          "Letter-pair log-probability per pair (the accurate detection; None otherwise).")
      .def_readonly("letters_guessed", &veltrix::Candidate::lettersGuessed,
                    "Letters given back where the way in lost a byte.")
      .def_readonly("letters_unknown", &veltrix::Candidate::lettersUnknown, "... and those it could not tell.")
      .def_readonly("sample", &veltrix::Candidate::sample, "The recoded sample.")
      .def("__repr__", [](const veltrix::Candidate& c) {
        return "Candidate(variant=" + Repr(c.variant) + ", way=" + py::repr(py::cast(WayOf(c.way))).cast<std::string>() +
               ", score=" + py::repr(py::cast(c.score)).cast<std::string>() + ", sample=" + Repr(c.sample) + ")";
      });

  py::class_<PyDetection>(m, "Detection", "The candidates of a detection, best first (a sequence), and its verdict.")
      .def_readonly("verdict", &PyDetection::verdict, "As Result.verdict.")
      .def_readonly("mode", &PyDetection::mode, "\"smart\" or \"faithful\".")
      .def_readonly("reads_as_russian", &PyDetection::readsAsRussian, "The text reads as Russian as it stands.")
      .def_readonly("found", &PyDetection::found, "Candidates found (at most total_show of them are listed).")
      .def_readonly("candidates", &PyDetection::candidates, "The list, best first.")
      .def("__len__", [](const PyDetection& d) { return d.candidates.size(); })
      .def("__getitem__",
           [](const PyDetection& d, const py::object& index) {
             // Indexing goes through a real Python list, which brings negative indexes, slices and
             // IndexError with it: d[-1] is the last candidate, d[0:2] a list of up to two. The
             // list is built anew for each index, so walking a long detection is cheaper by
             // iterating, which builds it once.
             const py::object list = py::cast(d.candidates);
             PyObject* item = PyObject_GetItem(list.ptr(), index.ptr());
             if (!item) throw py::error_already_set();
             return py::reinterpret_steal<py::object>(item);
           })
      .def("__iter__", [](const PyDetection& d) { return py::iter(py::cast(d.candidates)); })
      .def("__repr__", [](const PyDetection& d) {
        return "Detection(verdict=" + Repr(d.verdict) + ", mode=" + Repr(d.mode) + ", candidates=" +
               std::to_string(d.candidates.size()) + ")";
      });

  m.def(
      "repair",
      [](const py::object& data, int precision, int totalShow, std::optional<bool> smart, std::optional<bool> faithful,
         bool asBytes, bool noSj, bool wAsVe, const py::object& schemes) {
        const InputData in = TakeInput(data);
        // Must stay ahead of the release below, since reading `schemes` calls into Python.
        const veltrix::Options o = MakeOptions(in, precision, totalShow, smart, faithful, asBytes, noSj, wAsVe, schemes);
        // Declared outside the block so that it outlives the released section and can be converted
        // once the GIL is back.
        veltrix::Result r;
        {
          // Nothing in this block may touch a Python object. Leaving it takes the GIL back, also
          // when the engine throws, so the exception translator runs with it held.
          py::gil_scoped_release unlocked;
          r = veltrix::Repair(in.view, o);
        }
        PyResult out;
        out.text = Out(r.output, in.text);
        // The engine's result is not needed afterwards, so its chain and variant are moved, not
        // copied.
        out.chain = std::move(r.chain);
        out.variant = std::move(r.variant);
        out.way = WayOf(r.way);
        out.verdict = veltrix::VerdictName(r.verdict);
        return out;
      },
      VELTRIX_OPTION_ARGS,
      (std::string("The text repaired as `veltrix-cli recode --auto` repairs it: a Result(text, chain, way, verdict).\n"
                   "A hopeless text comes back unchanged, with the verdict \"hopeless\".\n") +
       kOptionsDoc)
          .c_str());

  m.def(
      "detect",
      [](const py::object& data, int precision, int totalShow, std::optional<bool> smart, std::optional<bool> faithful,
         bool asBytes, bool noSj, bool wAsVe, const py::object& schemes) {
        const InputData in = TakeInput(data);
        const veltrix::Options o = MakeOptions(in, precision, totalShow, smart, faithful, asBytes, noSj, wAsVe, schemes);
        veltrix::Detection d;
        {
          // As in repair(): the input and options are ready by now, and only the engine runs in
          // this block.
          py::gil_scoped_release unlocked;
          d = veltrix::Detect(in.view, o);
        }
        PyDetection out;
        out.verdict = veltrix::VerdictName(d.verdict);
        out.mode = d.smart ? "smart" : "faithful";
        out.readsAsRussian = d.readsAsRussian;
        // Can be larger than the length of `candidates`, which total_show limits.
        out.found = d.found;
        out.candidates = std::move(d.candidates);
        return out;
      },
      VELTRIX_OPTION_ARGS,
      (std::string("The candidates of a text, best first, as `veltrix-cli detect --json` lists them: a Detection,\n"
                   "which is a sequence of Candidate and has the verdict.\n") +
       kOptionsDoc)
          .c_str());

  m.def(
      "recode",
      [](const py::object& data, const std::string& chain, std::optional<std::string> through, bool noSj, bool wAsVe) {
        const InputData in = TakeInput(data);
        // Checked before the engine runs, because the bytes branch below has no use for a page and
        // would drop the argument silently. A bytearray counts as bytes here.
        if (through && !in.text) throw py::type_error("through= takes a str (text read through a page), not bytes");
        std::string out;
        {
          py::gil_scoped_release unlocked;
          // A missing `through` is passed as an empty string, so through="" and through=None mean
          // the same. The chain is handed on unchecked; an engine error about it becomes
          // veltrix.Error.
          out = in.text ? veltrix::RecodeText(in.view, chain, through.value_or(""), noSj, wAsVe)
                        : veltrix::RecodeBytes(in.view, chain, noSj, wAsVe);
        }
        return Out(out, in.text);
      },
      py::arg("data"), py::arg("chain"), py::kw_only(), py::arg("through") = py::none(), py::arg("no_sj") = false,
      py::arg("w_as_ve") = false,
      R"(The text along a chain of filter codes separated by blanks ("kw", "kw wl"), as `veltrix-cli recode -c`.

bytes: the bytes the chain gives. str: its characters read through the page `through` (an iconv name,
"windows-1251" when None; --through), and the result as str. Raises veltrix.Error for a chain that is
no valid variant string, with the command line's message.)");

  // Keeps the GIL, unlike the three functions above, as it handles only a short chain and no text.
  m.def("chain_names", [](const std::string& chain) { return veltrix::ChainNames(chain); }, py::arg("chain"),
        "The filter names of a chain (\"kw wl\" -> [\"Koi->Win\", \"Win->Latinica\"]).");
}
