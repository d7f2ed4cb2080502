#!/usr/bin/env bash
# Whole programs timed as a user meets them, next to Debian's own tools on the same files: start-up
# and detection of a small text, recoding 100 MB to standard output and to a file, the peak memory of
# a 1 GB source, and converting 1,000 small files. Each figure is the median of several runs
# (hyperfine when it is installed, else a loop over `date +%s%N`); memory is /usr/bin/time -v's peak
# resident set. Run by hand, not by the tests:
#
#   bench/process_bench.sh            # BUILD_DIR=build, 7 runs each
#   RUNS=11 BUILD_DIR=build-x bench/process_bench.sh
#   PARTS="detect moji" bench/process_bench.sh   # only some parts: startup detect schemes recode
#                                                # memory big moji batch (default: all)
#   VELTRIX_CLI_BEFORE=old/veltrix-cli bench/process_bench.sh   # detect, moji, batch: another build beside
#
# The texts come from Debian's Russian FAQ (debian-faq-ru), converted with glibc's iconv. About 2.5 GB
# of room is needed in TMPDIR for the inputs and outputs; everything is removed at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" test  # uchardet, time, debian-faq-ru (iconv comes with libc-bin)

build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
cli=${VELTRIX_CLI:-$build/cli/veltrix-cli}
runs=${RUNS:-7}
if [ ! -x "$cli" ]; then
  echo "process_bench: $cli not found; build it first (cmake --build $build --target veltrix-cli)" >&2
  exit 1
fi

parts=" ${PARTS:-all} "
want() { [[ "$parts" == *" all "* || "$parts" == *" $1 "* ]]; }
d_cli=0 d_cli_f=0  # the 1 KB detection's times, which the stored schemes' rows compare with
# VELTRIX_CLI_BEFORE: another build of veltrix-cli, measured beside this one (a change's effect).
before=${VELTRIX_CLI_BEFORE:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-process-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export LC_ALL=C.UTF-8
"$cli" schemes >/dev/null  # the store's first creation is not what is measured

# ---------------------------------------------------------------- inputs
faq=/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz
[ -r "$faq" ] || { echo "process_bench: $faq missing (package debian-faq-ru)" >&2; exit 1; }
zcat "$faq" >"$work/faq.utf8"
# Only the lines with Cyrillic letters: ordinary Russian prose.
python3 -c 'import re, sys
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    if re.search("[\u0400-\u04ff]", line): sys.stdout.write(line)' "$work/faq.utf8" >"$work/faq-cyr.utf8"
iconv -f UTF-8 -t KOI8-R -c "$work/faq-cyr.utf8" >"$work/faq.koi"
head -c 21024 "$work/faq.koi" | tail -c 1024 >"$work/text1k.koi"
# 100 B and 1 KB files of one stretch of the FAQ: KOI8-R, UTF-8 read as Windows-1251 and saved as
# UTF-8 (mojibake), and correct UTF-8, each as long as whole characters allow.
python3 - "$work/faq-cyr.utf8" "$work" <<'PY'
import subprocess, sys
text = open(sys.argv[1], encoding="utf-8").read()
start = text.find("\n", 20000) + 1
def iconv(data, f, t):
    return subprocess.run(["iconv", "-f", f, "-t", t, "-c"], input=data, capture_output=True, check=True).stdout
forms = {"koi": lambda t: iconv(t.encode(), "UTF-8", "KOI8-R"),
         "moji": lambda t: iconv(t.encode(), "CP1251", "UTF-8"),
         "utf8": lambda t: t.encode()}
for size in (100, 1024):
    for name, form in forms.items():
        lo, hi = 1, 4 * size  # the longest stretch whose form fits
        while lo < hi:
            mid = (lo + hi + 1) // 2
            lo, hi = (mid, hi) if len(form(text[start:start + mid])) <= size else (lo, mid - 1)
        open(f"{sys.argv[2]}/short{size}.{name}", "wb").write(form(text[start:start + lo]))
PY

out=$work/out.bin
big100=$work/text100m.koi
big1g=$work/text1g.koi
if want recode || want memory || want big; then
  chunk=$work/chunk1m.koi  # 1 MiB of KOI8-R text
  : >"$chunk"
  while [ "$(stat -c %s "$chunk")" -lt 1048576 ]; do cat "$work/faq.koi" >>"$chunk"; done
  truncate -s 1048576 "$chunk"
  for _ in $(seq 100); do cat "$chunk"; done >"$big100"
  for _ in $(seq 10); do cat "$big100"; done >"$big1g"
  truncate -s 1073741824 "$big1g"
fi

# ---------------------------------------------------------------- measuring
have_hyperfine=0
command -v hyperfine >/dev/null 2>&1 && have_hyperfine=1

# median_ms CMD...: the median wall time of `runs` runs in milliseconds (one warm-up run first).
median_ms() {
  if [ "$have_hyperfine" = 1 ]; then
    hyperfine --shell=bash --warmup 1 --runs "$runs" --export-json "$work/hf.json" -- "$(printf '%q ' "$@")" \
      >/dev/null 2>&1
    python3 -c 'import json,sys; print("%.2f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' \
      "$work/hf.json"
    return
  fi
  "$@" >/dev/null 2>&1 || true
  local times=() s e
  for _ in $(seq "$runs"); do
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    e=$(date +%s%N)
    times+=("$(( (e - s) / 1000 ))")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f\n", v[int((NR + 1) / 2)] / 1000 }'
}

# peak_kib CMD...: the peak resident set of one run in KiB.
peak_kib() {
  /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$work/time.txt"
}

# measure [--setup CMD] [--children] CMD...: "wall processor" in milliseconds, the medians of `runs`
# runs after a warm-up (processor time: user + system of the command and its children, from wait4);
# with --children also the most child processes (or, without any, threads besides the main one) seen
# at once. --setup runs (untimed) before each run.
cat >"$work/measure.py" <<'PY'
import os, statistics, subprocess, sys, time
runs = int(sys.argv[1]); args = sys.argv[2:]; setup = None; children = False
while args and args[0] in ("--setup", "--children"):
    if args[0] == "--setup":
        setup, args = args[1], args[2:]
    else:
        children, args = True, args[1:]
def kids(pid):
    # Child processes, or else the threads besides the main one (a batch works on threads).
    n = threads = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
        threads = len(tasks) - 1
        for t in tasks:
            with open(f"/proc/{pid}/task/{t}/children") as f:
                n += len(f.read().split())
    except OSError:
        pass
    return n or threads
def once():
    if setup:
        subprocess.run(setup, shell=True, check=False)
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    most = 0
    while True:
        pid, _, ru = os.wait4(p.pid, os.WNOHANG if children else 0)
        if pid:
            break
        most = max(most, kids(p.pid))
        time.sleep(0.0005)
    return (time.perf_counter() - t0) * 1000, (ru.ru_utime + ru.ru_stime) * 1000, most
once()
got = [once() for _ in range(runs)]
print("%.2f %.2f%s" % (statistics.median(g[0] for g in got), statistics.median(g[1] for g in got),
                       " %d" % max(g[2] for g in got) if children else ""))
PY
measure() { python3 "$work/measure.py" "$runs" "$@"; }
first() { echo "${1%% *}"; }
second() { local rest=${1#* }; echo "${rest%% *}"; }
third() { local rest=${1#* }; rest=${rest#* }; echo "${rest%% *}"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }

# Runs a command with its standard output into a file (so that writing counts, as with -o).
to_file() {
  local out=$1
  shift
  "$@" >"$out"
}
export -f to_file

row() { printf '%-58s %12s  %s\n' "$1" "$2" "${3:-}"; }

echo "veltrix-cli: $cli"
echo "runs per figure: $runs ($([ "$have_hyperfine" = 1 ] && echo hyperfine || echo 'date +%s%N loop')); $(nproc) cores"
echo
printf '%-58s %12s  %s\n' "measurement" "median" "ratio"

# ---------------------------------------------------------------- detect on 1 KB
if want startup; then
d_cli=$(median_ms "$cli" detect "$work/text1k.koi")
d_uch=$(median_ms uchardet "$work/text1k.koi")
d_cli_f=$(median_ms "$cli" detect --faithful "$work/text1k.koi")
d_ver=$(median_ms "$cli" --version)
d_get=$(median_ms "$cli" settings get "Recoding Parameters" Precision)
row "detect 1 KB: veltrix-cli detect (ms)" "$d_cli" "$(ratio "$d_cli" "$d_uch") of uchardet"
row "detect 1 KB: veltrix-cli detect --faithful (ms)" "$d_cli_f" "$(ratio "$d_cli_f" "$d_uch") of uchardet"
row "detect 1 KB: uchardet (ms)" "$d_uch"
row "start-up: veltrix-cli --version (ms)" "$d_ver"
row "start-up: veltrix-cli settings get (ms)" "$d_get"

fi

# ---------------------------------------------------------------- detect: wall and processor time
if want detect; then
# The whole process on 100 B and 1 KB, beside uchardet on the same file (aimed at: wall within 1.5x
# and processor time within 2x of uchardet's; 100 B no dearer than 1 KB).
echo
printf '%-58s %12s  %s\n' "detect, whole process (wall / processor ms)" "veltrix-cli" "uchardet; ratios"
# Every command of this part in turn, round after round, so that a machine busy now and then weighs
# on all of them alike (the ratios are what counts); medians of `runs` rounds (11 at least).
cat >"$work/rounds.py" <<'PY'
import os, statistics, subprocess, sys, time
runs = max(11, int(sys.argv[1])); clis = [c for c in sys.argv[2:4] if c]; files = sys.argv[4:]
def once(args):
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, ru = os.wait4(p.pid, 0)
    return (time.perf_counter() - t0) * 1000, (ru.ru_utime + ru.ru_stime) * 1000
progs = [[c, "detect"] for c in clis] + [["uchardet"]]
cmds = [p + [f] for p in progs for f in files]
for c in cmds: once(c)
got = [[] for _ in cmds]
for _ in range(runs):
    for i, c in enumerate(cmds): got[i].append(once(c))
for i, f in enumerate(files):
    print(f, *("%.2f" % statistics.median(x[k] for x in got[i + j * len(files)]) for j in range(len(progs)) for k in (0, 1)))
PY
files=()
for form in koi moji utf8; do for size in 100 1024; do files+=("$work/short$size.$form"); done; done
python3 "$work/rounds.py" "$runs" "$cli" "$before" "${files[@]}" >"$work/rounds.txt"
for form in koi moji utf8; do
  for size in 100 1024; do
    f=$work/short$size.$form
    if [ -n "$before" ]; then
      read -r _ vw vc bw bc uw uc < <(grep -F "$f " "$work/rounds.txt")
    else
      read -r _ vw vc uw uc < <(grep -F "$f " "$work/rounds.txt")
    fi
    eval "dw_${form}_$size=$vw dc_${form}_$size=$vc"
    row "detect $(stat -c %s "$f") B $form (wall / processor ms)" "$vw / $vc" \
      "$uw / $uc; wall $(ratio "$vw" "$uw"), processor $(ratio "$vc" "$uc")"
    [ -z "$before" ] || row "  the same with VELTRIX_CLI_BEFORE (wall / processor ms)" "$bw / $bc" \
      "wall $(ratio "$bw" "$uw"), processor $(ratio "$bc" "$uc") of uchardet"
  done
  row "detect $form: 100 B / 1 KB (wall, processor)" "" \
    "$(eval ratio "\$dw_${form}_100" "\$dw_${form}_1024"), $(eval ratio "\$dc_${form}_100" "\$dc_${form}_1024")"
done
echo

fi

# ---------------------------------------------------------------- 2,000 stored schemes
if want schemes; then
# Added by 12 processes at once (none may fail on the store's lock), then the same detection again.
python3 - "$work/schemes.txt" <<'EOF'
import itertools, sys
codes = "ai ak aw am ia ik iw im ka ki kw km wa wi wk wm ma mi mk mw".split()
with open(sys.argv[1], "w") as out:
    for n, chain in enumerate(itertools.product(codes, repeat=3)):
        if n == 1968:
            break
        out.write("Stored-%d\n%s\n" % (n, " ".join(chain)))
EOF
add_start=$(date +%s%N)
add_failed=$(xargs -d '\n' -P 12 -n 2 "$cli" schemes add <"$work/schemes.txt" 2>&1 | grep -c . || true)
add_ms=$(( ($(date +%s%N) - add_start) / 1000000 ))
stored=$("$cli" schemes | wc -l)
s_cli=$(median_ms "$cli" detect "$work/text1k.koi")
s_cli_f=$(median_ms "$cli" detect --faithful "$work/text1k.koi")
row "schemes add x1968, 12 processes at once (ms, all)" "$add_ms" "$add_failed failed; $stored stored"
row "detect 1 KB with $stored stored schemes (ms)" "$s_cli" "$(ratio "$s_cli" "$d_cli") of 32 schemes"
row "detect --faithful 1 KB with $stored stored schemes (ms)" "$s_cli_f" "$(ratio "$s_cli_f" "$d_cli_f") of 32 schemes"
rm -rf "$XDG_CONFIG_HOME"
"$cli" schemes >/dev/null

fi

# ---------------------------------------------------------------- recode 100 MB
if want recode; then
r_std=$(median_ms to_file "$out" "$cli" recode -c kw "$big100")
r_o=$(median_ms "$cli" recode -c kw "$big100" -o "$out")
i_std=$(median_ms to_file "$out" iconv -f KOI8-R -t CP1251 "$big100")
i_o=$(median_ms iconv -f KOI8-R -t CP1251 "$big100" -o "$out")
r_four=$(median_ms to_file "$out" "$cli" recode -c "kw wi iw wk" "$big100")
row "recode -c kw 100 MB to standard output (ms)" "$r_std" "iconv / veltrix $(ratio "$i_std" "$r_std")"
row "iconv -f KOI8-R -t CP1251 100 MB to standard output (ms)" "$i_std"
row "recode -c kw 100 MB -o FILE (ms)" "$r_o" "iconv / veltrix $(ratio "$i_o" "$r_o")"
row "iconv -f KOI8-R -t CP1251 100 MB -o FILE (ms)" "$i_o"
row "recode -c \"kw wi iw wk\" 100 MB to standard output (ms)" "$r_four" "one table / four $(ratio "$r_std" "$r_four")"

fi

# ---------------------------------------------------------------- memory of a 1 GB source
if want memory; then
m_std=$(peak_kib "$cli" recode -c kw "$big1g")
m_o=$(peak_kib "$cli" recode -c kw "$big1g" -o "$out")
rm -f "$out"
m_ich=$(peak_kib iconv -f KOI8-R -t CP1251 "$big1g")
row "recode -c kw 1 GB to standard output: peak RSS (KiB)" "$m_std"
row "recode -c kw 1 GB -o FILE: peak RSS (KiB)" "$m_o"
row "iconv 1 GB to standard output: peak RSS (KiB)" "$m_ich"

fi

# ---------------------------------------------------------------- detect on 1 GB
if want big; then
g_t=$(median_ms "$cli" detect "$big1g")
g_m=$(peak_kib "$cli" detect "$big1g")
k_m=$(peak_kib "$cli" detect "$work/text1k.koi")
row "detect 1 GB (ms)" "$g_t" "$(ratio "$g_t" "$d_cli") of 1 KB"
row "detect 1 GB: peak RSS (KiB)" "$g_m" "1 KB: $k_m KiB"
rm -f "$big1g"

fi

# ---------------------------------------------------------------- UTF-8 mojibake, 100 MB and 1 GB
if want moji; then
# UTF-8 read as Windows-1251 and saved as UTF-8; uchardet names the encoding and iconv undoes the
# wrong reading (aimed at: within 32 MB resident, wall no more than both together).
iconv -c -f CP1251 -t UTF-8 "$work/faq-cyr.utf8" >"$work/faq.moji"  # 0x98 has no character there
moji100=$work/text100m.moji
: >"$moji100"
while [ "$(stat -c %s "$moji100")" -lt 104857600 ]; do cat "$work/faq.moji" "$work/faq.moji" "$work/faq.moji" >>"$moji100"; done
moji_fix='uchardet "$0" >/dev/null && iconv -f UTF-8 -t CP1251 "$0" >"$1"'
m_std=$(measure bash -c '"$0" recode --auto "$1" >"$2"' "$cli" "$moji100" "$out")
m_auto=$(measure "$cli" recode --auto "$moji100" -o "$out")
m_fix=$(measure bash -c "$moji_fix" "$moji100" "$out")
m_auto_kib=$(peak_kib "$cli" recode --auto "$moji100" -o "$out")
m_fix_kib=$(peak_kib bash -c "$moji_fix" "$moji100" "$out")
row "recode --auto 100 MB mojibake >FILE (wall / processor ms)" "$(first "$m_std") / $(second "$m_std")" \
  "uchardet + iconv $(first "$m_fix") / $(second "$m_fix"); wall $(ratio "$(first "$m_std")" "$(first "$m_fix")")"
# -o writes a temporary file, makes sure it is on the disk and renames it: what that costs shows here.
row "recode --auto 100 MB mojibake -o FILE (wall / processor ms)" "$(first "$m_auto") / $(second "$m_auto")" \
  "wall $(ratio "$(first "$m_auto")" "$(first "$m_fix")") of uchardet + iconv >FILE"
row "recode --auto 100 MB mojibake: peak RSS (KiB)" "$m_auto_kib" "uchardet + iconv $m_fix_kib KiB"
if [ -n "$before" ]; then
  b_std=$(measure bash -c '"$0" recode --auto "$1" >"$2"' "$before" "$moji100" "$out")
  b_auto=$(measure "$before" recode --auto "$moji100" -o "$out")
  row "  >FILE with VELTRIX_CLI_BEFORE (wall / processor ms)" "$(first "$b_std") / $(second "$b_std")" \
    "wall $(ratio "$(first "$b_std")" "$(first "$m_fix")") of uchardet + iconv"
  row "  -o FILE with VELTRIX_CLI_BEFORE (wall / processor ms)" "$(first "$b_auto") / $(second "$b_auto")" \
    "wall $(ratio "$(first "$b_auto")" "$(first "$m_fix")") of uchardet + iconv >FILE"
fi
moji1g=$work/text1g.moji
for _ in $(seq 10); do cat "$moji100"; done >"$moji1g"  # whole characters: not cut to size
g_auto_kib=$(peak_kib "$cli" recode --auto "$moji1g" -o "$out")
row "recode --auto 1 GB mojibake -o FILE: peak RSS (KiB)" "$g_auto_kib"
rm -f "$moji1g" "$out"

fi

# ---------------------------------------------------------------- 1,000 files in mixed pages
if want batch; then
src=$work/batch-src
expect=$work/batch-expect
mkdir -p "$src" "$expect"
python3 - "$work/faq-cyr.utf8" "$src" "$expect" <<'EOF'
import random, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
rng = random.Random(1300)
pages = ["koi8-r", "cp866", "iso-8859-5", "mac-cyrillic", "cp1251"]
for i in range(1000):
    size = rng.randint(1024, 4096)
    start = rng.randrange(len(lines))
    text = ""
    j = start
    while len(text.encode("cp1251", "ignore")) < size:
        text += lines[j % len(lines)] + "\n"
        j += 1
    page = pages[i % len(pages)]
    # Only characters both the page and Windows-1251 hold: what a right conversion can give back.
    text = text.encode("cp1251", "ignore").decode("cp1251").encode(page, "ignore").decode(page)
    name = "t%04d.txt" % i
    open(f"{sys.argv[2]}/{name}", "wb").write(text.encode(page, "ignore"))
    open(f"{sys.argv[3]}/{name}", "wb").write(text.encode("cp1251", "ignore"))
EOF

# Right: the file as Windows-1251, as the expected text has it.
count_right() {
  local dir=$1 n=0 f
  for f in "$expect"/*.txt; do cmp -s "$f" "$dir/$(basename "$f")" && n=$((n + 1)); done
  echo "$n"
}

loop_dir=$work/batch-loop
shell_loop() {
  rm -rf "$loop_dir"
  mkdir -p "$loop_dir"
  local f enc
  for f in "$src"/*.txt; do
    enc=$(uchardet "$f")
    iconv -f "$enc" -t CP1251 "$f" >"$loop_dir/$(basename "$f")" 2>/dev/null || true
  done
}
export -f shell_loop
export src loop_dir
l_t=$(median_ms bash -c shell_loop)
shell_loop
l_right=$(count_right "$loop_dir")

if "$cli" batch --help 2>&1 | grep -- '--auto' >/dev/null; then
  auto_dir=$work/batch-auto
  mkdir -p "$auto_dir"
  b_t=$(median_ms "$cli" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt)
  "$cli" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt >/dev/null 2>&1 || true
  # Files left alone (already Windows-1251) are not written: they are right as they stand.
  for f in "$src"/*.txt; do
    [ -e "$auto_dir/$(basename "$f")" ] || cp "$f" "$auto_dir/"
  done
  b_right=$(count_right "$auto_dir")
  row "batch --auto, 1,000 files of 1-4 KB (ms)" "$b_t" "loop / veltrix $(ratio "$l_t" "$b_t"); right $b_right/1000"
  # Beside enconv converting copies of the files in place (it repairs far fewer of them), and on
  # two cores, where batch is to start two workers.
  enconv_dir=$work/batch-enconv
  b_all=$(measure --children "$cli" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt)
  e_all=$(measure --setup "rm -rf '$enconv_dir' && cp -r '$src' '$enconv_dir'" \
    bash -c 'enconv -L ru -x UTF-8 "$0"/*.txt' "$enconv_dir")
  row "batch --auto, 1,000 files (wall / processor ms)" "$(first "$b_all") / $(second "$b_all")" \
    "enconv $(first "$e_all") / $(second "$e_all"); wall $(ratio "$(first "$b_all")" "$(first "$e_all")"), processor $(ratio "$(second "$b_all")" "$(second "$e_all")"); $(third "$b_all") workers"
  if [ -n "$before" ]; then
    o_all=$(measure --children "$before" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt)
    row "  the same with VELTRIX_CLI_BEFORE (wall / processor ms)" "$(first "$o_all") / $(second "$o_all")" \
      "wall $(ratio "$(first "$o_all")" "$(first "$e_all")"), processor $(ratio "$(second "$o_all")" "$(second "$e_all")") of enconv"
  fi
  if taskset -c 0,1 true 2>/dev/null; then
    b_two=$(measure --children taskset -c 0,1 "$cli" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt)
    e_two=$(measure --setup "rm -rf '$enconv_dir' && cp -r '$src' '$enconv_dir'" \
      taskset -c 0,1 bash -c 'enconv -L ru -x UTF-8 "$0"/*.txt' "$enconv_dir")
    row "batch --auto on two cores (wall / processor ms)" "$(first "$b_two") / $(second "$b_two")" \
      "enconv $(first "$e_two") / $(second "$e_two"); $(third "$b_two") workers (taskset -c 0,1)"
    if [ -n "$before" ]; then
      o_two=$(measure --children taskset -c 0,1 "$before" batch --auto --overwrite -d "$auto_dir" "$src"/*.txt)
      row "  the same with VELTRIX_CLI_BEFORE (wall / processor ms)" "$(first "$o_two") / $(second "$o_two")"
    fi
  fi
else
  row "batch --auto, 1,000 files of 1-4 KB" "skipped" "(this veltrix-cli has no batch --auto yet)"
fi
row "shell loop uchardet + iconv per file (ms)" "$l_t" "right $l_right/1000"
fi
