#!/usr/bin/env bash
# Installs the library's components into a temporary prefix, then builds programs against what was
# installed, as another project would: a C program with pkg-config (shared and static) and a C++ one
# with find_package(Veltrix) (Veltrix::veltrix and Veltrix::veltrix_static), and runs them on a
# KOI8-R text: each must give back its Windows-1251 bytes (iconv's) and name the chain "kw".
# Usage: installed_tree_test.sh BUILD_DIR PROBE_DIR VERSION    (exit 77: no pkg-config or cc)
set -euo pipefail
build=$(cd "$1" && pwd) probes=$(cd "$2" && pwd) version=$3
for tool in pkg-config cc iconv; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-lib-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
passed=0 failed=0
check() { local name=$1; shift; if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi; }

for component in lib dev; do
  cmake --install "$build" --prefix "$prefix/usr" --component "$component" >>"$prefix/install.log" 2>&1 \
    || { cat "$prefix/install.log"; exit 1; }
done
pc=$(find "$prefix/usr" -name veltrix.pc)
check "veltrix.pc installed" [ -n "$pc" ]
libdir=$(dirname "$(dirname "$pc")")
export PKG_CONFIG_PATH=$(dirname "$pc")
check "pkg-config names the library's version" [ "$(pkg-config --modversion veltrix)" = "$(grep -o '"[0-9.]*"' "$prefix/usr/include/veltrix/version.h" | tr -d '"')" ]
check "the version begins with the project's $version" grep -q "^$version" <<<"$(pkg-config --modversion veltrix)"
check "pkg-config finds the installed headers" [ "$(pkg-config --variable=includedir veltrix)" -ef "$prefix/usr/include" ]
check "libveltrix.so.${version%%.*} is the SONAME" \
  grep -q "SONAME *libveltrix.so.${version%%.*}\$" <(objdump -p "$libdir/libveltrix.so")

printf 'Съешь же ещё этих мягких французских булок, да выпей чаю. Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\n' >"$prefix/ru.txt"
iconv -f UTF-8 -t KOI8-R "$prefix/ru.txt" >"$prefix/koi.txt"
iconv -f UTF-8 -t CP1251 "$prefix/ru.txt" >"$prefix/win.txt"
run() {  # NAME PROGRAM
  local out=$prefix/$1.out err=$prefix/$1.err
  if LD_LIBRARY_PATH=$libdir "$2" <"$prefix/koi.txt" >"$out" 2>"$err"; then
    check "$1 repairs the text" cmp -s "$out" "$prefix/win.txt"
    check "$1 names the verdict and the chain" grep -qx "$(pkg-config --modversion veltrix) repaired kw" "$err"
  else
    check "$1 runs ($(cat "$err"))" false
  fi
}

cc -std=c99 -Wall -Werror "$probes/probe.c" -o "$prefix/probe_c" $(pkg-config --cflags --libs veltrix)
check "the C program links libveltrix.so" grep -q "NEEDED *libveltrix.so" <(objdump -p "$prefix/probe_c")
run c_shared "$prefix/probe_c"
# Static: the archive and what it needs (pkg-config --static names it).
cc -std=c99 -Wall -Werror "$probes/probe.c" -o "$prefix/probe_c_static" $(pkg-config --cflags veltrix) \
  "$libdir/libveltrix.a" $(pkg-config --static --libs-only-other --libs-only-l veltrix | sed 's/-lveltrix//')
check "the static C program needs no libveltrix.so" bash -c "! objdump -p '$prefix/probe_c_static' | grep -q 'NEEDED *libveltrix'"
run c_static "$prefix/probe_c_static"

if command -v c++ >/dev/null; then
  cmake -S "$probes" -B "$prefix/cmake-build" -DCMAKE_PREFIX_PATH="$prefix/usr" -DCMAKE_BUILD_TYPE=Release \
    >"$prefix/cmake.log" 2>&1 && cmake --build "$prefix/cmake-build" >>"$prefix/cmake.log" 2>&1 \
    || { cat "$prefix/cmake.log"; echo "FAILED: find_package(Veltrix) and the build"; exit 1; }
  run cpp_shared "$prefix/cmake-build/probe_shared"
  run cpp_static "$prefix/cmake-build/probe_static"
fi
echo "installed library: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
