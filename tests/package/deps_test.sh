#!/usr/bin/env bash
# scripts/deps.sh in the situations a user meets, with stand-ins for id, dpkg-query, sudo and apt-get
# on a PATH of their own: root, sudo, neither, VELTRIX_NO_APT=1, no dpkg, nothing missing.
# Usage: deps_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/veltrix-deps-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # check NAME CONDITION...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; sed 's/^/  | /' "$work/out"; fi
}

# A PATH with the few real tools the script needs and the stand-ins of each case.
make_bin() {  # make_bin DIR UID INSTALLED(all|none) SUDO(yes|no) DPKG(yes|no)
  local bin=$1
  rm -rf "$bin"; mkdir -p "$bin"
  for tool in bash grep cat env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  printf '#!%s\n[ "${1:-}" = -u ] && echo %s || echo user\n' "$(command -v bash)" "$2" >"$bin/id"
  if [ "$5" = yes ]; then
    if [ "$3" = all ]; then status='install ok installed'; else status='unknown ok not-installed'; fi
    printf '#!%s\necho -n "%s"\n' "$(command -v bash)" "$status" >"$bin/dpkg-query"
  fi
  printf '#!%s\necho "apt-get $*" >>"%s/calls"\n' "$(command -v bash)" "$work" >"$bin/apt-get"
  if [ "$4" = yes ]; then
    printf '#!%s\necho "sudo $1" >>"%s/calls"\nexec "$@"\n' "$(command -v bash)" "$work" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
}
run() {  # run UID INSTALLED SUDO DPKG [ENV...] ; sets rc, leaves output in $work/out, calls in $work/calls
  make_bin "$work/bin" "$1" "$2" "$3" "$4"; shift 4
  rm -f "$work/calls"; touch "$work/calls"
  set +e
  env -i PATH="$work/bin" "$@" "$work/bin/bash" "$src/scripts/deps.sh" build test >"$work/out" 2>&1
  rc=$?
  set -e
}
has() { grep -qF -- "$1" "$work/out"; }
called() { grep -qF -- "$1" "$work/calls"; }
no_calls() { [ ! -s "$work/calls" ]; }

run 1000 none no yes
check "no root, no sudo: exits non-zero" [ "$rc" -ne 0 ]
check "no root, no sudo: names the packages" has "missing: cmake"
check "no root, no sudo: gives the command" has "apt-get install --no-install-recommends cmake"
check "no root, no sudo: installs nothing" no_calls

run 1000 none no yes VELTRIX_NO_APT=1
check "VELTRIX_NO_APT=1: goes on" [ "$rc" -eq 0 ]
check "VELTRIX_NO_APT=1: says so" has "VELTRIX_NO_APT=1"
check "VELTRIX_NO_APT=1: installs nothing" no_calls

run 1000 none no no
check "no dpkg: goes on" [ "$rc" -eq 0 ]
check "no dpkg: says so" has "dpkg-query not found"
check "no dpkg: installs nothing" no_calls

run 0 none no yes
check "root: installs" [ "$rc" -eq 0 ]
check "root: updates the lists" called "apt-get update"
check "root: installs the missing packages" called "apt-get install -y -qq --no-install-recommends cmake"

run 1000 none yes yes
check "sudo: installs through sudo" called "sudo apt-get"
check "sudo: the missing packages" called "apt-get install -y -qq --no-install-recommends cmake"

run 1000 all no yes
check "nothing missing: exit 0" [ "$rc" -eq 0 ]
check "nothing missing: installs nothing" no_calls

echo "deps script: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
