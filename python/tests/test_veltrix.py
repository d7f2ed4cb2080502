"""The Python module veltrix against veltrix-cli: repair() gives what `recode --auto` writes, detect()
what `detect --json` lists; str and bytes, every verdict, errors, help and stubs, threads."""

import ast
import json
import os
import pydoc
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

import veltrix

RUSSIAN = ("Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний "
           "даст мощный толчок подъёму сельского хозяйства. Мы шли по лесу и говорили о том, что будет завтра.\n")
UKRAINIAN = "Дякую, що ви прийшли. Ми говорили про історію нашого міста і його людей.\n"
GERMAN = "Das ist ein ganz normaler deutscher Satz über Bäume und Häuser, größer als gedacht.\n"


def noise():
    """Bytes that look damaged and read as nothing: a fixed pseudo-random stream of high bytes."""
    out, x = bytearray(), 12345
    for i in range(300):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(0x80 | ((x >> 16) & 0x7F))
        if i % 7 == 6:
            out.append(0x20)
    return bytes(out)


# (name, input, verdict of the accurate detection)
CASES = [
    ("koi8 bytes", RUSSIAN.encode("koi8-r"), "repaired"),
    ("dos866 bytes", RUSSIAN.encode("cp866"), "repaired"),
    ("utf-8 read as windows-1252, str", RUSSIAN.encode("cp1251").decode("cp1252"), "repaired"),
    ("utf-8 read as windows-1252, bytes", RUSSIAN.encode("cp1251").decode("cp1252").encode(), "repaired"),
    ("utf-8 read as koi8-r, str", RUSSIAN.encode("cp1251").decode("koi8-r"), "repaired"),
    ("russian str", RUSSIAN, "correct"),
    ("russian windows-1251 bytes", RUSSIAN.encode("cp1251"), "correct"),
    ("ukrainian str", UKRAINIAN, "correct"),
    ("german str", GERMAN, "nothing-to-repair"),
    ("ascii", "Hello world, plain ASCII text.\n", "nothing-to-repair"),
    ("empty", b"", "nothing-to-repair"),
    ("noise", noise(), "hopeless"),
]


class CliCase(unittest.TestCase):
    """Runs the built veltrix-cli (VELTRIX_CLI) on files, with a settings folder of its own."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="veltrix-python-")
        cls.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cls.tmp.name, "config"), LC_ALL="C.UTF-8")
        cls.cli = os.environ["VELTRIX_CLI"]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def run_cli(self, data, *args):
        path = os.path.join(self.tmp.name, "input")
        with open(path, "wb") as f:
            f.write(data.encode() if isinstance(data, str) else data)
        return subprocess.run([self.cli, *args, path], capture_output=True, env=self.env, check=False)


class RepairTest(CliCase):
    def test_repair_gives_what_recode_auto_writes(self):
        for smart in (True, False):
            for name, data, verdict in CASES:
                with self.subTest(name, smart=smart):
                    result = veltrix.repair(data, smart=smart)
                    self.assertIs(type(result.text), type(data))
                    if smart:
                        self.assertEqual(result.verdict, verdict)
                    cli = self.run_cli(data, "recode", "--auto", "--smart" if smart else "--faithful")
                    out = result.text.encode() if isinstance(result.text, str) else result.text
                    if result.verdict == "hopeless":
                        self.assertNotEqual(cli.returncode, 0)
                    else:
                        self.assertEqual(cli.returncode, 0, cli.stderr)
                        self.assertEqual(out, cli.stdout)
                    if result.verdict != "repaired":
                        self.assertEqual(result.text, data)
                        self.assertEqual((result.chain, result.variant, result.way), ([], "", None))

    def test_text_and_bytes(self):
        text = veltrix.repair(RUSSIAN.encode("cp1251").decode("cp1252"))
        self.assertEqual(tuple(text), (RUSSIAN, [], "windows-1252", "repaired"))
        koi = veltrix.repair(RUSSIAN.encode("koi8-r"))
        self.assertEqual(koi.text, RUSSIAN.encode("cp1251"))
        self.assertEqual((koi.chain, koi.variant, koi.way), (["Koi->Win"], "kw", None))
        # bytes=True reads UTF-8 as bytes, as --bytes does: the same text is then no text.
        moj = RUSSIAN.encode("cp1251").decode("cp1252").encode()
        as_bytes = veltrix.repair(moj, bytes=True)
        self.assertIsInstance(as_bytes.text, bytes)
        cli = json.loads(self.run_cli(moj, "detect", "--json", "--bytes").stdout)
        self.assertEqual(as_bytes.verdict, cli["verdict"])
        self.assertEqual(as_bytes.verdict, "hopeless")  # as bytes, no chain of byte tables reads it
        self.assertEqual(as_bytes.text, moj)
        self.assertEqual(veltrix.repair(bytearray(RUSSIAN.encode("koi8-r"))).text, RUSSIAN.encode("cp1251"))

    def test_correct_text_of_another_language_is_left_unchanged(self):
        for text in (UKRAINIAN, GERMAN, UKRAINIAN.encode("cp1251")):
            with self.subTest(text=text):
                result = veltrix.repair(text)
                self.assertIn(result.verdict, ("correct", "nothing-to-repair"))
                self.assertEqual(result.text, text)

    def test_recode_along_a_chain(self):
        koi = RUSSIAN.encode("koi8-r")
        self.assertEqual(veltrix.recode(koi, "kw"), RUSSIAN.encode("cp1251"))
        self.assertEqual(veltrix.recode(koi, "kw wl"), self.run_cli(koi, "recode", "-c", "kw wl").stdout)
        moj = RUSSIAN.encode("cp1251").decode("cp1252")
        self.assertEqual(veltrix.recode(moj, "", through="windows-1252"), RUSSIAN)
        self.assertEqual(veltrix.chain_names("kw wl"), ["Koi->Win", "Win->Latinica"])


class DetectTest(CliCase):
    def test_detect_lists_what_detect_json_lists(self):
        for smart in (True, False):
            for name, data, _ in CASES:
                with self.subTest(name, smart=smart):
                    found = veltrix.detect(data, smart=smart, total_show=10)
                    cli = json.loads(self.run_cli(data, "detect", "--json", "--total-show", "10",
                                                  "--smart" if smart else "--faithful").stdout)
                    self.assertEqual(found.mode, cli["mode"])
                    self.assertEqual(found.verdict, cli["verdict"])
                    self.assertEqual(len(found), len(cli["variants"]))
                    for got, want in zip(found, cli["variants"]):
                        self.assertEqual(got.variant, want["variant"])
                        self.assertEqual(got.chain, want["chain"])
                        self.assertEqual(got.way, want.get("way"))
                        self.assertEqual(got.sample, want["sample"])
                        self.assertEqual(float("%.6g" % got.score), want["score"])
                        if "smart" in want:
                            self.assertEqual(float("%.6g" % got.known_share), want["smart"]["knownShare"])
                        else:
                            self.assertIsNone(got.known_share)
                        self.assertEqual(got.letters_guessed, want.get("lettersGuessed", 0))

    def test_schemes_are_tried_first(self):
        koi = RUSSIAN.encode("koi8-r")
        variants = lambda d: [c.variant for c in d]
        self.assertNotIn("kw wk kw", variants(veltrix.detect(koi)))
        self.assertIn("kw wk kw", variants(veltrix.detect(koi, schemes=[("Mine", "kw wk kw")])))
        self.assertIn("kw wk kw", variants(veltrix.detect(koi, schemes={"Mine": "kw wk kw"})))


class ErrorTest(unittest.TestCase):
    def test_errors_carry_the_command_lines_messages(self):
        cases = [
            (lambda: veltrix.repair("x", precision=12), 'precision takes a whole number from 0 to 9, not "12"'),
            (lambda: veltrix.detect("x", total_show=0), 'total-show takes a whole number from 1 to 999, not "0"'),
            (lambda: veltrix.repair("x", smart=True, faithful=True), "give either --smart or --faithful"),
            (lambda: veltrix.repair(b"\xff\xfeH\x00e\x00l\x00l\x00o\x00"), "the text is UTF-16"),
            (lambda: veltrix.recode(b"abc", "kw qq"), '"qq" is no filter code'),
            (lambda: veltrix.recode("abc", "kw", through="latin-9"), "--through takes a page name"),
            (lambda: veltrix.detect("x", schemes=[("Mine", "kw qq")]), 'scheme "Mine": "qq" is no filter code'),
            (lambda: veltrix.repair("x", schemes={"Mine": "wl kw"}), 'scheme "Mine": nothing can follow "wl"'),
        ]
        for call, message in cases:
            with self.subTest(message):
                with self.assertRaises(veltrix.Error) as caught:
                    call()
                self.assertIn(message, str(caught.exception))
                self.assertIsInstance(caught.exception, ValueError)

    def test_wrong_types(self):
        for call in (lambda: veltrix.repair(5), lambda: veltrix.repair("x", bytes=True),
                     lambda: veltrix.recode(b"x", "kw", through="koi8-r"),
                     lambda: veltrix.detect("x", schemes="abc"), lambda: veltrix.detect("x", schemes=5),
                     lambda: veltrix.detect("x", schemes=[("Mine",)]), lambda: veltrix.detect("x", schemes=[("a", 5)])):
            with self.assertRaises(TypeError):
                call()


class ThreadsTest(unittest.TestCase):
    def test_threads_give_what_one_gives(self):
        inputs = [data for _, data, _ in CASES] * 4
        key = lambda d: (tuple(veltrix.repair(d)), [(c.variant, c.way, c.sample, c.score) for c in veltrix.detect(d)])
        alone = [key(d) for d in inputs]
        with ThreadPoolExecutor(max_workers=8) as pool:
            together = list(pool.map(key, inputs))
        self.assertEqual(together, alone)


class DocumentationTest(unittest.TestCase):
    def test_help_and_docstrings(self):
        self.assertIn("recode --auto", veltrix.repair.__doc__)
        self.assertIn("detect --json", veltrix.detect.__doc__)
        self.assertIn("Cyrillic", veltrix.__doc__)
        page = pydoc.render_doc(veltrix, renderer=pydoc.plaintext)
        for name in ("repair", "detect", "recode", "Result", "Candidate", "Detection", "precision", "total_show"):
            self.assertIn(name, page)

    def test_stub_names_what_the_module_has(self):
        with open(os.environ["VELTRIX_PYI"], encoding="utf-8") as f:
            tree = ast.parse(f.read())
        names = {n.name for n in tree.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
        public = {n for n in dir(veltrix) if not n.startswith("_")}
        self.assertEqual(names, public)
        repair = next(n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == "repair")
        self.assertEqual([a.arg for a in repair.args.kwonlyargs],
                         ["precision", "total_show", "smart", "faithful", "bytes", "no_sj", "w_as_ve", "schemes"])

    def test_version(self):
        self.assertRegex(veltrix.__version__, r"^\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main()
