#!/usr/bin/env bash
# Passes when each Windows program imports only DLLs that every Windows has,
# so it runs without a DLL beside it.
#   system_dlls_only.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|ws2_32|msvcrt|ucrtbase|api-ms-win-.*)\.dll$'
status=0
for program; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [[ -n $dlls ]] || { echo "$program: no imports found" >&2; exit 1; }
  while read -r dll; do
    if ! grep -qiE "$system" <<<"$dll"; then
      echo "$program imports $dll"
      status=1
    fi
  done <<<"$dlls"
done
exit "$status"
