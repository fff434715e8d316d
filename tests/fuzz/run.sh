#!/usr/bin/env bash
# Runs one fuzz target of a GRUMLET_FUZZ build for a number of seconds:
#   tests/fuzz/run.sh BUILD_DIR TARGET SECONDS [libFuzzer options...]
# Seeds come from the build's game folder (BUILD_DIR/dist) and from the kept
# corpus tests/fuzz/seeds/TARGET; the corpus grows in BUILD_DIR/fuzz/corpus/TARGET,
# findings land in BUILD_DIR/fuzz/findings.
set -euo pipefail
build="$(cd "$1" && pwd)"
target="$2"
seconds="$3"
shift 3
dist="$build/dist"
work="$build/fuzz"
seeds="$work/seeds/$target"
corpus="$work/corpus/$target"
mkdir -p "$corpus" "$work/findings"
rm -rf "$seeds"
mkdir -p "$seeds"

# Small shipped files of the kinds the target reads (large ones only slow it).
seed() {
  local limit="$1"
  shift
  find "$dist" -type f \( "$@" \) -size -"$limit"k -exec cp --backup=numbered -t "$seeds" {} + 2>/dev/null || true
}
maxlen=65536
case "$target" in
  fuzz_picture)
    # Small shipped pictures as they are; the large ones (every JPEG is
    # 1024 pixels wide) also as 48 x 48 copies, so that runs stay fast.
    seed 24 -name '*.dds' -o -name '*.jpg' -o -name '*.bmp' -o -name '*.png'
    if command -v convert > /dev/null; then
      n=0
      for f in $(find "$dist" -type f \( -name '*.jpg' -o -name '*.bmp' -o -name '*.png' \) | sort); do
        n=$((n + 1))
        convert "$f" -resize 48x48 "$seeds/small$n.${f##*.}" 2>/dev/null || true
      done
      convert "$dist/gfx/sun.dds" -resize 48x48 -define dds:compression=dxt5 "$seeds/small_dxt5.dds" 2>/dev/null || true
      convert "$dist/gfx/sun.dds" -resize 48x48 -define dds:compression=dxt1 "$seeds/small_dxt1.dds" 2>/dev/null || true
      convert "$dist/lvl/level0/sky.jpg" -resize 40x24 -interlace JPEG "$seeds/small_progressive.jpg" 2>/dev/null || true
    fi
    maxlen=32768 ;;
  fuzz_ini) seed 64 -name '*.rdi' -o -name '*.ini' -o -name '*.rds'; maxlen=8192 ;;
  fuzz_terrain) seed 64 -name '*.rdl' ;;
  fuzz_sheet) seed 64 -name '*.xml'; maxlen=16384 ;;
  fuzz_ogg) seed 16 -name '*.ogg'; maxlen=32768 ;;
  fuzz_texture_list) seed 64 -name textures; maxlen=8192 ;;
  fuzz_splash) seed 16 -name '*.rds'; maxlen=4096 ;;
  fuzz_profile)
    # A new game's profile; the kept seeds hold the damaged ones.
    printf '\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\5\0\0\0\1\0\0\0\0\0\0\0' > "$seeds/new_game"
    maxlen=64 ;;
  fuzz_spawns)
    # Each shipped level's cpu.rdi, goodies.rdi and popup.rdi, each ended by a zero byte.
    maxlen=16384
    for level in "$dist"/lvl/level*/; do
      for f in cpu.rdi goodies.rdi popup.rdi; do
        cat "$level/$f" 2>/dev/null || true
        printf '\0'
      done > "$seeds/$(basename "$level")"
    done ;;
  fuzz_recording) seed 512 -name '*.rec'; maxlen=65536 ;;
  fuzz_level_records)
    # The used records of each shipped level: length prefix, merged.obj up
    # to its object count, collision.obj up to its box count.
    maxlen=32768
    for level in "$dist"/lvl/level*/; do
      name="$(basename "$level")"
      objects=$(od -An -td2 -j124 -N2 "$level/merged.obj" | tr -d ' ')
      boxes=$(od -An -td2 -j36 -N2 "$level/collision.obj" | tr -d ' ')
      mbytes=$(( (objects + 1) * 124 )); bbytes=$(( (boxes + 1) * 36 ))
      [ "$mbytes" -gt 24000 ] && mbytes=24000
      [ "$bbytes" -gt 8000 ] && bbytes=8000
      { printf "\\x$(printf %02x $((mbytes & 255)))\\x$(printf %02x $((mbytes >> 8)))"
        head -c "$mbytes" "$level/merged.obj"; head -c "$bbytes" "$level/collision.obj"; } \
        > "$seeds/$name"
    done ;;
  *) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac

# The corpus grown by earlier long runs, minimised, is kept with the sources.
kept="$(cd "$(dirname "$0")" && pwd)/seeds/$target"
if [ -d "$kept" ]; then cp -t "$seeds" "$kept"/* 2>/dev/null || true; fi

export GRUMLET_DIST="$dist" SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tests/lsan.supp:${LSAN_OPTIONS:-}"
cd "$work"
# The unit timeout counts wall time. Sizes are bounded, so one input takes
# well under a second of CPU; 30 s still catches a hang without calling a
# starved run on a busy machine one.
exec "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout=30 \
  -rss_limit_mb=3072 -artifact_prefix="$work/findings/$target-" -print_final_stats=1 \
  "$@" "$corpus" "$seeds"
