#!/usr/bin/env python3
"""The Python module and the Dask example at corpus scale, next to veltrix-cli batch --auto.

Makes TEXTS texts of 1 to 4 KB from Debian's documents (the Russian Debian FAQ, debian-faq-ru, and
the Russian gettext catalogues of the installed packages, none of them a package the models were
counted from), garbled the ways they are met (KOI8-R, DOS 866 and ISO 8859-5 bytes read as
Windows-1251, UTF-8 read through Windows-1252 or KOI8-R) or left correct, writes them as files, and
measures in one run:
  - repair() from Python on 1 thread and on every core (threads; the GIL is released), and
    `veltrix-cli batch --auto` over the same files with -j 1 and -j every core;
  - the binding's cost per call: repair() from Python against veltrix::Repair() from C++
    (library_call_bench) over the same texts in memory, one thread, best of ROUNDS;
  - the Dask example (examples/dask_repair.py) on a LocalCluster of every core against batch --auto.
Every result is checked against the command line's: the files the example and Python write are
those batch --auto writes.

Usage: bench/python_bench.py [--build BUILD] [--texts N] [--rounds R] [--out DIR] [--no-dask]
Run with the system's Python (/usr/bin/python3), which has Dask; BUILD is built with -DVELTRIX_PYTHON=ON.
"""

import argparse
import gettext
import glob
import gzip
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def model_packages():
    out = subprocess.run(["bash", os.path.join(REPO, "scripts", "model_sources.sh"), REPO], capture_output=True,
                         text=True, check=True).stdout
    return set(out.split())


def owned_files(packages):
    files = set()
    for p in packages:
        r = subprocess.run(["dpkg", "-L", p], capture_output=True, text=True, check=False)
        files.update(r.stdout.split("\n"))
    return files


CYRILLIC = re.compile(r"[\u0400-\u04FF]")


def russian(paragraph):
    letters = sum(c.isalpha() for c in paragraph)
    return letters > 20 and len(CYRILLIC.findall(paragraph)) > 0.7 * letters and not re.search(r"[%{}<>\\|@$#]", paragraph)


def paragraphs(excluded):
    """Russian prose: the Debian FAQ's paragraphs and the messages of the gettext catalogues."""
    found = []
    faq = "/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz"
    if os.path.exists(faq) and faq not in excluded:
        text = gzip.open(faq).read().decode("utf-8", "replace")
        found += [" ".join(p.split()) for p in re.split(r"\n\s*\n", text)]
    for mo in sorted(glob.glob("/usr/share/locale/ru/LC_MESSAGES/*.mo")):
        if mo in excluded or os.path.realpath(mo) in excluded:
            continue
        try:
            with open(mo, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
        except Exception:
            continue
        found += [" ".join(v.split()) for k, v in catalog.items() if k and isinstance(v, str)]
    return [p for p in found if russian(p)]


def garble(text, form):
    """The text as it is met: bytes of a page read as another, UTF-8 read through a page, or correct."""
    if form == "koi8-r bytes":
        return text.encode("koi8-r", "replace")
    if form == "dos866 bytes":
        return text.encode("cp866", "replace")
    if form == "iso-8859-5 bytes":
        return text.encode("iso8859-5", "replace")
    if form == "utf-8 through windows-1252":
        win = text.encode("cp1251", "replace")
        return bytes(b for b in win if b not in (0x81, 0x8D, 0x8F, 0x90, 0x9D)).decode("cp1252").encode()
    if form == "utf-8 through koi8-r":
        return text.encode("cp1251", "replace").decode("koi8-r").encode()
    if form == "correct utf-8":
        return text.encode()
    return text.encode("cp1251", "replace")  # correct windows-1251


FORMS = ["koi8-r bytes", "dos866 bytes", "iso-8859-5 bytes", "utf-8 through windows-1252", "utf-8 through koi8-r",
         "correct utf-8", "correct windows-1251"]


def make_texts(n, seed=28):
    rng = random.Random(seed)
    paras = paragraphs(owned_files(model_packages()))
    if len(paras) < 50:
        sys.exit("python_bench: too few Russian paragraphs found (install debian-faq-ru: scripts/deps.sh test)")
    texts = []
    while len(texts) < n:
        size = rng.randint(1024, 4096)
        start = rng.randrange(len(paras))
        form = FORMS[len(texts) % len(FORMS)]
        chunk, i = "", start
        while len(garble(chunk, form)) < size:
            chunk += paras[i % len(paras)] + "\n"
            i += 1
        # Cut to the size in the garbled form (a page's byte is a letter; UTF-8 takes two or more).
        ratio = len(garble(chunk, form)) / len(chunk)
        chunk = chunk[:int(size / ratio)]
        while len(garble(chunk, form)) > 4096:
            chunk = chunk[:-16]
        texts.append(garble(chunk, form))
    return paras, texts


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def written(folder, skip=()):
    out = {}
    for name in os.listdir(folder):
        if name not in skip:
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(REPO, "build"))
    parser.add_argument("--texts", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--out")
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sys.path.insert(0, os.path.join(build, "python"))
    sys.path.insert(0, os.path.join(REPO, "examples"))
    import veltrix

    cores = os.cpu_count()
    out = args.out or tempfile.mkdtemp(prefix="veltrix-python-bench-")
    texts_dir = os.path.join(out, "texts")
    shutil.rmtree(texts_dir, ignore_errors=True)
    os.makedirs(texts_dir)
    paras, texts = make_texts(args.texts)
    names = [f"{i:05d}.txt" for i in range(len(texts))]
    for name, data in zip(names, texts):
        with open(os.path.join(texts_dir, name), "wb") as f:
            f.write(data)
    sizes = [len(t) for t in texts]
    print(f"{len(texts)} texts of {min(sizes)}..{max(sizes)} bytes from {len(paras)} paragraphs; {cores} cores; "
          f"in {out}")

    # The binding against C++: the same texts in memory, one thread, after a first call that makes the
    # tables; the two take turns, round by round, so that the load of the machine meets both alike.
    veltrix.repair(texts[0])
    cpp_seconds = py_seconds = float("inf")
    for _ in range(args.rounds):
        cpp = subprocess.run([os.path.join(build, "bench", "library_call_bench"), texts_dir, "1"],
                             capture_output=True, text=True, check=True).stdout.split()
        cpp_seconds = min(cpp_seconds, float(cpp[1]))
        py_seconds = min(py_seconds, timed(lambda: [veltrix.repair(t) for t in texts])[0])
    results = [veltrix.repair(t) for t in texts]
    checksum = sum(len(r.text) + ["repaired", "correct", "nothing-to-repair", "hopeless"].index(r.verdict)
                   for r in results)
    assert checksum == int(cpp[2]), "Python and C++ gave different results"

    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(out, "config"), LC_ALL="C.UTF-8")
    cli = os.path.join(build, "cli", "veltrix-cli")

    def run_batch(jobs):
        target = os.path.join(out, f"batch-j{jobs}")
        shutil.rmtree(target, ignore_errors=True)
        seconds, run = timed(lambda: subprocess.run([cli, "batch", "--auto", "-q", "-j", str(jobs), "-d", target,
                                                     *[os.path.join(texts_dir, n) for n in names]],
                                                    capture_output=True, env=env, check=False))
        assert run.returncode == 0, run.stderr.decode()[-2000:]
        return seconds

    def run_threads():
        with ThreadPoolExecutor(max_workers=cores) as pool:
            seconds, threaded = timed(lambda: list(pool.map(veltrix.repair, texts)))
        assert [tuple(r) for r in threaded] == [tuple(r) for r in results], "threads gave other results than one"
        return seconds

    layouts = [] if args.no_dask else [(1, cores), (cores, 1)]

    def run_dask(workers, threads):
        import dask_repair
        target = os.path.join(out, f"dask-{workers}x{threads}")
        shutil.rmtree(target, ignore_errors=True)
        seconds, status = timed(lambda: dask_repair.main([texts_dir, target, "--workers", str(workers),
                                                          "--threads", str(threads)]))
        assert status == 0
        assert written(target, skip=(dask_repair.REPORT,)) == cli_files, "the example wrote other files"
        return seconds

    batch1 = run_batch(1)
    cli_files = written(os.path.join(out, "batch-j1"))
    python_files = {n: r.text for n, r in zip(names, results) if r.verdict == "repaired"}
    assert python_files == cli_files, "repair() wrote other files than batch --auto"
    # The runs on every core take turns, round by round, best of the rounds: the machine's other load
    # meets each alike.
    best = {}
    for _ in range(args.rounds):
        for what, call in [("threads", run_threads), ("batch", lambda: run_batch(cores))] + \
                          [(layout, lambda layout=layout: run_dask(*layout)) for layout in layouts]:
            best[what] = min(best.get(what, float("inf")), call())
        assert written(os.path.join(out, f"batch-j{cores}")) == cli_files
    threads_seconds, batch = best["threads"], {1: batch1, cores: best["batch"]}
    verdicts = {}
    for r in results:
        verdicts[r.verdict] = verdicts.get(r.verdict, 0) + 1

    n = len(texts)
    print(f"verdicts: {verdicts}")
    print(f"{'what':<44}{'seconds':>9}{'texts/s':>10}")
    rows = [("C++ veltrix::Repair, 1 thread", cpp_seconds), ("Python repair(), 1 thread", py_seconds),
            (f"Python repair(), {cores} threads", threads_seconds), ("veltrix-cli batch --auto -j 1", batch[1]),
            (f"veltrix-cli batch --auto -j {cores}", batch[cores])]
    rows += [(f"Dask example, LocalCluster {w}x{t}", best[(w, t)]) for w, t in layouts]
    for what, seconds in rows:
        print(f"{what:<44}{seconds:>9.2f}{n / seconds:>10.0f}")
    print(f"binding per call: {1000 * (py_seconds - cpp_seconds) / n:.3f} ms over {1000 * cpp_seconds / n:.3f} ms "
          f"in C++ ({100 * (py_seconds / cpp_seconds - 1):+.1f} %)")
    print(f"Python on {cores} threads: {py_seconds / threads_seconds:.1f}x one thread; "
          f"against batch -j {cores}: {threads_seconds / batch[cores]:.2f}x its time")
    for w, t in layouts:
        print(f"Dask {w} worker(s) x {t} thread(s) against batch -j {cores}: {best[(w, t)] / batch[cores]:.2f}x its time")
    print("every result equal to veltrix-cli batch --auto's")


if __name__ == "__main__":
    main()
