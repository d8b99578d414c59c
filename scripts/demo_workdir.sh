#!/usr/bin/env bash
# Prepares the demo's working copy (default build/demo) and prints its path:
# the debugger writes its project file, state file and memo there, never
# into the committed examples/demo. The program files are refreshed each
# time; a project file already there keeps the user's layouts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build/demo}"
mkdir -p "$work"
for f in "$root"/examples/demo/*; do
  name=$(basename "$f")
  case "$name" in
    kstdruvo.kpj) [ -e "$work/$name" ] || cp "$f" "$work/$name" ;;
    *) cp "$f" "$work/$name" ;;
  esac
done
cd "$work" && pwd
