#!/usr/bin/env bash
# Compares parcelwright-cli with zip, unzip and pigz on the same trees: wall time
# (median of RUNS runs), peak memory (/usr/bin/time %M) and output size.
#   build        against  zip -9 -r, and against  tar cf - DIR | pigz -9 -p2
#   build, store-only project  against  zip -0 -r
#   test         against  unzip -tq
#   extract (every CRC checked)  against  unzip -q
#   rebuild after changing one file  against  zip -9 -r -u on the same change
#   rebuild with nothing changed  against  zip -9 -r -u with nothing to do
# Trees: a generated one, and the game data of pingus-data and hedgewars-data where
# those packages are installed.
# Then, once each (PEAK=0 skips it), the peak memory of build, test and extract of a
# 1 GiB tree and of one 1 GiB file.
# Not part of the tests. Usage: bench/compare.sh [path/to/parcelwright-cli]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cli=${1:-$root/build/release/bin/parcelwright-cli}
runs=${RUNS:-5}
for tool in "$cli" zip unzip pigz /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup installs zip, unzip, pigz and time)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/pw-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Text that compresses like scripts and locale files, random bytes that do not
# (sounds, packed textures), and tiny files that the default rules store.
generate_tree() {
  local tree=$1 folder
  for f in $(seq 0 39); do
    folder=$tree/Folder$((f % 8))/Sub$f
    mkdir -p "$folder"
    for i in $(seq 0 14); do
      awk -v seed=$((f * 100 + i)) -v n=$((2000 + (f * 37 + i * 101) % 6000)) 'BEGIN {
        srand(seed); split("unit tank armour speed scout harvest build attack defend local function end return if then", w, " ")
        for (j = 0; j < n; j++) printf "%s%s", w[int(rand() * 15) + 1], (j % 12 == 11) ? "\n" : " " }' \
        >"$folder/Script$i.lua"
    done
    for i in $(seq 0 7); do head -c $((40000 + (f * 7919 + i * 104729) % 200000)) /dev/urandom >"$folder/Sound$i.wav"; done
    for i in $(seq 0 2); do echo "tiny $f $i" >"$folder/Tiny$i.txt"; done
  done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# measure PREPARE COMMAND...: runs PREPARE (untimed) and COMMAND RUNS times; prints
# the median seconds and the median peak kilobytes.
measure() {
  local prepare=$1 start end
  shift
  : >"$work/times"
  : >"$work/mems"
  for _ in $(seq "$runs"); do
    eval "$prepare"
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000)) >>"$work/times"
    tail -n 1 "$work/mem" >>"$work/mems"
  done
  echo "$(median <"$work/times") $(median <"$work/mems")"
}

row() {  # label, ours "usec kb", theirs "usec kb", our size, their size (ratio = ours / theirs)
  local ours=($2) theirs=($3)
  awk -v l="$1" -v ot="${ours[0]}" -v om="${ours[1]}" -v tt="${theirs[0]}" -v tm="${theirs[1]}" \
      -v os="${4:-}" -v ts="${5:-}" 'BEGIN {
    printf "%-28s %9.3f s %9.3f s %7.2f   %8d KB %8d KB", l, ot / 1e6, tt / 1e6, ot / tt, om, tm
    if (os != "") printf "   %7.2f MB %7.2f MB", os / 1048576, ts / 1048576
    printf "\n" }'
}

compare_tree() {
  local name=$1 tree=$2
  local files bytes
  files=$(find "$tree" -type f | wc -l)
  bytes=$(find "$tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  printf '\n%s: %d files, %.1f MB; medians of %d runs; ratio = parcelwright / zip\n' "$name" "$files" \
    "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$runs"
  printf '%-28s %11s %11s %7s   %11s %11s   %10s %10s\n' "operation" "parcelwr." "zip" "ratio" "peak pw" \
    "peak zip" "size pw" "size zip"

  local w=$work/results-$name
  mkdir -p "$w"
  # A copy keeps the times and can be changed for the rebuilds.
  cp -a "$tree" "$w/tree"
  tree=$w/tree
  "$cli" -q init "$w/default.arciv" --name "$name" --toc Data Data "$tree" >/dev/null 2>&1
  # Every file stored: each file's own storage overrides the rules.
  sed 's/Store = -1,/Store = 0,/' "$w/default.arciv" >"$w/store.arciv"

  local ours theirs
  ours=$(measure "rm -f '$w/a.big'" "$cli" -q build "$w/default.arciv" -o "$w/a.big")
  theirs=$(cd "$tree" && measure "rm -f '$w/a.zip'" zip -q -9 -r "$w/a.zip" .)
  row "build / zip -9" "$ours" "$theirs" "$(stat -c %s "$w/a.big")" "$(stat -c %s "$w/a.zip")"
  theirs=$(measure "rm -f '$w/a.tgz'" sh -c "tar cf - -C '$tree' . | pigz -9 -p2 >'$w/a.tgz'")
  row "build / tar | pigz -9 -p2" "$ours" "$theirs" "$(stat -c %s "$w/a.big")" "$(stat -c %s "$w/a.tgz")"

  ours=$(measure "rm -f '$w/s.big'" "$cli" -q build "$w/store.arciv" -o "$w/s.big")
  theirs=$(cd "$tree" && measure "rm -f '$w/s.zip'" zip -q -0 -r "$w/s.zip" .)
  row "build store-only / zip -0" "$ours" "$theirs" "$(stat -c %s "$w/s.big")" "$(stat -c %s "$w/s.zip")"

  ours=$(measure ":" "$cli" -q test "$w/a.big")
  theirs=$(measure ":" unzip -tq "$w/a.zip")
  row "test / unzip -tq" "$ours" "$theirs"

  ours=$(measure "rm -rf '$w/x'" "$cli" -q extract "$w/a.big" "$w/x")
  theirs=$(measure "rm -rf '$w/x'" unzip -q "$w/a.zip" -d "$w/x")
  row "extract / unzip -q" "$ours" "$theirs"

  # The largest compressed file changes before every run; both start from the
  # archive of the unchanged tree.
  local changed
  changed=$(find "$tree" -type f -name '*.lua' -printf '%s %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
  [ -n "$changed" ] || changed=$(find "$tree" -type f -printf '%s %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
  cp -p "$changed" "$w/changed.orig"
  cp "$w/a.big" "$w/a.big.orig"
  cp "$w/a.zip" "$w/a.zip.orig"
  local change="cp -p '$w/changed.orig' '$changed'; echo \$RANDOM >>'$changed'; touch '$changed'"
  ours=$(measure "$change; cp '$w/a.big.orig' '$w/a.big'" "$cli" -q build "$w/default.arciv" -o "$w/a.big")
  theirs=$(cd "$tree" && measure "$change; cp '$w/a.zip.orig' '$w/a.zip'" zip -q -9 -r -u "$w/a.zip" .)
  row "rebuild one change / zip -u" "$ours" "$theirs"
  cp -p "$w/changed.orig" "$changed"

  # Nothing changed since the archive was made: zip says so (status 12) and writes nothing.
  cp "$w/a.big.orig" "$w/a.big"
  cp "$w/a.zip.orig" "$w/a.zip"
  ours=$(measure ":" "$cli" -q build "$w/default.arciv" -o "$w/a.big")
  theirs=$(cd "$tree" && measure ":" sh -c 'zip -q -9 -r -u "$0" . || [ $? -eq 12 ]' "$w/a.zip")
  row "rebuild unchanged / zip -u" "$ours" "$theirs"
  rm -rf "$w"
}

# Peak memory of one run each on trees far larger than any buffer.
peak_rows() {
  local w=$work/peak
  mkdir -p "$w/tree" "$w/file"
  for i in $(seq 0 31); do
    { yes "local unit = build(tank, $i) -- armour speed scout harvest" || true; } | head -c $((16 << 20)) >"$w/tree/script$i.lua"
    head -c $((16 << 20)) /dev/urandom >"$w/tree/sound$i.ogg"
  done
  { yes "function think(unit) return unit.armour * 2 + unit.speed end" || true; } | head -c $((1 << 30)) >"$w/file/huge.lua"
  printf '\npeak memory, one run each (goal: at most 65536 KB)\n'
  printf '%-28s %11s %11s %11s\n' "tree" "build KB" "test KB" "extract KB"
  local what b t x
  for what in tree file; do
    "$cli" -q init "$w/$what.arciv" --name "$what" --toc Data Data "$w/$what" >/dev/null 2>&1
    b=$(measure ":" "$cli" -q build "$w/$what.arciv" -o "$w/$what.big" | cut -d' ' -f2)
    t=$(measure ":" "$cli" -q test "$w/$what.big" | cut -d' ' -f2)
    x=$(measure "rm -rf '$w/x'" "$cli" -q extract "$w/$what.big" "$w/x" | cut -d' ' -f2)
    printf '%-28s %11d %11d %11d\n' "1 GiB $what" "$b" "$t" "$x"
    rm -rf "$w/x" "$w/$what.big"
  done
  rm -rf "$w"
}

generate_tree "$work/generated"
compare_tree generated "$work/generated"

if [ -d /usr/share/games/pingus/data ]; then
  compare_tree pingus-data /usr/share/games/pingus/data
fi
if [ -d /usr/share/games/hedgewars/Data ]; then
  compare_tree hedgewars-data /usr/share/games/hedgewars/Data
fi

if [ "${PEAK:-1}" != 0 ]; then
  runs=1 peak_rows
fi
