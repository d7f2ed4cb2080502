#!/usr/bin/env bash
# Whole programs timed as a user meets them, next to Debian's own tools on the same files: start-up
# and detection of a small text, recoding 100 MB to standard output and to a file, the peak memory of
# a 1 GB source, and converting 1,000 small files. Each figure is the median of several runs
# (hyperfine when it is installed, else a loop over `date +%s%N`); memory is /usr/bin/time -v's peak
# resident set. Run by hand, not by the tests:
#
#   bench/process_bench.sh            # BUILD_DIR=build, 7 runs each
#   RUNS=11 BUILD_DIR=build-x bench/process_bench.sh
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

chunk=$work/chunk1m.koi  # 1 MiB of KOI8-R text
: >"$chunk"
while [ "$(stat -c %s "$chunk")" -lt 1048576 ]; do cat "$work/faq.koi" >>"$chunk"; done
truncate -s 1048576 "$chunk"
big100=$work/text100m.koi
big1g=$work/text1g.koi
for _ in $(seq 100); do cat "$chunk"; done >"$big100"
for _ in $(seq 10); do cat "$big100"; done >"$big1g"
truncate -s 1073741824 "$big1g"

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

# ---------------------------------------------------------------- 2,000 stored schemes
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

# ---------------------------------------------------------------- recode 100 MB
out=$work/out.bin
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

# ---------------------------------------------------------------- memory of a 1 GB source
m_std=$(peak_kib "$cli" recode -c kw "$big1g")
m_o=$(peak_kib "$cli" recode -c kw "$big1g" -o "$out")
rm -f "$out"
m_ich=$(peak_kib iconv -f KOI8-R -t CP1251 "$big1g")
row "recode -c kw 1 GB to standard output: peak RSS (KiB)" "$m_std"
row "recode -c kw 1 GB -o FILE: peak RSS (KiB)" "$m_o"
row "iconv 1 GB to standard output: peak RSS (KiB)" "$m_ich"

# ---------------------------------------------------------------- detect on 1 GB
g_t=$(median_ms "$cli" detect "$big1g")
g_m=$(peak_kib "$cli" detect "$big1g")
k_m=$(peak_kib "$cli" detect "$work/text1k.koi")
row "detect 1 GB (ms)" "$g_t" "$(ratio "$g_t" "$d_cli") of 1 KB"
row "detect 1 GB: peak RSS (KiB)" "$g_m" "1 KB: $k_m KiB"
rm -f "$big1g"

# ---------------------------------------------------------------- 1,000 files in mixed pages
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
else
  row "batch --auto, 1,000 files of 1-4 KB" "skipped" "(this veltrix-cli has no batch --auto yet)"
fi
row "shell loop uchardet + iconv per file (ms)" "$l_t" "right $l_right/1000"
