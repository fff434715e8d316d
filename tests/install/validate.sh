#!/usr/bin/env bash
# The files that put the game on a desktop, checked by the tools distributions
# check them with: the desktop entry (desktop-file-validate), the AppStream
# metadata (appstreamcli, without the network), the man page (groff's
# warnings) and the icon sizes.
#
# Usage: validate.sh PACKAGING_BUILD_FOLDER GAME_FOLDER APP_ID
# Exit status 77 (skipped) when a validator is not installed
# (scripts/install-deps.sh installs them).
set -euo pipefail

OUT="${1:?usage: validate.sh PACKAGING_BUILD_FOLDER GAME_FOLDER APP_ID}"
DIST="${2:?}"
ID="${3:?}"

for tool in desktop-file-validate appstreamcli groff identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "validate: '$tool' is missing; run scripts/install-deps.sh" >&2
        exit 77
    fi
done

failed=0
fail() { echo "validate: FAIL: $*" >&2; failed=1; }

desktop="$OUT/$ID.desktop"
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate $desktop: $report"
fi
grep -qx "Icon=$ID" "$desktop" || fail "the desktop entry does not name the icon $ID"
grep -qx 'Categories=Game;.*' "$desktop" || fail "the desktop entry is not in Categories Game"

metainfo="$OUT/$ID.metainfo.xml"
if ! report=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    fail "appstreamcli validate $metainfo: $report"
fi
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not name the desktop entry"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metadata has no screenshot"
grep -q '<project_license>' "$metainfo" || fail "the metadata has no licence"

if ! report=$(groff -man -ww -z "$OUT/tamblewick.6" 2>&1) || [ -n "$report" ]; then
    fail "groff warns about tamblewick.6: $report"
fi

for size in 48 64 128 256; do
    icon="$DIST/icons/hicolor/${size}x${size}/apps/$ID.png"
    got=$(identify -format '%wx%h' "$icon" 2>&1) || got="unreadable ($got)"
    [ "$got" = "${size}x${size}" ] || fail "$icon is $got, not ${size}x${size}"
done

[ "$failed" -eq 0 ] && echo "validate: desktop entry, metadata, man page and icons pass"
exit "$failed"
