#!/usr/bin/env bash
# ddhost over HART-IP: the same runs and reads through `ddhost device` as in
# process, peers that misbehave, and the captured frames as tshark decodes them.
set -u
ddhost=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tmp=$(mktemp -d /tmp/ddhost_wire.XXXXXX)
# Every background process this script starts; the trap ends those still alive.
children=()
forget() {
  local pid kept=()
  for pid in "${children[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  children=("${kept[@]}")
}
cleanup() {
  local pid
  for pid in "${children[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# start_server NAME [DEVICE ARGS...]: serves the simulated device on a free
# loopback port, with the variables in server_env; sets $port. Servers run side
# by side under different names.
server_env=()
declare -A server_of
start_server() {
  local name=$1 pid
  shift
  port=
  # Emptied here: the background job truncates it only once it runs, and a
  # previous server's line there would give a stale port.
  : >"$tmp/$name.server"
  # timeout bounds the server's life even if this script is killed outright;
  # --foreground, so that SIGTERM reaches the server once, not twice.
  env "${server_env[@]}" timeout --foreground -s TERM 300 "$ddhost" device --listen 127.0.0.1:0 "$@" \
    >"$tmp/$name.server" 2>"$tmp/$name.server_err" &
  pid=$!
  server_of[$name]=$pid
  children+=("$pid")
  for _ in $(seq 50); do
    port=$(sed -n '1s/^serving the simulated device on hartip:\/\/127\.0\.0\.1:\([0-9]*\) (TCP and UDP); Ctrl-C ends$/\1/p' \
      "$tmp/$name.server")
    [ -n "$port" ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "ddhost device $*: no 'serving ... on hartip://127.0.0.1:PORT' line within 5 s: $(head -c 300 "$tmp/$name.server" "$tmp/$name.server_err")"
  stop_server "$name"
  return 1
}

# stop_server NAME: SIGTERM, at most 5 s to end; its exit status must be 0.
stop_server() {
  local name=$1 pid=${server_of[$1]} rc
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "ddhost device ($name) did not end within 5 s of SIGTERM"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  rc=$?
  forget "$pid"
  [ "$rc" -eq 0 ] || fail "ddhost device ($name) exited $rc after SIGTERM: $(head -c 300 "$tmp/$name.server_err")"
  grep -qx stopped "$tmp/$name.server" || fail "ddhost device ($name) did not print 'stopped'"
}

# background NAME COMMAND...: runs a client beside others; its status goes to
# $tmp/NAME.rc and its time in ms to $tmp/NAME.ms once wait_clients returns.
clients=()
background() {
  local name=$1
  shift
  (
    start=$(date +%s%N)
    "$@" &
    client=$!
    trap 'kill -TERM "$client" 2>/dev/null; exit 1' TERM
    wait "$client"
    echo $? >"$tmp/$name.rc"
    echo $((($(date +%s%N) - start) / 1000000)) >"$tmp/$name.ms"
  ) &
  children+=("$!")
  clients+=("$!")
}
wait_clients() {
  local pid
  for pid in "${clients[@]}"; do
    wait "$pid"
    forget "$pid"
  done
  clients=()
}

# The device's state as the in-process run prints it and the server after it stops.
device_state() { sed -n '/^device:$/,$p' "$1"; }
# A run's transcript: no header line, no device state.
transcript() { tail -n +2 "$1" | sed '/^device:$/,$d'; }
differs() {
  printf '\n  %s:\n' "$1"
  diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -6 | sed 's/^/    /'
}

# 1. Method runs: each one from ddhost_cli.sh (the terminal ones aside) prints the
# same dialogue and exchanges, ends with the same status and leaves the device in
# the same state through a served device as in process, over TCP and over UDP.
# ACCESS CODE | DEVICE OPTIONS | METHOD AND ARGUMENTS
runs=(
  '||send_manu_temperature_offset --set manu_temperature_offset=1.5'
  '|locked=1 silent=0|meth_protect_device'
  '||loop_test --answer 0 --answer 3'
  '37||meth_manu_mode_resist --answer 37'
  '37|locked=1|meth_access_device --answer 12'
  '37|locked=1|meth_access_device --answer cancel'
  '|answer-once=42:16|master_reset_method'
  '|answer=40:7|leave_fixed_current_mode'
  '|answer=40:7|leave_fixed_current_mode --max-exchanges 5'
  '||loop_test --answer 0'
  '||loop_test --answer 0 --answer abort'
)
for entry in "${runs[@]}"; do
  IFS='|' read -r code options args <<<"$entry"
  env=()
  [ -z "$code" ] || env=("DD_DEVICE_ACCESS_CODE=$code")
  device=()
  for option in $options; do device+=(--device "$option"); done
  read -ra run <<<"$args"
  what="run $args${options:+ (device $options)}"

  env "${env[@]}" timeout 60 "$ddhost" run "${run[@]}" "${device[@]}" </dev/null >"$tmp/local.out" 2>"$tmp/local.err"
  local_rc=$?
  local_transcript=$(transcript "$tmp/local.out")
  local_state=$(device_state "$tmp/local.out")
  [ -n "$local_state" ] || fail "$what: the in-process run prints no device state"
  # A fresh device for each link, both served at once.
  server_env=("${env[@]}")
  schemes=()
  for scheme in hartip hartip+udp; do
    start_server "$scheme" "${device[@]}" || continue
    schemes+=("$scheme")
    background "$scheme" env "${env[@]}" timeout 60 "$ddhost" run "${run[@]}" --connect "$scheme://127.0.0.1:$port" \
      </dev/null >"$tmp/$scheme.out" 2>"$tmp/$scheme.err"
  done
  server_env=()
  wait_clients
  for scheme in "${schemes[@]}"; do
    stop_server "$scheme"
    remote_rc=$(cat "$tmp/$scheme.rc")
    [ "$remote_rc" -eq "$local_rc" ] || fail "$what --connect $scheme: exit status $remote_rc, in process $local_rc"
    link=TCP
    [ "$scheme" = hartip ] || link=UDP
    [[ $(head -1 "$tmp/$scheme.out") =~ ^"run ${run[0]} against $scheme://127.0.0.1:"[0-9]+" ($link):"$ ]] ||
      fail "$what --connect $scheme: header '$(head -1 "$tmp/$scheme.out")'"
    remote=$(transcript "$tmp/$scheme.out")
    [ "$remote" = "$local_transcript" ] ||
      fail "$what --connect $scheme: the transcript differs$(differs 'in process / served' "$local_transcript" "$remote")"
    [ "$(cat "$tmp/$scheme.err")" = "$(cat "$tmp/local.err")" ] ||
      fail "$what --connect $scheme: stderr '$(cat "$tmp/$scheme.err")', in process '$(cat "$tmp/local.err")'"
    state=$(device_state "$tmp/$scheme.server")
    [ "$state" = "$local_state" ] ||
      fail "$what --connect $scheme: the served device ends otherwise$(differs 'in process / served' "$local_state" "$state")"
  done
done

# 2. read and write over TCP and UDP.
timeout 60 "$ddhost" read >"$tmp/read.local" 2>&1 || fail "read in process exited $?"
local_listing=$(sed '/^device:$/,$d' "$tmp/read.local")
names=(manu_temperature_offset tag meas_value_units manu_meas_value_main manu_relay_function meas_analog_value)
timeout 60 "$ddhost" read "${names[@]}" --json >"$tmp/json.local" 2>&1 || fail "read --json in process exited $?"
for scheme in hartip hartip+udp; do
  start_server read || continue
  url=$scheme://127.0.0.1:$port
  timeout 60 "$ddhost" read --connect "$url" >"$tmp/read.out" 2>"$tmp/read.err" ||
    fail "read --connect $scheme exited $?: $(cat "$tmp/read.err")"
  listing=$(cat "$tmp/read.out")
  [ "$listing" = "$local_listing" ] ||
    fail "read --connect $scheme: the values differ from in process$(differs 'in process / served' "$local_listing" "$listing")"
  count=$(tail -1 <<<"$listing")
  if [[ $count =~ ^([0-9]+)\ variables\ in\ ([0-9]+)\ exchanges\ \(planned\ ([0-9]+), ]]; then
    [ "${BASH_REMATCH[2]}" -eq "${BASH_REMATCH[3]}" ] || fail "read --connect $scheme: more exchanges than planned: $count"
    [ "${BASH_REMATCH[1]}" -gt 100 ] || fail "read --connect $scheme: too few variables: $count"
  else
    fail "read --connect $scheme: no count at the end: '$count'"
  fi
  timeout 60 "$ddhost" read "${names[@]}" --json --connect "$url" >"$tmp/json.out" 2>&1 ||
    fail "read --json --connect $scheme exited $?"
  cmp -s "$tmp/json.out" "$tmp/json.local" ||
    fail "read --json --connect $scheme differs from in process$(differs 'in process / served' "$(cat "$tmp/json.local")" "$(cat "$tmp/json.out")")"

  # The offset counts only with a measured temperature: written first.
  timeout 60 "$ddhost" write manu_measurement_temperature=2 --connect "$url" >/dev/null 2>"$tmp/write.err" ||
    fail "write manu_measurement_temperature=2 --connect $scheme exited $?: $(cat "$tmp/write.err")"
  # A refused value is refused before anything is sent.
  timeout 60 "$ddhost" write manu_temperature_offset=9 --connect "$url" >/dev/null 2>"$tmp/write.err"
  rc=$?
  [ "$rc" -eq 2 ] || fail "write manu_temperature_offset=9 --connect $scheme exited $rc, not 2"
  [ "$(wc -l <"$tmp/write.err")" -eq 1 ] && grep -q '^ddhost: write manu_temperature_offset=9: 9 is above' "$tmp/write.err" ||
    fail "write manu_temperature_offset=9 --connect $scheme: not a one-line refusal: $(cat "$tmp/write.err")"
  if [ "$scheme" = hartip ]; then
    stop_server read
    [ "$(device_state "$tmp/read.server" | sed -n '/^  parameters changed:$/,$p')" = \
      "$(printf '  parameters changed:\n    manu_measurement_temperature: 1 -> 2')" ] ||
      fail "a refused write changed the served device: $(device_state "$tmp/read.server" | tr '\n' '|')"
    continue
  fi
  timeout 60 "$ddhost" write manu_temperature_offset=1.5 --connect "$url" >"$tmp/write.out" 2>&1 ||
    fail "write manu_temperature_offset=1.5 --connect $scheme exited $?: $(tail -1 "$tmp/write.out")"
  timeout 60 "$ddhost" read manu_temperature_offset --connect "$url" >"$tmp/read.out" 2>&1
  grep -qx 'manu_temperature_offset  Temp.correct.: 1.5 degC' "$tmp/read.out" ||
    fail "read after write --connect $scheme: $(head -1 "$tmp/read.out")"
  stop_server read
  [ "$(device_state "$tmp/read.server" | sed -n '/^  parameters changed:$/,$p')" = \
    "$(printf '  parameters changed:\n    manu_measurement_temperature: 1 -> 2\n    manu_temperature_offset: 0 -> 1.5')" ] ||
    fail "write --connect $scheme: the served device holds $(device_state "$tmp/read.server" | tr '\n' '|')"
done
out=$(timeout 60 "$ddhost" read tag --connect hartip://127.0.0.1:9 --device locked=1 2>&1)
[ $? -eq 2 ] && grep -q 'takes none' <<<"$out" || fail "read --connect with --device options: $out"

# 3. Peers that misbehave end a client with one line and status 1, within a few
# seconds. A peer listens on TCP and UDP on the same port: 'close' closes each
# connection at once, 'silent' never answers, 'garbage' answers the first bytes
# with bytes that are no HART-IP message. peer MODE sets $peer_port.
declare -A peer_of
peer() {
  : >"$tmp/peer.$1"
  timeout 60 python3 - "$1" >"$tmp/peer.$1" <<'PY' &
import socket, sys, threading, time

mode = sys.argv[1]
tcp = socket.socket()
tcp.bind(("127.0.0.1", 0))
tcp.listen(8)
port = tcp.getsockname()[1]
udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
udp.bind(("127.0.0.1", port))
print(port, flush=True)


def answer_udp():
    while True:
        _, sender = udp.recvfrom(4096)
        if mode == "garbage":
            udp.sendto(b"\xff" * 40, sender)


threading.Thread(target=answer_udp, daemon=True).start()
held = []
tcp.settimeout(1)
end = time.monotonic() + 50
while time.monotonic() < end:
    try:
        connection, _ = tcp.accept()
    except socket.timeout:
        continue
    if mode == "close":
        connection.close()
        continue
    if mode == "garbage":
        connection.settimeout(5)
        try:
            connection.recv(4096)
            connection.sendall(b"\xff" * 40)
        except OSError:
            pass
    held.append(connection)
PY
  peer_of[$1]=$!
  children+=("$!")
  for _ in $(seq 50); do
    peer_port=$(cat "$tmp/peer.$1")
    [ -n "$peer_port" ] && return 0
    sleep 0.1
  done
  fail "the $1 peer did not start"
  return 1
}

# A port nothing listens on: one just freed.
free=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# URL | LIMIT MS | STDERR PATTERN (after "URL: ")
links=(
  "hartip://127.0.0.1:$free|2000|the peer refused the connection$"
  # On loopback the refusal comes back at once over UDP too (an ICMP port
  # unreachable), so the client need not wait out its retries.
  "hartip+udp://127.0.0.1:$free|2000|the peer refused the datagram"
)
for mode in close silent garbage; do
  peer "$mode" || continue
  case $mode in
  close) links+=("hartip://127.0.0.1:$peer_port|2000|the peer closed the connection$") ;;
  # Three tries of the session initiate, 3 s each by default.
  silent) links+=("hartip://127.0.0.1:$peer_port|12000|no answer" "hartip+udp://127.0.0.1:$peer_port|12000|no answer") ;;
  garbage) links+=("hartip://127.0.0.1:$peer_port|2000|the peer sent garbage"
    "hartip+udp://127.0.0.1:$peer_port|2000|the peer sent garbage") ;;
  esac
done
for n in "${!links[@]}"; do
  IFS='|' read -r url limit pattern <<<"${links[$n]}"
  background "link$n" timeout 60 "$ddhost" read tag --connect "$url" >"$tmp/link$n.out" 2>"$tmp/link$n.err"
done
wait_clients
for n in "${!links[@]}"; do
  IFS='|' read -r url limit pattern <<<"${links[$n]}"
  rc=$(cat "$tmp/link$n.rc")
  [ "$rc" -eq 1 ] || fail "read --connect $url exited $rc, not 1"
  [ "$(cat "$tmp/link$n.ms")" -le "$limit" ] || fail "read --connect $url took $(cat "$tmp/link$n.ms") ms, more than $limit"
  err=$(cat "$tmp/link$n.err")
  [ "$(wc -l <"$tmp/link$n.err")" -eq 1 ] && [[ $err == "ddhost: "*"$url: "* && ${err#*"$url: "} =~ ^$pattern ]] ||
    fail "read --connect $url: stderr is not one line ending '$url: /$pattern/': $err"
  [ ! -s "$tmp/link$n.out" ] || fail "read --connect $url printed values: $(head -1 "$tmp/link$n.out")"
done
for mode in "${!peer_of[@]}"; do
  kill -TERM "${peer_of[$mode]}" 2>/dev/null
  wait "${peer_of[$mode]}" 2>/dev/null
  forget "${peer_of[$mode]}"
done
for url in foo://x hartip:// hartip://127.0.0.1:99999 hartip+udp://127.0.0.1:x; do
  out=$(timeout 60 "$ddhost" read tag --connect "$url" 2>&1)
  rc=$?
  [ "$rc" -eq 2 ] || fail "read --connect $url exited $rc, not 2"
  [ "$(wc -l <<<"$out")" -eq 1 ] && grep -qF "malformed link URL '$url'" <<<"$out" ||
    fail "read --connect $url: not a one-line usage error: $out"
done

# 4. What tshark decodes from the server's capture is what the clients' traces
# show, frame by frame, and the universal replies carry what read printed.
if command -v tshark >/dev/null; then
  start_server capture --capture "$tmp/cap.pcap" && {
    timeout 60 "$ddhost" read --trace --connect "hartip+udp://127.0.0.1:$port" >"$tmp/trace1" 2>&1 ||
      fail "read --trace over UDP exited $?"
    timeout 60 "$ddhost" read manu_meas_value_main --trace --connect "hartip://127.0.0.1:$port" >"$tmp/trace2" 2>&1 ||
      fail "read --trace over TCP exited $?"
    timeout 60 "$ddhost" run loop_test --answer 0 --answer 3 --trace --connect "hartip://127.0.0.1:$port" \
      </dev/null >"$tmp/trace3" 2>&1 || fail "run loop_test --trace over TCP exited $?"
    stop_server capture
    timeout 60 python3 - "$tmp" "$port" <<'PY' || fail "the capture: see above"
import re, subprocess, sys

tmp, port = sys.argv[1], sys.argv[2]
failures = []
fields = ["ip.proto", "hart_ip.message_id", "hart_ip.message_type", "hart_ip.status", "hart_ip.transaction_id",
          "hart_ip.session_init.master_type", "hart_ip.pt.command", "hart_ip.pt.length",
          "hart_ip.pt.response_code", "hart_ip.pt.device_status", "udp.payload", "tcp.payload",
          "hart_ip.pt.rsp.device_id", "hart_ip.pt.rsp.expanded_device_type", "hart_ip.pt.rsp.pv",
          "hart_ip.pt.rsp.pv_units", "hart_ip.pt.rsp.pv_loop_current", "hart_ip.pt.rsp.tag"]
args = ["tshark", "-r", f"{tmp}/cap.pcap", "-d", f"tcp.port=={port},hart_ip", "-d", f"udp.port=={port},hart_ip",
        "-T", "fields", "-E", "separator=/t"]
for f in fields:
    args += ["-e", f]
decoded = subprocess.run(args, capture_output=True, text=True, timeout=50)
if decoded.returncode != 0:
    print(f"FAIL: tshark exited {decoded.returncode}: {decoded.stderr.strip()}")
    sys.exit(1)
messages = [dict(zip(fields, line.split("\t"))) for line in decoded.stdout.splitlines()]
for m in messages:
    m["payload"] = (m["udp.payload"] or m["tcp.payload"]).replace(":", "").upper()
    if "," in m["hart_ip.message_id"] or len(m["payload"]) != 2 * int(m["payload"][12:16] or "0", 16):
        failures.append(f"a captured frame is not one HART-IP message: {m['payload'][:80]}")

# The clients' sessions, one after another: UDP, then TCP twice. Each is a
# session initiate as primary master, pass-throughs (keep-alives between them
# allowed), a session close; every response echoes its request's sequence number.
sessions, current = [], None
for i in range(0, len(messages) - 1, 2):
    request, response = messages[i], messages[i + 1]
    if (request["hart_ip.message_type"], response["hart_ip.message_type"]) != ("0", "1") or \
            request["hart_ip.message_id"] != response["hart_ip.message_id"] or \
            request["hart_ip.transaction_id"] != response["hart_ip.transaction_id"] or \
            request["ip.proto"] != response["ip.proto"]:
        failures.append(f"messages {i + 1} and {i + 2} are no request and its response: {request} / {response}")
        break
    kind = request["hart_ip.message_id"]
    if kind == "0":
        if current is not None:
            failures.append(f"message {i + 1}: a session initiate inside a session")
        if request["hart_ip.session_init.master_type"] != "1" or response["hart_ip.status"] != "0":
            failures.append(f"message {i + 1}: session initiate {request} answered {response}")
        current = {"proto": request["ip.proto"], "exchanges": []}
    elif current is None:
        failures.append(f"message {i + 1}: message id {kind} outside a session")
    elif kind == "3":
        current["exchanges"].append((request, response))
    elif kind == "1":
        sessions.append(current)
        current = None
    elif kind != "2":
        failures.append(f"message {i + 1}: unexpected message id {kind}")
if len(messages) % 2 or current is not None:
    failures.append("the capture ends inside a session")
if [s["proto"] for s in sessions] != ["17", "6", "6"]:
    failures.append(f"sessions over {[s['proto'] for s in sessions]}, not UDP, TCP, TCP (17, 6, 6)")

# The access code's bytes, and the checksum that would give them back, trace as **.
frame = re.compile(r"^  (->|<-) ([0-9A-F* ]+)  \[(request|reply), [^,]+, command (\d+), (\d+) data bytes"
                   r"(?:, response code (\d+), device status (0x[0-9a-fA-F]{2}))?\]$")
outputs = []
for n, session in enumerate(sessions[:3]):
    text = open(f"{tmp}/trace{n + 1}").read()
    outputs.append(text)
    traced = [frame.match(line) for line in text.splitlines() if re.match(r"^  (->|<-) [0-9A-F]{2} ", line)]
    if None in traced or len(traced) != 2 * len(session["exchanges"]):
        failures.append(f"session {n + 1}: {len(traced)} frames traced, {2 * len(session['exchanges'])} "
                        f"captured (unparsed: {sum(t is None for t in traced)})")
        continue
    captured = [m for pair in session["exchanges"] for m in pair]
    for k, (t, m) in enumerate(zip(traced, captured)):
        where = f"session {n + 1} frame {k + 1} (command {t.group(4)})"
        reply = t.group(1) == "<-"
        wire = m["payload"][16:]
        shown = t.group(2).split(" ")
        if len(wire) != 2 * len(shown) or any(b != "**" and b != wire[2 * i:2 * i + 2] for i, b in enumerate(shown)):
            failures.append(f"{where}: captured {m['payload'][16:]}, traced {t.group(2)}")
        if m["hart_ip.message_type"] != ("1" if reply else "0") or (t.group(3) == "reply") != reply:
            failures.append(f"{where}: message type {m['hart_ip.message_type']}, traced {t.group(3)}")
        if m["hart_ip.pt.command"] != t.group(4):
            failures.append(f"{where}: tshark decodes command {m['hart_ip.pt.command']}")
        if m["hart_ip.pt.length"] != str(int(t.group(5)) + (2 if reply else 0)):
            failures.append(f"{where}: byte count {m['hart_ip.pt.length']}, traced {t.group(5)} data bytes")
        if reply and (m["hart_ip.pt.response_code"], int(m["hart_ip.pt.device_status"] or "-1", 0)) != \
                (t.group(6), int(t.group(7), 16)):
            failures.append(f"{where}: tshark decodes response code {m['hart_ip.pt.response_code']}, device "
                            f"status {m['hart_ip.pt.device_status']}; traced {t.group(6)}, {t.group(7)}")

# read's count is what went over the wire.
for n, session in enumerate(sessions[:2]):
    counted = re.search(r"^\d+ variables in (\d+) exchanges", outputs[n], re.M) if n < len(outputs) else None
    if not counted or int(counted.group(1)) != len(session["exchanges"]):
        failures.append(f"session {n + 1}: read counts {counted and counted.group(1)} exchanges, "
                        f"{len(session['exchanges'])} captured")

# The universal replies as tshark decodes them and the values read printed.
replies = {}
for session in sessions:
    for _, response in session["exchanges"]:
        replies.setdefault(response["hart_ip.pt.command"], []).append(response)


def shown(name):
    for text in outputs:
        if (found := re.search(rf"^{name}  [^:]*: (.*)$", text, re.M)):
            return found.group(1)
    failures.append(f"read printed no {name}")
    return ""


def same_number(a, b):
    try:
        return abs(float(a) - float(b.split()[0])) < 0.005
    except (ValueError, IndexError):
        return False


if not replies.get("0"):
    failures.append("no command 0 reply captured")
for r in replies.get("0", []):
    if (r["hart_ip.pt.rsp.device_id"], r["hart_ip.pt.rsp.expanded_device_type"]) != ("001267", "0x1193"):
        failures.append(f"command 0: device id {r['hart_ip.pt.rsp.device_id']}, expanded device type "
                        f"{r['hart_ip.pt.rsp.expanded_device_type']}, not 001267 and 0x1193")
if any("long 1193:001267" not in line for line in re.findall(r"^  -> [0-9A-F]{2} .*\[request, long .*$", "".join(outputs), re.M)):
    failures.append("a request went to another long address than command 0 gave")
checks = [("1", "hart_ip.pt.rsp.pv", "manu_meas_value_main"),
          ("2", "hart_ip.pt.rsp.pv_loop_current", "meas_analog_value")]
for command, field, name in checks:
    value = shown(name)
    if not replies.get(command):
        failures.append(f"no command {command} reply captured")
    for r in replies.get(command, []):
        if not same_number(r[field], value):
            failures.append(f"command {command}: tshark decodes {field} {r[field]}, read printed {name} {value}")
# Unit code 66 is mS/cm.
for r in replies.get("1", []):
    if r["hart_ip.pt.rsp.pv_units"] != "66" or shown("meas_value_units") != "mS/cm":
        failures.append(f"command 1: PV unit code {r['hart_ip.pt.rsp.pv_units']}, read printed "
                        f"{shown('meas_value_units')}")
for r in replies.get("13", []):
    if r["hart_ip.pt.rsp.tag"].rstrip() != shown("tag"):
        failures.append(f"command 13: tshark decodes tag {r['hart_ip.pt.rsp.tag']!r}, read printed {shown('tag')!r}")
if not replies.get("13"):
    failures.append("no command 13 reply captured")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
  }
else
  echo "tshark missing: the capture checks are skipped"
fi

# 5. A serial line: the device on one end of a pty pair, the master on the
# other (a pty has no RTS to key). The same values as in process.
if command -v socat >/dev/null; then
  timeout 60 socat -d -d pty,raw,echo=0 pty,raw,echo=0 2>"$tmp/socat.log" &
  socat_pid=$!
  children+=("$socat_pid")
  ptys=()
  for _ in $(seq 50); do
    mapfile -t ptys < <(sed -n 's/.*PTY is \(\/dev\/[^ ]*\).*/\1/p' "$tmp/socat.log")
    [ "${#ptys[@]}" -ge 2 ] && break
    sleep 0.1
  done
  if [ "${#ptys[@]}" -ge 2 ]; then
    timeout --foreground -s TERM 60 "$ddhost" device --serial "${ptys[0]}" >"$tmp/serial.server" 2>&1 &
    serial_pid=$!
    children+=("$serial_pid")
    for _ in $(seq 50); do grep -q '^serving' "$tmp/serial.server" && break; sleep 0.1; done
    names=(tag device_id manu_meas_value_main manu_temperature_offset)
    here=$("$ddhost" read "${names[@]}" --json)
    there=$(timeout 30 "$ddhost" read "${names[@]}" --json --connect "serial://${ptys[1]}?carrier=none") ||
      fail "read over a serial line exited $?"
    [ "$here" = "$there" ] || fail "read over a serial line differs: $there"
    timeout 30 "$ddhost" write manu_measurement_temperature=2 manu_temperature_offset=1.5 \
      --connect "serial://${ptys[1]}?carrier=none" >/dev/null ||
      fail "write over a serial line exited $?"
    kill -TERM "$serial_pid"
    wait "$serial_pid"
    forget "$serial_pid"
    grep -q '^    manu_temperature_offset: 0 -> 1.5$' "$tmp/serial.server" ||
      fail "the device on the serial line did not take the write: $(cat "$tmp/serial.server")"
  else
    fail "socat gave no pty pair: $(cat "$tmp/socat.log")"
  fi
  kill -TERM "$socat_pid" 2>/dev/null
  wait "$socat_pid" 2>/dev/null
  forget "$socat_pid"
else
  echo "socat missing: the serial line is not tried"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
