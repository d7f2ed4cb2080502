#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
# Usage: scripts/deps.sh [build|run|test|bench|examples]...   (sourced or executed)
# Installs as root, or through sudo; without either it names what is missing, says how to install it
# and exits 1. VELTRIX_NO_APT=1 installs nothing (the build is then tried as the system stands); on a
# system without dpkg nothing is checked.
set -euo pipefail

pkgs_build=(cmake g++ make pkg-config qt6-base-dev libgl-dev libsqlite3-dev libgtest-dev libgmock-dev
            libbenchmark-dev hunspell-ru libhunspell-dev gettext qt6-tools-dev qt6-l10n-tools
            pybind11-dev python3-pybind11 python3-dev)
# Qt's own and the C library's translations: the dialogs of Qt and the system's reasons in Russian.
pkgs_run=(libqt6widgets6 libqt6printsupport6 libqt6network6 libsqlite3-0 xdg-utils fonts-dejavu-core
          qt6-translations-l10n libc-l10n)
# Tests, the package checks (CPack's Debian generator, AppStream) and the fuzz targets (clang, libFuzzer).
pkgs_test=(xvfb xauth xclip xdotool openbox python3 desktop-file-utils man-db poppler-utils debian-faq-ru manpages-ru
           manpages-de manpages-fr manpages-es manpages-pl manpages-cs manpages-uk manpages-sr
           debian-reference-en debian-reference-de debian-reference-fr debian-reference-es
           enca uchardet dpkg-dev file lintian appstream clang libclang-rt-dev locales zsh time gettext)
# Texts of many languages and scripts for the world benchmarks: gettext catalogues, translated manual pages.
pkgs_bench=(iso-codes libc-l10n libgtk-3-common xkb-data debian-faq-ru manpages-ru manpages-uk manpages-ja
            manpages-zh manpages-el manpages-vi manpages-it manpages-tr doublecmd-help-ru doublecmd-help-uk
            debian-reference-ja debian-reference-zh-cn debian-reference-zh-tw debian-reference-it
            debian-reference-pt-br debian-faq-ko debian-faq-ja debian-faq-zh-cn debian-faq-de debian-faq-fr
            debian-faq-it maint-guide-vi)

# The cluster example (examples/): Dask with its distributed scheduler, and pandas for CSV columns.
pkgs_examples=(python3-dask python3-distributed python3-pandas)

want=()
for group in "${@:-build run test}"; do
  for g in $group; do
    case "$g" in
      build) want+=("${pkgs_build[@]}") ;;
      run)   want+=("${pkgs_run[@]}") ;;
      test)  want+=("${pkgs_test[@]}") ;;
      bench) want+=("${pkgs_bench[@]}") ;;
      examples) want+=("${pkgs_examples[@]}") ;;
      *) echo "deps.sh: unknown group '$g' (build, run, test, bench, examples)" >&2; exit 2 ;;
    esac
  done
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "deps.sh: dpkg-query not found (not a Debian system?): packages not checked; trying the build as the system stands" >&2
  exit 0
fi

# The tests run the programs in a Russian UTF-8 locale: made once with localedef where it is missing.
ru_locale() {
  case " ${want[*]} " in *" locales "*) ;; *) return 0 ;; esac
  command -v locale >/dev/null 2>&1 && command -v localedef >/dev/null 2>&1 || return 0
  locale -a 2>/dev/null | grep -qix 'ru_RU.utf-\?8' && return 0
  [ "${VELTRIX_NO_APT:-0}" = 1 ] && return 0
  local run=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "deps.sh: the locale ru_RU.UTF-8 is missing (as root: localedef -i ru_RU -f UTF-8 ru_RU.UTF-8)" >&2; return 0; }
    run=(sudo)
  fi
  echo "Making the locale ru_RU.UTF-8" >&2
  "${run[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || echo "deps.sh: localedef could not make ru_RU.UTF-8" >&2
}

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  ru_locale
  exit 0
fi

if [ "${VELTRIX_NO_APT:-0}" = 1 ]; then
  echo "deps.sh: VELTRIX_NO_APT=1: not installing the missing packages: ${missing[*]}" >&2
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  {
    echo "deps.sh: these Debian packages are missing: ${missing[*]}"
    echo "Neither root nor sudo is available to install them. As root, run:"
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    echo "then run this again (or set VELTRIX_NO_APT=1 to try without them)."
  } >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
ru_locale
