#!/usr/bin/env bash
# Installs the build into a temporary prefix, lists what was installed and checks the files that make
# the program a desktop citizen and a package: programs, manual pages, desktop entry, icons, metainfo,
# help pages found from the installed program, licence and notices, and no build path in a binary.
# Usage: install_tree_test.sh BUILD_DIR GUI(ON|OFF) VERSION APP_ID SOURCE_DIR [HELP_PROBE]
set -euo pipefail
build=$1
gui=$2
version=$3
id=$4
src=$5
probe=${6:-}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail=0
problem() { echo "FAILED: $*"; fail=1; }

cmake --install "$build" --prefix "$prefix" >"$prefix/.install.log" 2>&1 || { cat "$prefix/.install.log"; exit 1; }
echo "Installed into $prefix:"
(cd "$prefix" && find . -path ./.install.log -prune -o -type f -print | sort | sed 's|^\./|  |')

expect=(bin/veltrix-cli share/man/man1/veltrix-cli.1.gz share/doc/veltrix-cli/copyright
        share/doc/veltrix-cli/changelog.gz share/locale/ru/LC_MESSAGES/veltrix-cli.mo)
if [ "$gui" = ON ]; then
  expect+=(bin/veltrix "share/applications/$id.desktop" share/man/man1/veltrix.1.gz "share/metainfo/$id.metainfo.xml"
           share/doc/veltrix/copyright share/doc/veltrix/changelog.gz
           "share/icons/hicolor/scalable/apps/$id.svg" share/veltrix/help/index.html
           share/veltrix/translations/veltrix_ru.qm)
  for size in 16 32 48 64 128 256; do expect+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
fi
for f in "${expect[@]}"; do [ -s "$prefix/$f" ] || problem "missing $f"; done
for f in bin/veltrix-cli bin/veltrix; do
  [ -e "$prefix/$f" ] && { [ -x "$prefix/$f" ] || problem "$f is not executable"; }
done

# The installed command line runs from its new place and tells the project's version.
first=$("$prefix/bin/veltrix-cli" --version | head -1)
[[ "$first" == *" $version" || "$first" == "$version" ]] || problem "veltrix-cli --version says '$first', not $version"
if [ "$gui" = ON ]; then
  [ "$("$prefix/bin/veltrix" --version | head -1)" = "Version $version" ] || problem "veltrix --version"
fi
# Its messages come from the catalogue installed beside it.
said=$(LC_ALL=ru_RU.UTF-8 LANGUAGE= "$prefix/bin/veltrix-cli" 2>&1 | head -1 || true)
[ "$said" = "veltrix-cli: нужна команда" ] || problem "the installed veltrix-cli says '$said' in a Russian locale"
# The manual pages, compressed, carry the version too.
for page in "$prefix"/share/man/man1/*.1.gz; do
  gzip -dc "$page" | head -1 | grep -qF "Skarven II $version" || problem "$page does not name version $version"
done
[ -z "$(find "$prefix/share/man" -name '*.1')" ] || problem "a manual page is not compressed"

# No installed binary names the folders of the build.
for f in "$prefix"/bin/*; do
  python3 "$src/tests/package/no_paths.py" "$f" "$src" "$(cd "$build" && pwd)" || problem "$f names a folder of the build"
done

# The help pages are found from the installed program: the probe uses the program's own lookup and
# is placed beside it.
if [ "$gui" = ON ] && [ -n "$probe" ]; then
  cp "$probe" "$prefix/bin/help_folder_probe"
  found=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/help_folder_probe" "$prefix/share/veltrix/help") \
    || problem "the installed program does not find its help pages under the prefix (found: $found)"
  rm -f "$prefix/bin/help_folder_probe"
fi

# Every PNG of the theme has the size of its folder.
if [ "$gui" = ON ]; then
  for size in 16 32 48 64 128 256; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") \
      || problem "$png is no PNG"
    [ "$got" = "${size}x${size}" ] || problem "$png is $got"
  done
  entry="$prefix/share/applications/$id.desktop"
  for line in 'Exec=veltrix %f' "Icon=$id" 'Categories=Utility;TextTools;' 'MimeType=text/plain;' 'Type=Application'; do
    grep -qxF "$line" "$entry" || problem "the desktop entry lacks '$line'"
  done
  grep -q '^Comment=.' "$entry" || problem "no English comment"
  grep -q '^Comment\[ru\]=.' "$entry" || problem "no Russian comment"
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) || problem "desktop-file-validate: $out"
    [ -z "$out" ] || echo "desktop-file-validate says: $out"
  else
    echo "desktop-file-validate is not installed: not run"
  fi
fi

# The manual pages format without a warning.
if command -v man >/dev/null; then
  for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || problem "man -l $page failed"
    [ -z "$warnings" ] || problem "man -l $page: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || problem "$page has no NAME section"
  done
else
  echo "man is not installed: pages not checked"
fi

[ $fail -eq 0 ] && echo "install tree: 1 passed, 0 failed" || echo "install tree: 0 passed, 1 failed"
exit $fail
