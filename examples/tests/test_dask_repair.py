"""The Dask example on a LocalCluster: the files it writes are those `veltrix-cli batch --auto` writes,
its report names each file's verdict and chain, a stopped run resumes, and a CSV column is repaired
as `veltrix-cli recode --auto` repairs each cell."""

import csv
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import dask_repair  # noqa: E402

RUSSIAN = ("Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний "
           "даст мощный толчок подъёму сельского хозяйства. Мы шли по лесу и говорили о том, что будет завтра.\n")
OTHER = "Вчера вечером мы долго гуляли по набережной и смотрели, как над рекой зажигаются огни большого города.\n"


def noise():
    out, x = bytearray(), 12345
    for i in range(300):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(0x80 | ((x >> 16) & 0x7F))
        if i % 7 == 6:
            out.append(0x20)
    return bytes(out)


FILES = {
    "koi8.txt": RUSSIAN.encode("koi8-r"),
    "dos866.txt": OTHER.encode("cp866"),
    "iso.txt": OTHER.encode("iso8859-5"),
    "mojibake.txt": RUSSIAN.encode("cp1251").decode("cp1252").encode(),
    "mojibake-koi.txt": OTHER.encode("cp1251").decode("koi8-r").encode(),
    "correct.txt": RUSSIAN.encode(),
    "correct-1251.txt": OTHER.encode("cp1251"),
    "english.txt": b"Plain English text, nothing to repair here.\n",
    "empty.txt": b"",
    "noise.bin": noise(),
    "utf16.txt": "Привет".encode("utf-16"),
}


class DaskRepairTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="veltrix-dask-")
        self.root = self.tmp.name
        self.env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.root, "config"), LC_ALL="C.UTF-8")
        self.source = os.path.join(self.root, "source")
        os.makedirs(self.source)
        for name, data in FILES.items():
            with open(os.path.join(self.source, name), "wb") as f:
                f.write(data)

    def tearDown(self):
        self.tmp.cleanup()

    def example(self, *args):
        # A small LocalCluster: one worker, four threads.
        self.assertIn(dask_repair.main([*args, "--workers", "1", "--threads", "4", "--batch", "3"]), (0, 1))

    def report(self, output):
        with open(os.path.join(output, dask_repair.REPORT), encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def written(self, folder):
        files = {}
        for name in os.listdir(folder):
            if name != dask_repair.REPORT:
                with open(os.path.join(folder, name), "rb") as f:
                    files[name] = f.read()
        return files

    def test_folder_gives_what_batch_auto_writes(self):
        output = os.path.join(self.root, "dask")
        self.example(self.source, output)
        batch = os.path.join(self.root, "batch")
        names = sorted(FILES)
        cli = subprocess.run([os.environ["VELTRIX_CLI"], "batch", "--auto", "-q", "-d", batch,
                              *[os.path.join(self.source, n) for n in names]],
                             capture_output=True, env=self.env, check=False)
        self.assertEqual(cli.returncode, 0, cli.stderr)
        self.assertEqual(self.written(output), self.written(batch))

        lines = {line["file"]: line for line in self.report(output)}
        self.assertEqual(sorted(lines), names)
        self.assertEqual((lines["koi8.txt"]["verdict"], lines["koi8.txt"]["chain"]), ("repaired", ["Koi->Win"]))
        self.assertEqual((lines["mojibake.txt"]["verdict"], lines["mojibake.txt"]["way"]), ("repaired", "windows-1252"))
        self.assertEqual(lines["correct.txt"]["verdict"], "correct")
        self.assertEqual(lines["english.txt"]["verdict"], "nothing-to-repair")
        self.assertEqual(lines["empty.txt"]["verdict"], "nothing-to-repair")
        self.assertEqual(lines["noise.bin"]["verdict"], "hopeless")
        self.assertEqual(lines["utf16.txt"]["verdict"], "error")
        self.assertIn("UTF-16", lines["utf16.txt"]["error"])
        for name, line in lines.items():
            self.assertEqual(os.path.exists(os.path.join(output, name)), line["verdict"] == "repaired", name)

    def test_a_stopped_run_resumes_where_it_stopped(self):
        output = os.path.join(self.root, "dask")
        self.example(self.source, output)
        first = self.written(output)
        report = os.path.join(output, dask_repair.REPORT)
        with open(report, encoding="utf-8") as f:
            lines = f.read().splitlines()
        # A stop after the file's line was lost, and in the middle of writing another line.
        kept = [l for l in lines if json.loads(l)["file"] != "koi8.txt"]
        with open(report, "w", encoding="utf-8") as f:
            f.write("\n".join(kept) + '\n{"file": "dos8')
        os.unlink(os.path.join(output, "koi8.txt"))
        stamps = {name: os.stat(os.path.join(output, name)).st_mtime_ns for name in first if name != "koi8.txt"}

        self.example(self.source, output)
        self.assertEqual(self.written(output), first)
        with open(report, encoding="utf-8") as f:
            again = [json.loads(l) for l in f.read().splitlines()[len(kept):]]
        self.assertEqual([l["file"] for l in again], ["koi8.txt"])
        for name, stamp in stamps.items():
            self.assertEqual(os.stat(os.path.join(output, name)).st_mtime_ns, stamp, name)

    def test_csv_column(self):
        cells = [RUSSIAN.encode("cp1251").decode("cp1252"), OTHER, "plain", OTHER.encode("cp1251").decode("koi8-r"), ""]
        table = os.path.join(self.root, "table.csv")
        with open(table, "w", encoding="utf-8", newline="") as f:
            writer = csv.writer(f)
            writer.writerow(["id", "text"])
            for i, cell in enumerate(cells):
                writer.writerow([i, cell])
        output = os.path.join(self.root, "table")
        self.example("--column", "text", table, output)
        with open(os.path.join(output, "part-00000.csv"), encoding="utf-8", newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([r["id"] for r in rows], [str(i) for i in range(len(cells))])
        for row, cell in zip(rows, cells):
            if not cell:
                self.assertEqual((row["text"], row["text_verdict"]), ("", "nothing-to-repair"))
                continue
            path = os.path.join(self.root, "cell.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(cell)
            cli = subprocess.run([os.environ["VELTRIX_CLI"], "recode", "--auto", path], capture_output=True,
                                 env=self.env, check=True)
            self.assertEqual(row["text"], cli.stdout.decode())
        self.assertEqual([r["text_verdict"] for r in rows], ["repaired", "correct", "nothing-to-repair", "repaired",
                                                            "nothing-to-repair"])
        self.assertEqual(rows[3]["text_chain"], "")  # read through KOI8-R, no byte table needed


if __name__ == "__main__":
    unittest.main()
