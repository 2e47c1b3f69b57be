#!/bin/sh
# Run before a shared library of the SDK is linked: writes the linker's version script that
# exports the SDK's own names only. It lists, by their mangled names, the global symbols of
# the library's objects that are the SDK's: a function or variable whose name begins with
# Mivo:: (a function template of the standard library that merely returns an SDK type,
# "Mivo::X* std::copy<...>(...)", which a pattern of the script could not tell apart, stays
# out), and the type information, virtual tables and thunks of the SDK's classes. Everything
# else is local. Hidden symbols stay hidden: only what MIVO_EXPORT marks has default
# visibility to begin with.
#   mivo-export-map.sh <nm> <c++filt> <the target's object folder> <version script>
set -eu
nm=$1 cxxfilt=$2 objects=$3 out=$4
tmp=$out.tmp
find "$objects" -name '*.o' | sort >"$tmp.objects"
[ -s "$tmp.objects" ] || { echo "mivo-export-map: no object files under $objects" >&2; exit 1; }
# posix format: "<name> <type> <value> <size>"; a file's header line ends with ":".
xargs "$nm" --defined-only --extern-only --format=posix <"$tmp.objects" |
  awk 'NF >= 2 && $1 !~ /:$/ { print $1 }' | sort -u >"$tmp.mangled"
"$cxxfilt" <"$tmp.mangled" >"$tmp.demangled"
{
  echo "/* Generated before linking by cmake/mivo-export-map.sh. */"
  echo "{"
  echo "  global:"
  paste -d '\t' "$tmp.mangled" "$tmp.demangled" | awk -F '\t' '
    {
      d = $2
      if (sub(/^(typeinfo name for|typeinfo for|vtable for|VTT for|construction vtable for|non-virtual thunk to|virtual thunk to|guard variable for) Mivo::/, "Mivo::", d)) { print "    " $1 ";"; next }
      if (d !~ /^Mivo::/) next
      head = d; sub(/\(.*/, "", head)
      if (head ~ / /) next
      print "    " $1 ";"
    }'
  echo "  local:"
  echo "    *;"
  echo "};"
} >"$tmp"
rm -f "$tmp.objects" "$tmp.mangled" "$tmp.demangled"
mv "$tmp" "$out"
