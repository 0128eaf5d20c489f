#!/usr/bin/env bash
# The end-to-end comparison: for every registered item, the JSON that the
# registered DLL produces through COM under Wine (ddhost_com) equals, byte for
# byte, what the native `ddhost describe NAME --json` prints.
# Usage: describe_matches_native.sh NATIVE_DDHOST DDHOST_COM_EXE
set -euo pipefail
native=$1 com=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$native" items | awk '{print $NF}' >"$work/names"
while read -r name; do "$native" describe "$name" --json || [ $? -eq 1 ]; done <"$work/names" >"$work/native.json"
wine "$com" >"$work/com.json"

count=$(wc -l <"$work/names")
if cmp -s "$work/native.json" "$work/com.json"; then
  echo "all $count items: the COM rendition equals the native one"
else
  echo "the COM rendition differs from the native one:" >&2
  diff "$work/native.json" "$work/com.json" | head -40 >&2
  exit 1
fi
