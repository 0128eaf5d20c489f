#!/usr/bin/env bash
# Writes a one-image icon file: SIZE by SIZE pixels, 24-bit colour, a plain square
# in COLOUR (rrggbb) with a frame in a darker shade. Each colour component must
# be at least 0x16 (the shell holds no NUL bytes, nor trailing newlines).
# Usage: make_icon.sh OUT SIZE COLOUR
set -euo pipefail
out=$1 size=$2 colour=$3

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
byte() { printf "\\x$(printf %02x "$1")"; }

r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2}))
row_bytes=$((size * 3))                      # 24-bit rows are already 4-byte aligned for 32 and 48
mask_row=$(((size + 31) / 32 * 4))
image=$((40 + size * row_bytes + size * mask_row))

{
  # ICONDIR and its one entry
  le16 0; le16 1; le16 1
  byte "$size"; byte "$size"; byte 0; byte 0; le16 1; le16 24; le32 "$image"; le32 22
  # BITMAPINFOHEADER: height counts the colour and the mask halves
  le32 40; le32 "$size"; le32 $((size * 2)); le16 1; le16 24; le32 0; le32 $((size * row_bytes)); le32 0; le32 0
  le32 0; le32 0
  inner=$(printf "\\x$(printf %02x $b)\\x$(printf %02x $g)\\x$(printf %02x $r)")
  frame=$(printf "\\x$(printf %02x $((b / 2)))\\x$(printf %02x $((g / 2)))\\x$(printf %02x $((r / 2)))")
  for ((y = 0; y < size; y++)); do
    line=""
    for ((x = 0; x < size; x++)); do
      if ((x < 2 || y < 2 || x >= size - 2 || y >= size - 2)); then line+=$frame; else line+=$inner; fi
    done
    printf '%s' "$line"
  done
  # AND mask: every pixel opaque
  for ((i = 0; i < size * mask_row; i++)); do byte 0; done
} >"$out"
