#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-exports.sh LIBRARY ALLOWED [LIBRARY ALLOWED]...
# Lists each library's dynamic exports (nm -D --defined-only, demangled) and fails when one
# belongs to the widget library (a Qt class, a Qt function or a template over a Qt type), or
# when one falls outside ALLOWED, an extended regular expression of what the library may show.
set -uo pipefail
qt='^((typeinfo( name)? for |vtable for |VTT for |(non-)?virtual thunk to |guard variable for )?(Q[A-Za-z0-9_]*|qt_[A-Za-z0-9_]*)(::|<|\(|$))|<(const )?Q[A-Z][A-Za-z0-9_]*[ ,>*&]'
status=0
while (($# >= 2)); do
  library=$1 allowed=$2
  shift 2
  if ! listing=$(nm -D --defined-only -C "$library"); then
    echo "FAIL $library: cannot list its exports"
    status=1
    continue
  fi
  symbols=$(cut -d' ' -f3- <<<"$listing" | sed '/^$/d')
  if [[ -z $symbols ]]; then
    echo "FAIL $library: exports nothing"
    status=1
    continue
  fi
  foreign=$(grep -E "$qt" <<<"$symbols")
  unexpected=$(grep -vE "$allowed" <<<"$symbols" | grep -vE "$qt")
  if [[ -n $foreign ]]; then
    echo "FAIL $library exports $(wc -l <<<"$foreign") symbol(s) of the widget library, e.g.:"
    head -n 10 <<<"$foreign" | sed 's/^/  /'
    status=1
  fi
  if [[ -n $unexpected ]]; then
    echo "FAIL $library exports $(wc -l <<<"$unexpected") symbol(s) no host needs, e.g.:"
    head -n 10 <<<"$unexpected" | sed 's/^/  /'
    status=1
  fi
  [[ -z $foreign && -z $unexpected ]] && echo "ok $library: $(wc -l <<<"$symbols") exports"
done
exit $status
