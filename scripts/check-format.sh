#!/usr/bin/env bash
# Fails when the lines a change adds or alters in C++ sources are not laid out as
# .clang-format says; lines the change leaves alone are not looked at, so code
# written before the formatter (or on a branch merged later) is only held to it
# where it is touched. The change is everything since BASE (default: the commit
# before HEAD, so the last commit or merge and whatever is not committed yet).
#   scripts/check-format.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-HEAD^}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "check-format: no commit $base to compare with; nothing checked"
  exit 0
fi
formatter=$(command -v clang-format-diff || command -v clang-format-diff-14 || true)
if [ -z "$formatter" ]; then
  echo "check-format: clang-format-diff is missing (Debian package clang-format)" >&2
  exit 2
fi
changes=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' '*.c')
[ -z "$changes" ] && exit 0
wrong=$(printf '%s\n' "$changes" | "$formatter" -p1 -style=file)
if [ -n "$wrong" ]; then
  printf '%s\n' "$wrong"
  echo "check-format: the lines above, changed since $base, are not formatted (clang-format)" >&2
  exit 1
fi
