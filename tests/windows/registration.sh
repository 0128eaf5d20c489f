#!/usr/bin/env bash
# Registers (or, with "unregister", unregisters) the DLL with Wine's regsvr32 and
# checks the registry with `wine reg query`: both classes as in-process servers
# with the DLL's full path and apartment threading, and the type library; after
# unregistering, none of those keys is left.
# Usage: registration.sh register|unregister DLL
set -euo pipefail
action=$1 dll=$2
classes=("{4C708C69-E3E4-4360-8B3C-4BDF1BF70FE6}" "{4B5E1D97-111C-4EC9-940F-9A396BDBA284}")
typelib="{BD06AE11-A138-44D5-9408-2E674C10009D}"
windows_path="Z:$(realpath "$dll" | tr / '\\')"

query() { wine reg query "$@" 2>/dev/null | tr -d '\r'; }
fail() {
  echo "registration.sh: $*" >&2
  exit 1
}

if [ "$action" = register ]; then
  wine regsvr32 /s "$dll" || fail "regsvr32 failed"
  for clsid in "${classes[@]}"; do
    key="HKCR\\CLSID\\$clsid\\InprocServer32"
    query "$key" /ve | grep -qF "REG_SZ    $windows_path" || fail "$key does not name $windows_path"
    query "$key" /v ThreadingModel | grep -q "REG_SZ    Apartment" || fail "$key is not apartment-threaded"
  done
  query "HKCR\\TypeLib\\$typelib\\1.0\\409\\win32" /ve | grep -qF "REG_SZ    $windows_path" ||
    fail "the type library 1.0 is not registered with the DLL's path"
  echo "registered: both classes and the type library"
else
  wine regsvr32 /u /s "$dll" || fail "regsvr32 /u failed"
  for key in "HKCR\\CLSID\\${classes[0]}" "HKCR\\CLSID\\${classes[1]}" "HKCR\\TypeLib\\$typelib"; do
    if query "$key" >/dev/null; then fail "$key is still there"; fi
  done
  echo "unregistered: no class or type library key left"
fi
