#!/usr/bin/env bash
# The AppStream metainfo as built: valid for appstreamcli (without the network), its id the desktop
# entry's file name, English and Russian texts, a screenshot, and the project's version as release.
# Usage: metainfo_test.sh SOURCE_DIR METAINFO APP_ID VERSION    (exit 77: appstreamcli missing)
set -euo pipefail
src=$1 file=$2 id=$3 version=$4
command -v appstreamcli >/dev/null || { echo "appstreamcli is not installed (Debian: appstream): skipped"; exit 77; }
passed=0 failed=0
check() { local name=$1; shift; if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi; }

out=$(appstreamcli validate --no-net --explain "$file" 2>&1) && valid=yes || valid=no
echo "$out"
check "appstreamcli validate --no-net" [ "$valid" = yes ]
check "the desktop entry has the component's name" [ -f "$src/desktop/$id.desktop" ]
check "the desktop entry's icon has it too" grep -qx "Icon=$id" "$src/desktop/$id.desktop"

facts=$(python3 - "$file" <<'PY'
import sys, xml.etree.ElementTree as ET
lang = '{http://www.w3.org/XML/1998/namespace}lang'
root = ET.parse(sys.argv[1]).getroot()
def langs(path):
    return sorted({e.get(lang, 'en') for e in root.findall(path)})
print('id', root.findtext('id'))
print('launchable', root.findtext('launchable'))
print('summary', *langs('summary'))
print('description', *langs('description/p'))
print('screenshots', len(root.findall('screenshots/screenshot/image')))
print('release', *[r.get('version') for r in root.findall('releases/release')][:1])
PY
)
echo "$facts"
fact() { grep -qxF "$1" <<<"$facts"; }
check "the component id" fact "id $id"
check "launched by its desktop entry" fact "launchable $id.desktop"
check "a summary in English and Russian" fact "summary en ru"
check "a description in English and Russian" fact "description en ru"
check "a screenshot" grep -qx "screenshots [1-9][0-9]*" <<<"$facts"
check "the release is the project's version" fact "release $version"
echo "metainfo: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
