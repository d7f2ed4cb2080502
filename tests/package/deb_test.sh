#!/usr/bin/env bash
# Makes the Debian package with cpack into a temporary folder (nothing is installed on the system) and
# checks its control fields and file list with dpkg-deb: name, version, section, a Depends that holds
# the package of every shared library the programs link, licence, notices, changelog, and programs
# that carry no path of the build.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR GUI(ON|OFF) VERSION APP_ID    (exit 77: no dpkg-deb/cpack)
set -euo pipefail
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd) gui=$3 version=$4 id=$5
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian: cmake dpkg-dev file): skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { local name=$1; shift; if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { cat "$work/cpack.log"; echo "no single .deb made"; exit 1; }
deb=${debs[0]}
echo "made $(basename "$deb")"
dpkg-deb -I "$deb" | sed 's/^/  /'
field() { dpkg-deb -f "$deb" "$1"; }

check "Package: veltrix" [ "$(field Package)" = veltrix ]
check "Version: $version" [ "$(field Version)" = "$version" ]
check "Section: text" [ "$(field Section)" = text ]
check "a maintainer" [ -n "$(field Maintainer)" ]
check "a description" [ -n "$(field Description)" ]
check "the architecture of the build" [ "$(field Architecture)" = "$(dpkg --print-architecture)" ]

# Every library the programs need at run time comes from a package the Depends names.
depends=$(field Depends)
echo "Depends: $depends"
names() { tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$1"; }
programs=("$build/cli/veltrix-cli")
[ "$gui" = ON ] && programs+=("$build/mainwnd/veltrix")
for program in "${programs[@]}"; do
  for lib in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) \
      || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || owner=""
    [ -n "$owner" ] || { echo "  ($lib: no package owns $path)"; continue; }
    check "Depends names $owner (for $lib of $(basename "$program"))" names "$owner"
  done
done

dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/files"
has() { grep -qxF "$1" "$work/files"; }
expect=(/usr/bin/veltrix-cli /usr/share/man/man1/veltrix-cli.1 /usr/share/doc/veltrix/copyright
        /usr/share/doc/veltrix/changelog.gz /usr/share/doc/veltrix/THIRD-PARTY-NOTICES)
if [ "$gui" = ON ]; then
  expect+=(/usr/bin/veltrix /usr/share/man/man1/veltrix.1 "/usr/share/applications/$id.desktop"
           "/usr/share/metainfo/$id.metainfo.xml" "/usr/share/icons/hicolor/scalable/apps/$id.svg"
           "/usr/share/icons/hicolor/48x48/apps/$id.png" /usr/share/veltrix/help/index.html)
fi
for f in "${expect[@]}"; do check "the package holds $f" has "$f"; done
check "nothing outside /usr" [ -z "$(grep -v '^/usr\(/\|$\)' "$work/files" | grep -vx '/' || true)" ]

# The contents: licence, changelog of this version, programs that run and name no build path.
dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/veltrix
check "copyright is the MIT licence" grep -qx "MIT License" "$doc/copyright"
check "the changelog begins with $version" grep -q "^Skarven II $version " <(gzip -dc "$doc/changelog.gz" | head -1)
first=$("$work/root/usr/bin/veltrix-cli" --version | head -1)
check "veltrix-cli --version says $version ($first)" grep -qE "(^| )$version\$" <<<"$first"
for program in "$work"/root/usr/bin/*; do
  check "$(basename "$program") names no build path" python3 "$src/tests/package/no_paths.py" "$program" "$src" "$build"
done
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
