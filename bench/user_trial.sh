#!/usr/bin/env bash
# A trial as a user would make it: real texts from Debian's translated manual pages and documentation,
# correct ones (must come out byte for byte as they went in, exit 0) and Russian ones garbled by
# glibc's iconv through wrong code pages (must come out as the original, every character), each run
# through `veltrix-cli recode --auto` with a fresh settings folder. Prints a table of outcomes per
# language, form and length, and lists the failures in OUT/failures.txt (OUT/cases.tsv says what
# each OUT/cases/N.txt is; N.expected is what recode --auto should write for it).
#
# Usage: bench/user_trial.sh [-b BUILD_DIR] [-o OUT_DIR] [-n PER_CELL] [-j JOBS] [-u]
#   BUILD_DIR  a build folder holding cli/veltrix-cli (default: build)
#   OUT_DIR    where the cases, outputs and failures go (default: a new folder under /tmp)
#   PER_CELL   texts per language, form and length (default 10)
#   -u         garbled bytes are asked for as UTF-8 too (--to utf-8); by default they come back as
#              Windows-1251 bytes and garbled UTF-8 text as UTF-8
# Lengths (characters): short 20..79 (one sentence), medium 80..300, long 400..1500.
# Sources: debian-faq-ru, debian-reference-{en,de,fr,es}, manpages-{ru,uk,de,fr,es,pl,cs}, and for
# Bulgarian the translations of the installed programs (/usr/share/locale/bg). Garbled Russian goes
# through 1 to 3 misreadings among the five Cyrillic pages (as bytes read as Windows-1251, or as UTF-8
# characters) and through today's UTF-8 mojibake.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=build out="" per=10 jobs=4 utf8=0
while getopts "b:o:n:j:u" opt; do
  case "$opt" in
    b) build=$OPTARG ;; o) out=$OPTARG ;; n) per=$OPTARG ;; j) jobs=$OPTARG ;; u) utf8=1 ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
"$here/scripts/deps.sh" test
case "$build" in /*) ;; *) build="$here/$build" ;; esac
cli="$build/cli/veltrix-cli"
[ -x "$cli" ] || { echo "user_trial: $cli not found (build the target veltrix-cli first)" >&2; exit 1; }
[ -n "$out" ] || out=$(mktemp -d /tmp/user_trial.XXXXXX)
mkdir -p "$out"

exec python3 - "$cli" "$out" "$per" "$jobs" "$utf8" <<'PY'
import concurrent.futures, glob, gzip, gettext, os, random, re, subprocess, sys

cli, out, per, jobs, to_utf8 = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
rng = random.Random(1234)

# --- Code pages as glibc's iconv has them; a byte a page leaves undefined reads as the C1 control
# of the same number (Windows' own reading), so every byte round-trips.
PAGES = ["CP1251", "CP1252", "KOI8-R", "KOI8-U", "CP866", "ISO-8859-5", "MAC-CYRILLIC", "ISO-8859-1",
         "CP1250", "ISO-8859-2"]
def byte_table(page):
    table = {}
    for b in range(0x80, 0x100):
        r = subprocess.run(["iconv", "-f", page, "-t", "UTF-8"], input=bytes([b]), capture_output=True)
        table[b] = r.stdout.decode("utf-8") if r.returncode == 0 and r.stdout else chr(b)
    return table
DECODE = {p: byte_table(p) for p in PAGES}
ENCODE = {p: {c: b for b, c in t.items()} for p, t in DECODE.items()}
def decode(data, page):
    if page == "UTF-8": return data.decode("utf-8")
    t = DECODE[page]
    return "".join(chr(b) if b < 0x80 else t[b] for b in data)
def encode(text, page):  # None when the page lacks a character
    if page == "UTF-8": return text.encode("utf-8")
    e, res = ENCODE[page], bytearray()
    for c in text:
        if ord(c) < 0x80: res.append(ord(c))
        elif c in e: res.append(e[c])
        else: return None
    return bytes(res)

# --- Texts from Debian's documents: paragraphs of prose, cut into sentences.
def roff_text(raw):
    paras, cur = [], []
    for line in raw.splitlines():
        if line.startswith((".", "'")):
            if cur: paras.append(" ".join(cur)); cur = []
            continue
        line = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", line)
        line = line.replace("\\-", "-").replace("\\(em", "—").replace("\\(en", "–").replace("\\(aq", "'")
        line = line.replace("\\(Fo", "«").replace("\\(Fc", "»").replace("\\&", "").replace("\\ ", " ")
        if "\\" in line or not line.strip():
            if cur: paras.append(" ".join(cur)); cur = []
            continue
        cur.append(line.strip())
    if cur: paras.append(" ".join(cur))
    return paras
def plain_text(raw):
    return [" ".join(p.split()) for p in re.split(r"\n\s*\n", raw)]
def man_pages(lang, limit=400):
    files = sorted(glob.glob(f"/usr/share/man/{lang}/man[1-8]/*.gz"))
    rng.shuffle(files)
    for f in files[:limit]:
        try: yield roff_text(gzip.open(f).read().decode("utf-8"))
        except (UnicodeDecodeError, OSError, EOFError): pass
def text_doc(path):
    try: yield plain_text(gzip.open(path).read().decode("utf-8"))
    except (OSError, UnicodeDecodeError): pass
def catalogs(lang):  # gettext catalogs of the installed packages
    for f in sorted(glob.glob(f"/usr/share/locale/{lang}/LC_MESSAGES/*.mo")):
        try:
            cat = gettext.GNUTranslations(open(f, "rb"))._catalog
        except Exception: continue
        yield [" ".join(v.split()) for k, v in cat.items() if k and isinstance(v, str)]

CYR = re.compile(r"[\u0400-\u04FF]")
LAT = re.compile(r"[A-Za-z\u00C0-\u017F]")
def good(p, cyrillic):
    letters = len(CYR.findall(p)) + len(LAT.findall(p))
    if letters < 0.6 * len(p) or re.search(r"[%{}<>=_|\\/@$#*\[\]]", p): return False
    c = len(CYR.findall(p))
    return c > 0.8 * letters if cyrillic else c == 0
SENT = re.compile(r"(?<=[.!?])\s+(?=[A-ZА-ЯЁІЇЄҐ\u00C0-\u00DE])")
def samples(docs, cyrillic):
    short, medium, long_ = [], [], []
    for paras in docs:
        paras = [p for p in paras if good(p, cyrillic)]
        for p in paras:
            if 80 <= len(p) <= 300: medium.append(p)
            for s in SENT.split(p):
                if 20 <= len(s) < 80 and len(s.split()) >= 3 and s[-1] in ".!?:": short.append(s)
        run = ""
        for p in paras:
            run = f"{run} {p}".strip()
            if len(run) > 1500: run = p if len(p) <= 1500 else ""
            if len(run) >= 400: long_.append(run); run = ""
    pick = lambda xs: rng.sample(sorted(set(xs)), min(len(set(xs)), 60))
    return {"short": pick(short), "medium": pick(medium), "long": pick(long_)}

REF = "/usr/share/debian-reference/debian-reference.{}.txt.gz"
LANGS = {  # language: (documents, Cyrillic, its own 8-bit pages)
    "Russian": (lambda: list(text_doc("/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz")) + list(man_pages("ru")),
                True, ["CP1251"]),
    "Ukrainian": (lambda: man_pages("uk"), True, ["CP1251", "KOI8-U"]),
    "Bulgarian": (lambda: catalogs("bg"), True, ["CP1251"]),
    "English": (lambda: text_doc(REF.format("en")), False, ["CP1252"]),
    "German": (lambda: list(text_doc(REF.format("de"))) + list(man_pages("de", 150)), False, ["CP1252", "ISO-8859-1"]),
    "French": (lambda: list(text_doc(REF.format("fr"))) + list(man_pages("fr", 150)), False, ["CP1252", "ISO-8859-1"]),
    "Spanish": (lambda: list(text_doc(REF.format("es"))) + list(man_pages("es", 150)), False, ["CP1252", "ISO-8859-1"]),
    "Polish": (lambda: man_pages("pl"), False, ["CP1250", "ISO-8859-2"]),
    "Czech": (lambda: man_pages("cs"), False, ["CP1250", "ISO-8859-2"]),
}

# --- Garbling: each step saves the characters in one page and reads them back through another.
CYR_PAGES = ["CP1251", "KOI8-R", "CP866", "ISO-8859-5", "MAC-CYRILLIC"]
def garble(text, steps):
    for saved, read in steps:
        data = encode(text, saved)
        if data is None: return None
        text = decode(data, read)
    return text
def random_steps(k):  # k misreadings among the Cyrillic pages, the last read as Windows-1251
    steps, read = [], None
    for i in range(k):
        saved = rng.choice([p for p in CYR_PAGES if p != read and (i < k - 1 or p != "CP1251")])
        read = "CP1251" if i == k - 1 else rng.choice([p for p in CYR_PAGES if p != saved])
        steps.append((saved, read))
    return steps
# Forms of garbled Russian: name, steps (or a number of random misreadings), and how it arrives:
# "bytes" = the last page's bytes as a file (read as Windows-1251), "text" = the characters as UTF-8.
GARBLED = [
    ("KOI8-R as 1251, bytes", [("KOI8-R", "CP1251")], "bytes"),
    ("866 as 1251, bytes", [("CP866", "CP1251")], "bytes"),
    ("8859-5 as 1251, bytes", [("ISO-8859-5", "CP1251")], "bytes"),
    ("Mac as 1251, bytes", [("MAC-CYRILLIC", "CP1251")], "bytes"),
    ("twice, bytes", 2, "bytes"),
    ("three times, bytes", 3, "bytes"),
    ("KOI8-R as 1251, text", [("KOI8-R", "CP1251")], "text"),
    ("twice, text", 2, "text"),
    ("UTF-8 as 1251", [("UTF-8", "CP1251")], "text"),
    ("UTF-8 as 1252", [("UTF-8", "CP1252")], "text"),
    ("UTF-8 as KOI8-R", [("UTF-8", "KOI8-R")], "text"),
    ("UTF-8 as 866", [("UTF-8", "CP866")], "text"),
    ("UTF-8 as 1251 twice", [("UTF-8", "CP1251"), ("UTF-8", "CP1251")], "text"),
    ("1251 as 1252", [("CP1251", "CP1252")], "text"),
    ("KOI8-R as 1251, UTF-8 as 1251", [("KOI8-R", "CP1251"), ("UTF-8", "CP1251")], "text"),
]

cases = []  # (kind, language, form, length, input bytes, expected bytes, extra arguments, how made)
def add_correct(lang, texts, pages):
    for length, xs in texts.items():
        for form in ["UTF-8"] + pages:
            n = 0
            for t in xs:
                data = encode(t + "\n", form)
                if data is None or (form != "UTF-8" and data.isascii()): continue
                cases.append(("correct", lang, form, length, data, data, [], f"{form} text"))
                n += 1
                if n == per: break
def add_garbled(texts):
    for name, steps, arrives in GARBLED:
        for length, xs in texts.items():
            n = 0
            for t in xs:
                data = None
                for attempt in range(20 if isinstance(steps, int) else 1):  # chains the text survives
                    s = random_steps(steps) if isinstance(steps, int) else steps
                    if arrives == "bytes":
                        g = garble(t + "\n", s[:-1])
                        data = encode(g, s[-1][0]) if g is not None else None
                    else:
                        g = garble(t + "\n", s)
                        data = g.encode("utf-8") if g is not None else None
                    if data is not None: break
                if data is None or data == (t + "\n").encode("utf-8"): continue
                # Bytes come back as Windows-1251 bytes (the default for an 8-bit source), text as UTF-8;
                # with -u everything is asked for as UTF-8.
                if arrives == "bytes" and not to_utf8:
                    expected, extra = encode(t + "\n", "CP1251"), []
                    if expected is None: continue
                else:
                    expected, extra = (t + "\n").encode("utf-8"), ["--to", "utf-8"]
                how = ", ".join(f"saved {a} read {b}" for a, b in s) + (", as bytes" if arrives == "bytes" else ", as UTF-8")
                cases.append(("garbled", "Russian", name, length, data, expected, extra, how))
                n += 1
                if n == per: break

for lang, (docs, cyrillic, pages) in LANGS.items():
    texts = samples(docs(), cyrillic)
    if not any(texts.values()):
        print(f"{lang}: no texts found (its documentation package missing?)")
        continue
    add_correct(lang, texts, pages)
    if lang == "Russian": add_garbled(texts)

# --- The runs.
os.makedirs(f"{out}/cases", exist_ok=True)
def run(i):
    kind, lang, form, length, data, expected, extra, how = cases[i]
    src = f"{out}/cases/{i:05d}.txt"
    with open(src, "wb") as f: f.write(data)
    with open(f"{out}/cases/{i:05d}.expected", "wb") as f: f.write(expected)
    env = dict(os.environ, XDG_CONFIG_HOME=f"{out}/config-{i % jobs}", LC_ALL="C.UTF-8")
    r = subprocess.run([cli, "recode", "--auto", *extra, src], capture_output=True, env=env, timeout=120)
    ok = r.returncode == 0 and r.stdout == expected
    return i, ok, r.returncode, r.stdout, r.stderr.decode("utf-8", "replace").strip()
# One run per settings folder first, so that the folders are filled before the parallel runs.
results = [run(i) for i in range(min(jobs, len(cases)))]
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    results += list(pool.map(run, range(len(results), len(cases))))

table, fails = {}, []
for i, ok, rc, stdout, err in results:
    kind, lang, form, length, data, expected, extra, how = cases[i]
    cell = table.setdefault((kind, lang, form), {})
    good_, total = cell.get(length, (0, 0))
    cell[length] = (good_ + ok, total + 1)
    if not ok:
        at = next((k for k in range(min(len(stdout), len(expected))) if stdout[k] != expected[k]),
                  min(len(stdout), len(expected)))
        page = form if kind == "correct" and form != "UTF-8" else "CP1251" if kind == "garbled" and not extra else "UTF-8"
        show = lambda b: b[max(0, at - 40):at + 80].decode("utf-8", "replace") if page == "UTF-8" \
            else decode(b[max(0, at - 40):at + 80], page)
        fails.append(f"{out}/cases/{i:05d}.txt  {kind} {lang} {form} {length}: {how}; exit {rc}; "
                     f"{' / '.join(err.splitlines())}\n  first difference at byte {at}\n"
                     f"  expected: {show(expected)!r}\n  got:      {show(stdout)!r}\n")
with open(f"{out}/failures.txt", "w") as f: f.writelines(fails)
with open(f"{out}/cases.tsv", "w") as f:  # what each case is, for runs of other commands over cases/
    f.writelines(f"{i:05d}\t{c[0]}\t{c[1]}\t{c[2]}\t{c[3]}\t{c[7]}\n" for i, c in enumerate(cases))

print(f"{'':8} {'language':10} {'form':32} {'short':>9} {'medium':>9} {'long':>9}")
totals = {}
for (kind, lang, form), cell in table.items():
    row = []
    for length in ("short", "medium", "long"):
        g, t = cell.get(length, (0, 0))
        tg, tt = totals.get((kind, length), (0, 0))
        totals[(kind, length)] = (tg + g, tt + t)
        row.append(f"{g:>3}/{t:<3}  " if t else f"{'-':>9}")
    print(f"{kind:8} {lang:10} {form:32} {''.join(f'{x:>9}' for x in row)}")
for kind, what in (("correct", "left unchanged, exit 0"), ("garbled", "repaired exactly")):
    parts = []
    for length in ("short", "medium", "long"):
        g, t = totals.get((kind, length), (0, 0))
        parts.append(f"{length} {100.0 * g / t:.1f} % ({g}/{t})" if t else f"{length} -")
    print(f"{kind}: {what}: " + ", ".join(parts))
print(f"cases and outputs in {out}; failures in {out}/failures.txt ({len(fails)})")
PY
