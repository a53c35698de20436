#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-imports.sh LIBRARY PROVIDER ALLOWED
# Lists what LIBRARY imports from PROVIDER (its undefined dynamic symbols that PROVIDER
# defines, demangled) and fails when one is not a line of the file ALLOWED ('#' starts a
# comment), or when it imports nothing from PROVIDER at all, which would mean the listing
# looked at the wrong libraries.
set -uo pipefail
library=$1 provider=$2 allowed=$3
names() { awk 'NF { print $NF }' | sed 's/@.*//' | sort -u; }
if ! undefined=$(nm -D --undefined-only "$library" | names) ||
   ! defined=$(nm -D --defined-only "$provider" | names); then
  echo "FAIL cannot list the symbols of $library or $provider"
  exit 1
fi
imports=$(comm -12 <(echo "$undefined") <(echo "$defined") | c++filt | sort -u)
if [[ -z $imports ]]; then
  echo "FAIL $library imports nothing from $provider"
  exit 1
fi
permitted=$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$allowed" | sort -u)
extra=$(comm -23 <(echo "$imports") <(echo "$permitted"))
if [[ -n $extra ]]; then
  echo "FAIL $library imports $(wc -l <<<"$extra") operation(s) of $(basename "$provider") that not every toolkit offers:"
  sed 's/^/  /' <<<"$extra"
  exit 1
fi
echo "ok $library: $(wc -l <<<"$imports") imports from $(basename "$provider"), all of them allowed"
