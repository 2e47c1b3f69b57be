#!/usr/bin/env bash
# A shared build exports the SDK's public API and nothing else: every dynamic symbol that a
# library under <prefix>/lib defines is in the Mivo namespace, and every class and namespace
# it is a member of is declared by an installed header. Prints the symbols, one library after
# another, and each one that is not; exits non-zero when there is one.
#   exported-symbols.sh <prefix>
set -euo pipefail
prefix=$1

# The names the installed headers declare: classes, structs, enums, namespaces (nested ones split).
declared=$(mktemp)
trap 'rm -f "$declared"' EXIT
grep -rhoE '\b(class|struct|union|enum|namespace)([[:space:]]+(class|struct|MIVO_EXPORT))*[[:space:]]+[A-Za-z_][A-Za-z0-9_:]*' \
  "$prefix/include/mivo" | awk '{print $NF}' | tr ':' '\n' | grep -v '^$' | sort -u >"$declared"

status=0
shopt -s nullglob
libs=("$prefix"/lib/libmivo_*.so)
if [ ${#libs[@]} -eq 0 ]; then
  echo "no shared library of the SDK under $prefix/lib" >&2
  exit 1
fi
for lib in "${libs[@]}"; do
  symbols=$(nm -D --defined-only -C "$lib" | cut -d' ' -f3-)
  echo "== $(basename "$lib"): $(printf '%s\n' "$symbols" | grep -c .) exported"
  printf '%s\n' "$symbols" | sed 's/^/  /'
  # Each symbol whose owner is not the SDK's: outside Mivo::, or a member of a class or
  # namespace no installed header names.
  bad=$(printf '%s\n' "$symbols" | awk -v declared="$declared" '
    BEGIN { while ((getline n < declared) > 0) known[n] = 1 }
    {
      s = $0; whole = 0
      if (sub(/^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for) /, "", s)) whole = 1
      sub(/^(non-virtual thunk to|virtual thunk to|guard variable for) /, "", s)
      if (s !~ /^Mivo::/) { print "outside Mivo: " $0; next }
      sub(/-in-.*/, "", s)
      while (gsub(/<[^<>]*>/, "", s)) {}
      # A template of the standard library that returns an SDK type: "Mivo::X* std::f<...>(...)".
      head = s; sub(/\(.*/, "", head)
      if (head ~ / /) { print "outside Mivo: " $0; next }
      # A function, or what is local to one (a lambda): its owner is the function'"'"'s class.
      if (sub(/\(.*/, "", s)) whole = 0
      n = split(s, part, "::")
      last = whole ? n : n - 1
      for (i = 1; i <= last; i++)
        if (!(part[i] in known)) { print "not in an installed header (" part[i] "): " $0; next }
    }')
  if [ -n "$bad" ]; then
    printf '%s\n' "$bad" | sed 's/^/  FAULT /'
    status=1
  fi
done
exit $status
