#!/usr/bin/env bash
# Looks at the DLL with tools of its own, not with the code that built it: the
# exports and their ordinals, the DLLs it needs, and the resource list with sizes.
# Usage: outside_checks.sh DLL OBJDUMP
set -euo pipefail
dll=$1 objdump=$2
fail() {
  echo "outside_checks.sh: $*" >&2
  exit 1
}

headers=$("$objdump" -p "$dll")
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | grep -E '^\s*\[ *[0-9]+\]' | sed 's/.*\] //')
expected=$'DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer'
[ "$exports" = "$expected" ] || fail "exports are: $exports"
grep -q "Ordinal Base 1" <<<"$headers" || fail "the ordinals do not start at 1"
# Ordinal n is the n-th name: the name table and the address table have the same order.
[ "$(grep -c '+base\[' <<<"$headers")" -eq 4 ] || fail "not exactly four exported ordinals"

needed=$(grep "DLL Name:" <<<"$headers" | awk '{print tolower($3)}' | sort | tr '\n' ' ')
for name in $needed; do
  case $name in
    advapi32.dll | kernel32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | user32.dll) ;;
    *) fail "needs $name, which is not a Windows system DLL" ;;
  esac
done

resources=$(wrestool -l "$dll")
for expected in "--type='TYPELIB' --name=1 --language=1033" \
  "--type='_IID_DDDATAMODEL' --name=1 --language=1033 \[offset=.* size=20\]" \
  "--type='_IID_KERNELINFORMATION' --name=1 --language=1033 \[offset=.* size=20\]" \
  "--type=14 --name=100 --language=1033" "--type=14 --name=101 --language=1033" \
  "--type=6 --name=63 --language=1033" "--type=16 --name=1 --language=1033"; do
  grep -q -- "$expected" <<<"$resources" || fail "no resource $expected in: $resources"
done
echo "exports 1-4 by name, system DLLs only ($needed), resources as listed"
