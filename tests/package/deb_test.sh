#!/usr/bin/env bash
# Makes the Debian packages with cpack into a temporary folder (nothing is installed on the system) and
# checks their control fields and file lists with dpkg-deb: veltrix-cli (the command line, with no Qt)
# and, with the desktop program, veltrix, which depends on it. For each: name, version, section, a
# Depends that holds the package of every shared library its program links, the machine-readable
# copyright with every third-party licence, the Debian changelog, compressed manual pages, and
# programs that carry no path of the build.
# Usage: deb_test.sh BUILD_DIR SOURCE_DIR GUI(ON|OFF) VERSION APP_ID [CLI_RUNTIME_LINKED(ON|OFF)]
#        (exit 77: no dpkg-deb/cpack)
set -euo pipefail
build=$(cd "$1" && pwd) src=$(cd "$2" && pwd) gui=$3 version=$4 id=$5 runtime_linked=${6:-OFF}
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (Debian: cmake dpkg-dev file): skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { local name=$1; shift; if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
arch=$(dpkg --print-architecture)
major=${version%%.*}
packages=(veltrix-cli "libveltrix$major" libveltrix-dev)
[ "$gui" = ON ] && packages+=(veltrix)
made=("$work"/out/*.deb)
check "one .deb per package (${#made[@]} made)" [ ${#made[@]} -eq ${#packages[@]} ]

for package in "${packages[@]}"; do
  deb=$work/out/${package}_${version}_${arch}.deb
  [ -f "$deb" ] || { cat "$work/cpack.log"; echo "FAILED: no $(basename "$deb")"; failed=$((failed + 1)); continue; }
  echo "made $(basename "$deb")"
  dpkg-deb -I "$deb" | sed 's/^/  /'
  field() { dpkg-deb -f "$deb" "$1"; }
  check "$package: Package" [ "$(field Package)" = "$package" ]
  check "$package: Version $version" [ "$(field Version)" = "$version" ]
  case "$package" in
    libveltrix-dev) section=libdevel kind=development ;;
    libveltrix*) section=libs kind=library ;;
    veltrix) section=text kind=desktop ;;
    *) section=text kind="command line" ;;
  esac
  check "$package: Section $section" [ "$(field Section)" = "$section" ]
  check "$package: a maintainer" [ -n "$(field Maintainer)" ]
  check "$package: the architecture of the build" [ "$(field Architecture)" = "$arch" ]
  description=$(field Description)
  check "$package: a synopsis of its own" grep -q "^repair Russian text .* ($kind)\$" <<<"$(head -1 <<<"$description")"
  check "$package: description lines of at most 80 columns" [ -z "$(awk 'length > 80' <<<"$description")" ]

  # Every library its program needs at run time comes from a package the Depends names.
  depends=$(field Depends)
  echo "Depends: $depends"
  names() { tr ',' '\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$1"; }
  case "$package" in
    veltrix-cli) program=$build/cli/veltrix-cli ;;
    veltrix) program=$build/mainwnd/veltrix ;;
    libveltrix-dev) program="" ;;
    *) program=$(readlink -f "$build/lib/libveltrix.so.$major") ;;
  esac
  [ -n "$program" ] && for lib in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')
    owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -1 | cut -d: -f1) \
      || owner=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || owner=""
    [ -n "$owner" ] || { echo "  ($lib: no package owns $path)"; continue; }
    check "$package: Depends names $owner (for $lib)" names "$owner"
  done
  if [ "$package" = libveltrix-dev ]; then
    check "libveltrix-dev depends on libveltrix$major $version" grep -qF "libveltrix$major (= $version)" <<<"$depends"
  elif [ "$package" = "libveltrix$major" ]; then
    check "libveltrix$major needs no Qt and no SQLite" [ -z "$(grep -io 'qt6\|sqlite' <<<"$depends" || true)" ]
  elif [ "$package" = veltrix-cli ]; then
    check "veltrix-cli needs no Qt" [ -z "$(grep -io 'qt6' <<<"$depends" || true)" ]
    check "veltrix-cli links SQLite as a shared library" names libsqlite3-0
    if [ "$runtime_linked" = ON ]; then
      # Linked into the program (VELTRIX_CLI_STATIC_RUNTIME): neither needed nor depended on.
      needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
      check "veltrix-cli carries the C++ runtime inside" [ -z "$(grep -E '^lib(stdc\+\+|gcc_s)\.' <<<"$needed" || true)" ]
      check "veltrix-cli does not depend on the shared C++ runtime" eval '! names libstdc++6'
    else
      check "veltrix-cli links the C++ runtime as a shared library" names libstdc++6
    fi
  else
    check "veltrix depends on veltrix-cli $version" grep -qF "veltrix-cli (= $version)" <<<"$depends"
  fi

  # A link is listed as "PATH -> TARGET": its path is what the package holds.
  dpkg-deb -c "$deb" | sed 's/ -> .*//' | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/$package.files"
  has() { grep -qxF "$1" "$work/$package.files"; }
  doc=/usr/share/doc/$package
  multiarch=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  if [ "$package" = libveltrix-dev ]; then
    expect=(/usr/include/veltrix/veltrix.h /usr/include/veltrix/veltrix.hpp "$multiarch/libveltrix.so"
            "$multiarch/libveltrix.a" "$multiarch/pkgconfig/veltrix.pc" "$multiarch/cmake/Veltrix/VeltrixConfig.cmake")
  elif [ "$package" = "libveltrix$major" ]; then
    expect=("$multiarch/libveltrix.so.$major")
  elif [ "$package" = veltrix-cli ]; then
    expect=(/usr/bin/veltrix-cli /usr/share/man/man1/veltrix-cli.1.gz /usr/share/bash-completion/completions/veltrix-cli
            /usr/share/zsh/vendor-completions/_veltrix-cli /usr/share/locale/ru/LC_MESSAGES/veltrix-cli.mo)
  else
    expect=(/usr/bin/veltrix /usr/share/man/man1/veltrix.1.gz "/usr/share/applications/$id.desktop"
            "/usr/share/metainfo/$id.metainfo.xml" "/usr/share/icons/hicolor/scalable/apps/$id.svg"
            "/usr/share/icons/hicolor/48x48/apps/$id.png" /usr/share/veltrix/help/index.html
            /usr/share/veltrix/translations/veltrix_ru.qm)
  fi
  expect+=("$doc/copyright" "$doc/changelog.gz")
  for f in "${expect[@]}"; do check "$package holds $f" has "$f"; done
  check "$package: nothing outside /usr" [ -z "$(grep -v '^/usr\(/\|$\)' "$work/$package.files" | grep -vx '/' || true)" ]
  check "$package: no uncompressed manual page" [ -z "$(grep '^/usr/share/man/.*\.[0-9]$' "$work/$package.files" || true)" ]

  # The contents: the copyright file in the Debian format with every licence, the Debian changelog,
  # programs that run and name no build path.
  root=$work/root-$package
  dpkg-deb -x "$deb" "$root"
  copyright=$root$doc/copyright
  check "$package: copyright in the machine-readable format" \
    grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$copyright"
  check "$package: copyright with a year" grep -qE "^Copyright: [0-9]{4} Tarnwick Labs$" "$copyright"
  check "$package: the MIT licence" grep -qx " MIT License" "$copyright"
  check "$package: the dictionary's licence" grep -qF "Redistributions in binary form must reproduce" "$copyright"
  for p in $(bash "$src/scripts/model_sources.sh" "$src"); do
    check "$package: the terms of $p" grep -qE "^ Package: $p( |\$)" "$copyright"
  done
  first=$(gzip -dc "$root$doc/changelog.gz" | head -1)
  check "$package: the changelog is Debian's and begins with $version ($first)" \
    grep -qE "^veltrix \($version\) [a-z]+; urgency=[a-z]+\$" <<<"$first"
  for program in "$root"/usr/bin/* "$root"/usr/lib/*/libveltrix.so.*.*; do
    [ -f "$program" ] || continue
    check "$(basename "$program") names no build path" python3 "$src/tests/package/no_paths.py" "$program" "$src" "$build"
  done
  if [ "$package" = veltrix-cli ]; then
    line=$("$root/usr/bin/veltrix-cli" --version | head -1)
    check "veltrix-cli --version says $version ($line)" grep -qE "(^| )$version\$" <<<"$line"
  fi
done
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
