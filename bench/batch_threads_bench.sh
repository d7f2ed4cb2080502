#!/usr/bin/env bash
# batch over 1,000 files of 1-4 KB (KOI8-R, DOS 866, ISO 8859-5, Mac and Windows-1251 Russian prose),
# this build's veltrix-cli beside another one (an older build, to compare one way of spreading the
# files over the cores with another), both on the same files in one run, turn about. Prints for each
# mode (--auto, and -c along one chain) the median wall and processor time (user + system of the
# program and its children) of each and their ratio, and checks that both write the same files and
# say the same. Run by hand, not by the tests:
#
#   OTHER_CLI=/path/to/old/veltrix-cli bench/batch_threads_bench.sh     # BUILD_DIR=build, 7 runs
#   RUNS=11 JOBS=2 OTHER_CLI=... bench/batch_threads_bench.sh           # -j 2
#
# The texts come from Debian's Russian FAQ (debian-faq-ru), as in process_bench.sh.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
case "$build" in /*) ;; *) build=$here/$build ;; esac
cli=${VELTRIX_CLI:-$build/cli/veltrix-cli}
other=${OTHER_CLI:?"OTHER_CLI: the veltrix-cli to compare with"}
runs=${RUNS:-7}
jobs=${JOBS:-}
for program in "$cli" "$other"; do
  [ -x "$program" ] || { echo "batch_threads_bench: $program not found" >&2; exit 1; }
done
faq=/usr/share/doc/debian/FAQ/debian-faq.ru.txt.gz
[ -r "$faq" ] || { echo "batch_threads_bench: $faq missing (package debian-faq-ru)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-batch-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export LC_ALL=C.UTF-8
"$cli" schemes >/dev/null  # the store's first creation is not what is measured

src=$work/src
mkdir -p "$src"
zcat "$faq" | python3 -c '
import random, re, sys
lines = [l for l in sys.stdin.read().splitlines() if re.search("[\u0400-\u04ff]", l)]
rng = random.Random(1300)
pages = ["koi8-r", "cp866", "iso-8859-5", "mac-cyrillic", "cp1251"]
for i in range(1000):
    size = rng.randint(1024, 4096)
    j = rng.randrange(len(lines))
    text = ""
    while len(text.encode("cp1251", "ignore")) < size:
        text += lines[j % len(lines)] + "\n"
        j += 1
    page = pages[i % len(pages)]
    text = text.encode("cp1251", "ignore").decode("cp1251").encode(page, "ignore").decode(page)
    open("%s/t%04d.txt" % (sys.argv[1], i), "wb").write(text.encode(page, "ignore"))
' "$src"

# once PROGRAM OUT MODE...: one run into OUT; prints "wall processor" in milliseconds.
cat >"$work/once.py" <<'PY'
import os, subprocess, sys, time
out_err = sys.argv[1]; args = sys.argv[2:]
t0 = time.perf_counter()
with open(out_err, "wb") as err:
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=err)
    _, status, ru = os.wait4(p.pid, 0)
print("%.2f %.2f" % ((time.perf_counter() - t0) * 1000, (ru.ru_utime + ru.ru_stime) * 1000))
PY
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] }'; }

compare() {
  local name=$1
  shift
  local a_wall=() a_cpu=() b_wall=() b_cpu=() r w c
  for r in $(seq 0 "$runs"); do  # run 0 warms the caches and is not counted
    for side in a b; do
      local program=$cli
      [ "$side" = b ] && program=$other
      rm -rf "$work/out-$side"
      read -r w c < <(python3 "$work/once.py" "$work/err-$side" "$program" batch "$@" ${jobs:+-j "$jobs"} \
        --overwrite -d "$work/out-$side" "$src"/*.txt)
      if [ "$r" -gt 0 ]; then
        if [ "$side" = a ]; then a_wall+=("$w"); a_cpu+=("$c"); else b_wall+=("$w"); b_cpu+=("$c"); fi
      fi
    done
  done
  local same=yes
  diff -r "$work/out-a" "$work/out-b" >/dev/null || same="NO (files differ)"
  cmp -s "$work/err-a" "$work/err-b" || same="$same; messages differ"
  local aw ac bw bc
  aw=$(printf '%s\n' "${a_wall[@]}" | median); ac=$(printf '%s\n' "${a_cpu[@]}" | median)
  bw=$(printf '%s\n' "${b_wall[@]}" | median); bc=$(printf '%s\n' "${b_cpu[@]}" | median)
  printf '%-28s this %8s / %8s ms   other %8s / %8s ms   wall other/this %s   same output: %s\n' \
    "$name" "$aw" "$ac" "$bw" "$bc" "$(awk -v a="$aw" -v b="$bw" 'BEGIN { printf "%.2f", b / a }')" "$same"
}

echo "batch over 1,000 files of 1-4 KB, ${jobs:-default} workers, medians of $runs runs (wall / processor)"
compare "batch --auto" --auto
compare "batch -c kw" -c kw
