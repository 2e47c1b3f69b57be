#!/usr/bin/env bash
# exported-symbols.sh catches what it is there for: against small libraries built here, it
# passes one that exports only the API its header declares, and names each fault of the
# others (a symbol outside Mivo::, a member of a class no header declares, a standard
# template that merely returns an SDK type).
#   exported-symbols-check.sh <c++ compiler> <work>
set -euo pipefail
cxx=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"

# case | the library's source | what the check must print ("" : it passes)
cases=(
  "clean|namespace Mivo { class Shown { public: void f(); }; void Shown::f() {} }|"
  "outside|namespace Mivo { class Shown { public: void f(); }; void Shown::f() {} } int leak() { return 1; }|outside Mivo: leak()"
  "undeclared|namespace Mivo { class Inner { public: void g(); }; void Inner::g() {} }|not in an installed header (Inner): Mivo::Inner::g()"
  "template|#include <vector>
namespace Mivo { struct Shown { int x; }; }
namespace std { template <class T> T* first(vector<T>& v) { return v.data(); } }
template Mivo::Shown* std::first<Mivo::Shown>(std::vector<Mivo::Shown>&);|outside Mivo: Mivo::Shown* std::first<Mivo::Shown>"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r name source want <<<"$(printf '%s' "$c" | tr '\n' '\v')"
  source=$(printf '%s' "$source" | tr '\v' '\n')
  prefix="$work/$name"
  mkdir -p "$prefix/include/mivo" "$prefix/lib"
  echo 'namespace Mivo { class Shown; }' >"$prefix/include/mivo/Shown.h"
  printf '%s\n' "$source" >"$work/$name.cpp"
  "$cxx" -shared -fPIC "$work/$name.cpp" -o "$prefix/lib/libmivo_$name.so"
  if out=$("$here/exported-symbols.sh" "$prefix" 2>&1); then status=0; else status=1; fi
  faults=$(printf '%s\n' "$out" | grep FAULT || true)
  if [ -z "$want" ]; then
    if [ "$status" != 0 ]; then echo "FAIL $name: a clean library was refused:"; echo "$out"; failed=1; fi
  elif [ "$status" = 0 ] || ! printf '%s\n' "$faults" | grep -qF "$want"; then
    echo "FAIL $name: wanted \"$want\", got:"; echo "$out"; failed=1
  fi
  [ "$failed" = 1 ] || echo "ok $name${want:+: $want}"
done
exit $failed
