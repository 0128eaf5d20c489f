#!/usr/bin/env bash
# ddhost upload, diff and download: round trips against the simulated device,
# files that must be refused before anything is written, and one upload and
# download through `ddhost device`.
set -u
ddhost=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v jq >/dev/null || { echo "jq missing: the configuration files cannot be edited"; exit 1; }

tmp=$(mktemp -d /tmp/ddhost_config.XXXXXX)
server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill -TERM "$server_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# run STATUS NAME ARGS...: ddhost ARGS with stdout in $tmp/NAME.out and stderr in $tmp/NAME.err.
run() {
  local status=$1 name=$2 rc
  shift 2
  timeout 60 "$ddhost" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err"
  rc=$?
  [ "$rc" -eq "$status" ] || fail "ddhost $* exited $rc, not $status: $(head -c 400 "$tmp/$name.err")"
}
# one_line NAME PATTERN: the error is one line that matches.
one_line() {
  [ "$(wc -l <"$tmp/$1.err")" -eq 1 ] && grep -qE -- "$2" "$tmp/$1.err" ||
    fail "$1: not one line matching /$2/: $(cat "$tmp/$1.err")"
}
# changed NAME: the simulated device's "parameters changed" lines after a run.
changed() { sed -n '/^  parameters changed:/,$p' "$tmp/$1.out"; }
# edit IN OUT NAME=JSON...: a copy of the file with those raw values.
edit() {
  local in=$1 out=$2 filter=. pair
  shift 2
  for pair in "$@"; do filter="$filter | (.variables[] | select(.name == \"${pair%%=*}\") | .raw.value) = ${pair#*=}"; done
  jq "$filter" "$in" >"$out"
}

# 1. The file: identity, component, time, typed values, no access code.
run 0 upload upload --out "$tmp/a.json"
file=$tmp/a.json
[ "$(jq -r .format "$file")/$(jq .version "$file")" = ddhost-configuration/1 ] || fail "upload: no format and version"
[ "$(jq -c '.device | [.manufacturer_id, .device_type, .device_id, .tag]' "$file")" = '[17,147,4711,"COND-01"]' ] ||
  fail "upload: the identity is $(jq -c .device "$file")"
[ "$(jq -r .component.version "$file")" = 1.4.188.39 ] || fail "upload: component $(jq -c .component "$file")"
jq -r .time "$file" | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z$' || fail "upload: time $(jq .time "$file")"
[ "$(jq -c '.variables[] | select(.name == "manu_alpha_value") | [.label, .raw.type, .shown]' "$file")" = \
  '["Alpha value","Single","2.10"]' ] || fail "upload: manu_alpha_value is not kept as a float"
[ "$(jq -c '.variables[] | select(.name == "manu_relay_PID_Kp") | has("raw"), .not_read' "$file" | tr '\n' ' ')" = \
  'false "its index means another parameter in the device'"'"'s configuration" ' ] ||
  fail "upload: a variable the device did not give is not recorded as not read"
[ "$(jq -c '.variables[] | select(.name == "manu_alarm_enable_code") | keys' "$file")" = '["label","name","not_read"]' ] ||
  fail "upload: the access code's entry holds more than its name and why it is not kept"
[ "$(jq '.variables | length' "$file")" -eq 155 ] || fail "upload: not every variable of the upload list"
grep -qE '^109 of 155 variables read from the device' "$tmp/upload.out" || fail "upload: $(tail -1 "$tmp/upload.out")"

# 2. Round trip: nothing differs, nothing is written.
run 0 same diff "$file" "$file"
grep -qx '0 differences (left: .*)' "$tmp/same.out" || fail "diff of a file with itself: $(cat "$tmp/same.out")"
run 0 device_same diff "$file"
run 0 back download "$file"
grep -q '^0 written, 0 skipped, 109 unchanged$' "$tmp/back.out" || fail "round trip: $(grep written "$tmp/back.out")"
[ "$(changed back)" = '  parameters changed: none' ] || fail "round trip changed the device: $(changed back)"

# 3. Three values edited: exactly those three, the unit first; diff names them.
three=(manu_temperature_offset=1.5 manu_measurement_temperature=2 manu_unit_display_conductivity=67)
edit "$file" "$tmp/b.json" "${three[@]}"
run 1 edited diff "$file" "$tmp/b.json"
[ "$(head -3 "$tmp/edited.out")" = "Measured unit (manu_unit_display_conductivity): mS/cm | uS/cm
Temp.meas. (manu_measurement_temperature): Fixed value | PT100
Temp.correct. (manu_temperature_offset): 0.0 | 1.5" ] || fail "diff of an edited copy: $(cat "$tmp/edited.out")"
run 1 device_edited diff "$tmp/b.json"
grep -qx '3 differences (left: .*b.json, right: the device)' "$tmp/device_edited.out" ||
  fail "diff of an edited copy with the device: $(cat "$tmp/device_edited.out")"
run 0 dry download "$tmp/b.json" --dry-run
[ "$(grep -c '^would write ' "$tmp/dry.out")" -eq 3 ] && ! grep -q '^write \|parameters changed' "$tmp/dry.out" ||
  fail "download --dry-run: $(cat "$tmp/dry.out")"
run 0 three download "$tmp/b.json"
[ "$(changed three)" = '  parameters changed:
    manu_measurement_temperature: 1 -> 2
    manu_temperature_offset: 0 -> 1.5
    manu_unit_display_conductivity: 66 -> 67' ] || fail "download of three edits: $(changed three)"
grep -q '^3 written, 0 skipped, 106 unchanged$' "$tmp/three.out" || fail "download of three edits: $(cat "$tmp/three.out")"

# 4. Refused files: one line, exit status 2, nothing written (no device state printed).
printf '{"format": "ddhost-configuration", "version": 1, "device": {' >"$tmp/cut.json"
echo 'not json' >"$tmp/text.json"
jq '.device.device_type = 148' "$file" >"$tmp/other.json"
jq 'del(.device.manufacturer_id)' "$file" >"$tmp/missing.json"
jq '.version = 2' "$file" >"$tmp/version.json"
jq '(.variables[] | select(.name == "tag") | .name) = "no_such_variable"' "$file" >"$tmp/unknown.json"
jq '(.variables[] | select(.name == "manu_temperature_offset") | .raw) = {"type": "Long", "value": 1}' "$file" >"$tmp/kind.json"
jq '(.variables[] | select(.name == "manu_temperature_offset") | .raw) = {"type": "Single", "value": "1.5"}' "$file" \
  >"$tmp/mistyped.json"
jq '(.variables[] | select(.name == "manu_alarm_enable_code")) += {"raw": {"type": "Long", "value": 58}, "shown": "58"}
    | del(.variables[] | select(.name == "manu_alarm_enable_code") | .not_read)' "$file" >"$tmp/code.json"
# A value out of its limits beside writable edits: none of them is written.
edit "$tmp/b.json" "$tmp/limits.json" manu_conc_tab_point_number=2
edit "$tmp/b.json" "$tmp/entry.json" manu_measurement_temperature=0
while read -r name pattern; do
  for command in download diff; do
    run 2 "$name.$command" "$command" "$tmp/$name.json"
    one_line "$name.$command" "^ddhost: .*$name\.json: $pattern"
    [ ! -s "$tmp/$name.$command.out" ] || fail "$command of $name.json printed: $(head -c 300 "$tmp/$name.$command.out")"
  done
done <<'EOF'
cut damaged configuration file: not JSON
text damaged configuration file: not JSON
other the file was made for another device type \(manufacturer 17, device type 148; this device: manufacturer 17, device type 147\)$
missing damaged configuration file: "device" has no "manufacturer_id"$
version configuration file version 2 is not known here
unknown damaged configuration file: 'no_such_variable' is no variable of the upload list$
kind damaged configuration file: 'manu_temperature_offset' holds a Long, which its type does not take$
mistyped damaged configuration file: variable 'manu_temperature_offset'.s raw value is not a Single$
code damaged configuration file: variable 'manu_alarm_enable_code' holds the access code
EOF
for name in limits entry; do
  run 2 "$name" download "$tmp/$name.json"
  [ ! -s "$tmp/$name.out" ] || fail "download of $name.json printed: $(cat "$tmp/$name.out")"
done
one_line limits '^ddhost: .*limits\.json: Number elem\. \(manu_conc_tab_point_number\): 2 is below its lower limit 4; nothing written$'
one_line entry '^ddhost: .*entry\.json: Temp\.meas\. \(manu_measurement_temperature\): 0 is not one of its entries; nothing written$'
run 2 args diff "$file" "$file" "$file"
run 2 nofile download "$tmp/none.json"
one_line nofile "cannot read"

# 5. Over HART-IP: upload, the refused file, then the edited one, against one served device.
timeout --foreground -s TERM 300 "$ddhost" device --listen 127.0.0.1:0 >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
port=
for _ in $(seq 50); do
  port=$(sed -n '1s/^serving the simulated device on hartip:\/\/127\.0\.0\.1:\([0-9]*\) .*/\1/p' "$tmp/server.out")
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -n "$port" ]; then
  url=hartip://127.0.0.1:$port
  run 0 wire_upload upload --out "$tmp/wire.json" --connect "$url"
  [ "$(jq -c 'del(.time)' "$tmp/wire.json")" = "$(jq -c 'del(.time)' "$file")" ] ||
    fail "upload --connect: the file differs from the one made in process"
  run 2 wire_limits download "$tmp/limits.json" --connect "$url"
  run 0 wire_three download "$tmp/b.json" --connect "$url"
  run 0 wire_after diff "$tmp/b.json" --connect "$url"
  kill -TERM "$server_pid"
  for _ in $(seq 50); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$server_pid" 2>/dev/null
  wait "$server_pid"
  server_pid=
  [ "$(sed -n '/^  parameters changed:/,$p' "$tmp/server.out")" = '  parameters changed:
    manu_measurement_temperature: 1 -> 2
    manu_temperature_offset: 0 -> 1.5
    manu_unit_display_conductivity: 66 -> 67' ] ||
    fail "download --connect: the served device ends with $(sed -n '/^  parameters changed:/,$p' "$tmp/server.out")"
else
  fail "ddhost device: no 'serving ... on hartip://127.0.0.1:PORT' line within 5 s: $(cat "$tmp/server.err")"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
