#!/usr/bin/env bash
# ddhost as a person uses it: what it prints, and how it refuses bad input.
set -u
ddhost=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS STDOUT_PATTERN STDERR_PATTERN -- ARGS...
expect() {
  local status=$1 out_pattern=$2 err_pattern=$3
  shift 4
  local out err rc
  out=$("$ddhost" "$@" 2>/tmp/ddhost_cli_err.$$); rc=$?
  err=$(cat /tmp/ddhost_cli_err.$$)
  [ "$rc" -eq "$status" ] || fail "ddhost $* exited $rc, not $status"
  [ -z "$out_pattern" ] || grep -qE -- "$out_pattern" <<<"$out" || fail "ddhost $*: stdout lacks /$out_pattern/"
  if [ -n "$err_pattern" ]; then
    grep -qE -- "$err_pattern" <<<"$err" || fail "ddhost $*: stderr lacks /$err_pattern/: $err"
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "ddhost $*: the error takes more than one line: $err"
  fi
}

expect 0 'Condaro Dazi\. C / KTV 4x7 / V2\.30' '' -- 
expect 0 'Registered items: 380' '' --
expect 0 '^ 8  item array +variable_array_main$' '' -- items --kind "item array"
expect 0 '"name": "__KOPA__InterfaceVersion"' '' -- items --json
[ "$("$ddhost" items --json | grep -c '"name"')" -eq 380 ] || fail "items --json does not list 380 items"
[ "$("$ddhost" items --kind 6 | wc -l)" -eq 5 ] || fail "items --kind 6 does not list the 5 unit relations"
expect 0 '"Name": "manu_mode"' '' -- describe manu_mode --json
expect 0 '"error": null' '' -- describe manu_mode --set manu_mode=2 --set manu_format_display=1.5 --json
expect 0 'Ref: -> hot_key \(kind 2\)' '' -- describe hot_key
[ "$("$ddhost" describe device_status --json | grep -c '"OutputClasses"')" -eq 8 ] ||
  fail "describe device_status does not show eight bits with their classes"
[ "$("$ddhost" describe private_label_distributor --json | grep -c '"Value"')" -eq 79 ] ||
  fail "describe private_label_distributor does not show 79 entries"
expect 0 '"Description": "Tarnwick"' '' -- describe private_label_distributor --json
expect 0 '"valid": false' '' -- describe manu_relay_PID_Kp --set manu_relay_number=0 --set manu_relay_function=3 --json
expect 0 '"valid": true' '' -- describe manu_relay_PID_Kp --set manu_relay_number=2 --set manu_relay_function=3 --json

# Arrays and collections are filled after registration, so commands resolve through them.
out=$("$ddhost" describe read_member_of_variable_array --set variable_array_main_index=2 --json)
# The command's number and its 13 transactions' numbers.
[ "$(grep -c '"Number": ' <<<"$out")" -eq 14 ] || fail "command 144 lacks its 13 transactions"
# The last two references of transaction 1 (its reply's unit and value).
last2=$(sed '/"Number": 2,/q' <<<"$out" | grep -o '"Name": "[^"]*"' | tail -2 | tr '\n' ' ')
[ "$last2" = '"Name": "unit_none" "Name": "manu_mode" ' ] ||
  fail "command 144 transaction 1 does not follow variable_array_main_index: $last2"
expect 0 'Ref: -> meas_value_units \(kind 0\)' '' -- describe read_pv
expect 0 'diagnostics: none' '' -- describe read_pv

# Every registered item can be described, one after another in one session.
all=/tmp/ddhost_cli_all.$$
mapfile -t names < <("$ddhost" items | awk '{print $NF}')
"$ddhost" describe "${names[@]}" --json >"$all" 2>&1 ||
  fail "describing every item: $(grep -c '^    "error": {' "$all") requests failed"
[ "$(grep -c '^    "name": ' "$all")" -eq 380 ] || fail "describing every item does not answer 380 items"
rm -f "$all"
expect 0 '^\[$' '' -- describe tag date --json

# Menus: describe shows entries with references and flags; menu prints the tree.
expect 0 '^    - -> write_protect \(kind 0\)  DisplayValue ReadOnly$' '' -- describe hot_key
expect 0 '^Online  \(menu root_menu\)$' '' -- menu root_menu
expect 0 '^        1\. Setup 1  \(menu group_setup1_menu\)$' '' -- menu root_menu
expect 0 '^    6\. AO1  \(variable meas_analog_value\)  \[DisplayValue\]$' '' -- menu root_menu
expect 0 '^    7\. Write protect code  \(method meth_access_device\)$' '' -- menu root_menu
expect 0 '^diagnostics: none$' '' -- menu root_menu
expect 0 '^menu_Print_Offline  \(menu, no label\)$' '' -- menu menu_Print_Offline
expect 0 '^    2\. Poll addr  \(variable polling_address\)  \[ReadOnly\]$' '' -- menu __KOPA__connection_menu
# Conditional submenus follow --set; --lang picks the segment, default text where there is none.
[ "$("$ddhost" menu matrix_menu | grep -c '^    [0-9]*\. ')" -eq 10 ] || fail "matrix_menu does not show 10 entries"
out=$("$ddhost" menu matrix_menu --set current_input_enabled=1 --set manu_s_version_enabled=1 \
  --set manu_relay_number=2 --lang de)
[ "$(grep -c '^    [0-9]*\. ' <<<"$out")" -eq 13 ] || fail "matrix_menu with the options on does not show 13 entries"
grep -q '^    3\. Stromeingang  (menu group_input_menu)$' <<<"$out" || fail "menu --set: no current input at 3"
grep -q '^    6\. Check  (menu group_check_menu)$' <<<"$out" || fail "menu --lang de: no default text for Check"
expect 0 '^    3\. HART syuturyoku  \(menu hart_output\)$' '' -- menu root_menu --lang kt
expect 2 '' "no menu named 'tag'" -- menu tag
expect 2 '' "no menu named 'Root_menu'" -- menu Root_menu
expect 2 '' 'two-letter language code' -- menu root_menu --lang DE
expect 2 '' 'ddhost: ' -- menu
expect 2 '' 'VAR=VALUE' -- menu root_menu --set manu_relay_number

expect 2 '' "unknown command 'frobnicate'" -- frobnicate
expect 2 '' 'ddhost: ' -- items --kind 12
expect 2 '' 'ddhost: ' -- items --kind bogus
expect 2 '' "no item named 'Manu_mode'" -- describe Manu_mode
expect 2 '' 'ddhost: ' -- describe
expect 2 '' 'VAR=VALUE' -- describe manu_mode --set manu_mode
expect 2 '' "no variable named 'hot_key'" -- describe manu_mode --set hot_key=1
expect 2 '' 'is not a number' -- describe manu_mode --set manu_mode=two
expect 2 '' 'is not a number' -- describe manu_mode --set manu_mode=1.2.3
expect 2 '' 'does not fit' -- describe manu_mode --set manu_mode=99999999999

# run: a method against the simulated device; usage errors end with status 2.
expect 0 '^device:$' '' -- run send_manu_temperature_offset --set manu_temperature_offset=1.5 </dev/null
expect 0 '^  locked: yes$' '' -- run meth_protect_device --device locked=1 --device silent=0 </dev/null
expect 2 '' "no method named 'Loop_test'" -- run Loop_test
expect 2 '' "no method named 'manu_mode'" -- run manu_mode
expect 2 '' "unknown device option 'volume=3'" -- run loop_test --device volume=3
expect 2 '' 'silent=-1: takes a whole number' -- run loop_test --device silent=-1
expect 2 '' 'answer=42: takes two numbers' -- run loop_test --device answer=42
expect 2 '' 'answer-once=43:16: names no command' -- run loop_test --device answer-once=43:16
expect 2 '' 'answer=42:300: takes a response code' -- run loop_test --device answer=42:300
expect 2 '' 'fixed-range=20:4: needs 0 < LO < HI' -- run loop_test --device fixed-range=20:4
expect 2 '' 'locked=2: takes a whole number from 0 to 1' -- run loop_test --device locked=2
expect 2 '' 'two-letter language code' -- run loop_test --lang deu
expect 2 '' 'no variable named' -- run loop_test --set nothing=1
DD_DEVICE_ACCESS_CODE=4x expect 2 '' 'DD_DEVICE_ACCESS_CODE: the device access code must be two decimal digits' -- run loop_test
[ -z "$(DD_DEVICE_ACCESS_CODE=4x "$ddhost" run loop_test 2>&1 | grep -F 4x)" ] || fail "a bad access code is shown"


# Whole method runs: each pattern must match a line after the one the previous pattern matched.
in_order() {
  local what=$1 out=$2 from=1 p n
  shift 2
  for p in "$@"; do
    n=$(tail -n "+$from" <<<"$out" | grep -nE -m1 -- "$p" | cut -d: -f1)
    [ -n "$n" ] || { fail "$what: no /$p/ after line $((from - 1))"; return; }
    from=$((from + n))
  done
}
out=$("$ddhost" run loop_test --answer 0 --answer 3 </dev/null) || fail "run loop_test exited $?"
in_order "loop_test, 4 mA then End" "$out" '^  WARN-Loop should be removed from automatic control$' \
  'command 40 .*: meas_analog_value=4$' '^  <- response code 0' '^  Fld dev output is fixed at 4 mA$' \
  '^  abort methods of loop_test: leave_fixed_current_mode$' '^  -- method leave_fixed_current_mode$' \
  'command 40 .*: meas_analog_value=0$' '^  NOTE-Loop may be returned to automatic control$' '^  fixed current: off$'
grep -q 'return_to_normal' <<<"$out" && fail "loop_test: return_to_normal ran after a fixed current was accepted"

# The access code is the component's setting; it is typed but never shown.
out=$(DD_DEVICE_ACCESS_CODE=37 "$ddhost" run meth_manu_mode_resist --answer 37 </dev/null) ||
  fail "run meth_manu_mode_resist exited $?"
in_order "meth_manu_mode_resist" "$out" 'command 145 transaction 1 .*manu_mode=1$' '^  <- no answer$' \
  '^  <- no answer$' '^  <- response code 0' '^  \[2 s\] Please wait$' \
  '^  abort methods of meth_manu_mode_resist: meth_access_device$' '^  Please enter device access code!$' \
  '^  > \*\*$' 'manu_alarm_enable_code=\*\*$' '^  locked: no$' '^  mode \(manu_mode\): 1$'
grep -qw 37 <<<"$out" && fail "meth_manu_mode_resist: the access code is shown"
for answer in 12 cancel; do
  out=$(DD_DEVICE_ACCESS_CODE=37 "$ddhost" run meth_access_device --device locked=1 --answer $answer </dev/null)
  in_order "meth_access_device, answer $answer" "$out" '^  Wrong access code!$' '^  locked: yes$'
  grep -q 'command 145' <<<"$out" && fail "meth_access_device, answer $answer: a wrong code was written"
done
out=$("$ddhost" run master_reset_method --device answer-once=42:16 </dev/null)
in_order "master_reset_method, code 16" "$out" '^  Perform master reset \?$' '^  Command 42: Access restricted$'
grep -q '^  OK$\|\] OK$' <<<"$out" && fail "master_reset_method: OK shown after code 16"

rm -f /tmp/ddhost_cli_err.$$
echo "$failures failures"
[ "$failures" -eq 0 ]
