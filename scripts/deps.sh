#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: scripts/deps.sh [build|run|test]...   (sourced or executed)
set -euo pipefail

pkgs_build=(cmake g++ make pkg-config qt6-base-dev libgl-dev libsqlite3-dev libgtest-dev libgmock-dev
            libbenchmark-dev hunspell-ru libhunspell-dev)
pkgs_run=(libqt6widgets6 libqt6printsupport6 libsqlite3-0 libcurl4 xdg-utils fonts-dejavu-core)
pkgs_test=(xvfb xauth xclip xdotool python3 desktop-file-utils man-db poppler-utils debian-faq-ru fortunes-ru enca uchardet
           manpages-ru manpages-de manpages-fr manpages-es manpages-pl manpages-cs manpages-uk manpages-sr)

want=()
for group in "${@:-build run test}"; do
  case "$group" in
    build) want+=("${pkgs_build[@]}") ;;
    run)   want+=("${pkgs_run[@]}") ;;
    test)  want+=("${pkgs_test[@]}") ;;
    *) for g in $group; do
         case "$g" in build) want+=("${pkgs_build[@]}");; run) want+=("${pkgs_run[@]}");;
                      test) want+=("${pkgs_test[@]}");; esac
       done ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
