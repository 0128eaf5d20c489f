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
  out=$(timeout 60 "$ddhost" "$@" 2>/tmp/ddhost_cli_err.$$); rc=$?
  err=$(cat /tmp/ddhost_cli_err.$$)
  [ "$rc" -eq "$status" ] || fail "ddhost $* exited $rc, not $status"
  [ -z "$out_pattern" ] || grep -qE -- "$out_pattern" <<<"$out" || fail "ddhost $*: stdout lacks /$out_pattern/"
  if [ -n "$err_pattern" ]; then
    grep -qE -- "$err_pattern" <<<"$err" || fail "ddhost $*: stderr lacks /$err_pattern/: $err"
    [ "$(wc -l <<<"$err")" -eq 1 ] || fail "ddhost $*: the error takes more than one line: $err"
  fi
}

expect 0 'Condaro Dazi\. C / KTV 4x7 / V2\.30' '' -- 
# The overview, the plain list and the JSON list agree on the registered items.
count=$("$ddhost" items | wc -l)
[ "$count" -gt 0 ] || fail "items lists nothing"
expect 0 "Registered items: $count\$" '' --
expect 0 '^ 8  item array +variable_array_main$' '' -- items --kind "item array"
expect 0 '"name": "__KOPA__InterfaceVersion"' '' -- items --json
[ "$("$ddhost" items --json | grep -c '"name"')" -eq "$count" ] || fail "items --json does not list $count items"
units=$("$ddhost" items | awk '$1 == 6' | wc -l)
[ "$units" -gt 0 ] || fail "items lists no unit relation"
[ "$("$ddhost" items --kind 6 | wc -l)" -eq "$units" ] || fail "items --kind 6 does not list the $units unit relations"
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
[ "$(grep -c '^    "name": ' "$all")" -eq "$count" ] || fail "describing every item does not answer $count items"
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
expect 2 '' '--max-exchanges takes a whole number from 1, not 0' -- run loop_test --max-exchanges 0
expect 2 '' '--max-exchanges takes a whole number from 1, not -1' -- run loop_test --max-exchanges -1
expect 2 '' 'ddhost: ' -- run loop_test --max-exchanges many
# Only method runs use the access code.
DD_DEVICE_ACCESS_CODE=4x expect 0 "Registered items: $count\$" '' --
DD_DEVICE_ACCESS_CODE=4x expect 0 '^ 8  item array +variable_array_main$' '' -- items --kind "item array"
DD_DEVICE_ACCESS_CODE=4x expect 0 '"Name": "manu_mode"' '' -- describe manu_mode --json
DD_DEVICE_ACCESS_CODE=4x expect 0 '^Online  \(menu root_menu\)$' '' -- menu root_menu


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

# Every run ends by itself: where the host stops a method it aborts it as the
# user would (its abort methods run), prints the state and exits with 1.
expect 1 '^  fixed current: off$' '^ddhost: leave_fixed_current_mode was aborted after 1000 exchanges' \
  -- run leave_fixed_current_mode --device answer=40:7 </dev/null
out=$(timeout 60 "$ddhost" run leave_fixed_current_mode --device answer=40:7 --max-exchanges 5 </dev/null 2>&1)
[ "$(grep -c '^  -> command 40 transaction' <<<"$out")" -eq 5 ] || fail "--max-exchanges 5 does not send 5 exchanges"
in_order "--max-exchanges 5" "$out" '^  -> command 40: not sent: the method has used its 5 exchanges' \
  '^  abort methods of leave_fixed_current_mode: none$' '^device:$' 'after 5 exchanges'
expect 1 '^  fixed current: off$' '^ddhost: the scripted answers ran out: loop_test was aborted' \
  -- run loop_test --answer 0 </dev/null
out=$("$ddhost" run loop_test --answer 0 </dev/null 2>/dev/null)
in_order "loop_test, answers run out" "$out" '^  Choose analog output level' '^  > \(no answer left: abort\)$' \
  '^  abort methods of loop_test: leave_fixed_current_mode$' 'command 40 .*: meas_analog_value=0$' \
  '^  fixed current: off$'
out=$("$ddhost" run loop_test --answer 0 --answer abort </dev/null) || fail "loop_test aborted at an acknowledgement exited $?"
in_order "loop_test, abort at an acknowledgement" "$out" '^  Fld dev output is fixed at 4 mA$' '^  > abort$' \
  '^  abort methods of loop_test: leave_fixed_current_mode$' '^  fixed current: off$'

# Ctrl-C: at a terminal (a pseudo-terminal) and without one.
if command -v python3 >/dev/null; then
  timeout 120 python3 - "$ddhost" <<'PY' || fail "Ctrl-C: see above"
import os, pty, re, select, signal, subprocess, sys, tempfile, termios, time

ddhost = sys.argv[1]
failures = []


def fail(what):
    failures.append(what)


def at_terminal(what, args, steps, limit=10):
    """Runs ddhost on a pseudo-terminal: each step waits for its text after the
    previous step's, then types its bytes. Returns output, wait status and
    whether the terminal echoes at the end; kills ddhost after `limit` s."""
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(ddhost, [ddhost] + args)
    out, seen, deadline = b"", 0, time.monotonic() + limit

    def read(timeout):
        nonlocal out
        ready, _, _ = select.select([fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(fd, 4096)
        except OSError:
            return False
        out += data
        return bool(data)

    for text, keys in steps:
        while (at := out.find(text.encode(), seen)) < 0:
            if time.monotonic() > deadline or not read(0.1):
                fail(f"{what}: no {text!r} after {out[seen:].decode(errors='replace')!r}")
                os.kill(pid, signal.SIGKILL)
                break
        else:
            seen = at + len(text)
            os.write(fd, keys)
            continue
        break
    while time.monotonic() < deadline and read(0.1):
        pass
    echo = bool(termios.tcgetattr(fd)[3] & termios.ECHO)
    # The terminal reads its end a moment before the process has ended.
    ended, status = os.waitpid(pid, os.WNOHANG)
    while not ended and time.monotonic() < deadline:
        time.sleep(0.02)
        ended, status = os.waitpid(pid, os.WNOHANG)
    if not ended:
        fail(f"{what}: ddhost did not end within {limit} s")
        os.kill(pid, signal.SIGKILL)
        _, status = os.waitpid(pid, 0)
    os.close(fd)
    return out.decode(errors="replace").replace("\r\n", "\n"), status, echo


def expect_lines(what, out, *patterns):
    for p in patterns:
        if not re.search(p, out, re.M):
            fail(f"{what}: no /{p}/ in:\n{out}")


PROMPT = "\n? "
# Ctrl-C at an acknowledgement: the abort method leaves fixed-current mode and
# asks its own acknowledgement at the terminal; the state follows, status 130.
out, status, echo = at_terminal("Ctrl-C at a prompt", ["run", "loop_test"], [
    ("WARN-Loop", b""), (PROMPT, b"\n"), ("End]", b""), (PROMPT, b"0\n"),
    ("fixed at 4 mA", b""), (PROMPT, b"\x03"), ("NOTE-Loop", b""), (PROMPT, b"\n")])
if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 130):
    fail(f"Ctrl-C at a prompt: wait status {status}, not exit 130")
expect_lines("Ctrl-C at a prompt", out, r"^  > \(interrupted: abort\)$",
             r"^  abort methods of loop_test: leave_fixed_current_mode$", r"^  fixed current: off$",
             r"^ddhost: interrupted: loop_test was aborted$")

# Ctrl-C while a delay waits ends the wait; a second one, at the hidden
# access-code entry of the abort method, quits at once and the echo comes back.
start = time.monotonic()
out, status, echo = at_terminal("Ctrl-C in a delay, then again", ["run", "meth_manu_mode_resist", "--device",
                                                                    "silent=1000"], [
    ("[2 s] Please wait", b"\x03"), ("Please enter device access code!", b""), (PROMPT, b"\x03")])
if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGINT):
    fail(f"a second Ctrl-C: wait status {status}, not ended by SIGINT")
if not echo:
    fail("a second Ctrl-C at a hidden entry leaves the terminal without echo")
if "\ndevice:\n" in out or time.monotonic() - start > 5:
    fail(f"a second Ctrl-C does not quit at once:\n{out}")
expect_lines("Ctrl-C in a delay", out, r"  \(interrupted: abort\)$",
             r"^  abort methods of meth_manu_mode_resist: meth_access_device$")

# The first Ctrl-C at a hidden entry aborts; the echo comes back.
out, status, echo = at_terminal("Ctrl-C at a hidden entry", ["run", "meth_access_device", "--device", "locked=1"],
                                [("access code!", b""), (PROMPT, b"\x03")])
if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 130):
    fail(f"Ctrl-C at a hidden entry: wait status {status}, not exit 130")
if not echo:
    fail("Ctrl-C at a hidden entry leaves the terminal without echo")
expect_lines("Ctrl-C at a hidden entry", out, r"^  > \(interrupted: abort\)$", r"^  locked: yes$")

# Without a terminal, between exchanges: a device that never lets go.
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "out")
    with open(path, "wb") as log:
        run = subprocess.Popen([ddhost, "run", "leave_fixed_current_mode", "--device", "answer=40:7",
                                "--max-exchanges", "100000000"], stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.PIPE)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and run.poll() is None:
        with open(path, "rb") as log:
            if b"-> command 40 transaction" in log.read(4096):
                break
        time.sleep(0.05)
    run.send_signal(signal.SIGINT)
    try:
        _, err = run.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        run.kill()
        _, err = run.communicate()
        fail("Ctrl-C between exchanges does not end the run")
    with open(path, "rb") as log:
        tail = log.read()[-2000:].decode(errors="replace")
    if run.returncode != 130:
        fail(f"Ctrl-C between exchanges: status {run.returncode}, not 130")
    expect_lines("Ctrl-C between exchanges", tail, r"^  fixed current: off$")
    expect_lines("Ctrl-C between exchanges", err.decode(), r"^ddhost: interrupted: leave_fixed_current_mode")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
else
  echo "python3 missing: the Ctrl-C checks are skipped"
fi

rm -f /tmp/ddhost_cli_err.$$
echo "$failures failures"
[ "$failures" -eq 0 ]
