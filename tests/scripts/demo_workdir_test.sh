#!/usr/bin/env bash
# The demo's working copy: made outside the committed examples/demo, which a
# run leaves as it was; a second start keeps the user's project file and
# refreshes the program.
set -euo pipefail
root="$1"
work="$(mktemp -d)/demo"
trap 'rm -rf "$(dirname "$work")"' EXIT
before=$(cd "$root/examples/demo" && sha256sum * | sha256sum)
out=$(bash "$root/scripts/demo_workdir.sh" "$work")
[ "$out" = "$work" ] || { echo "printed $out, not $work"; exit 1; }
[ -f "$work/demo.elf" ] && [ -f "$work/kstdruvo.kpj" ] && [ -f "$work/init.mcr" ] || { echo "copy incomplete"; exit 1; }
# what the debugger does there: rewrite the project file, write its files
echo "user layout" > "$work/kstdruvo.kpj"
echo "memo" > "$work/Memo.KS"
echo "stale" > "$work/demo.elf"
bash "$root/scripts/demo_workdir.sh" "$work" > /dev/null
[ "$(cat "$work/kstdruvo.kpj")" = "user layout" ] || { echo "the user's project file was replaced"; exit 1; }
cmp -s "$work/demo.elf" "$root/examples/demo/demo.elf" || { echo "the program was not refreshed"; exit 1; }
after=$(cd "$root/examples/demo" && sha256sum * | sha256sum)
[ "$before" = "$after" ] || { echo "examples/demo changed"; exit 1; }
[ ! -e "$root/examples/demo/Memo.KS" ] && [ ! -e "$root/examples/demo/KSTDRUVO.DAT" ] || { echo "files left in examples/demo"; exit 1; }
echo ok
