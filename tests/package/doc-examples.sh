#!/usr/bin/env bash
# Extracts the full examples of a doc: a code block whose fence follows a line
#   <!-- example: NAME [FILE] -->
# is written to OUT/NAME/FILE (main.cpp when no FILE is named). Every NAME is one consumer
# project: its executable is called NAME, and a NAME without a CMakeLists.txt block gets one
# that links the whole package. Prints the projects' folders, one a line.
#   doc-examples.sh <doc.md> <out>
set -euo pipefail
doc=$1
out=$2
mkdir -p "$out"
awk -v out="$out" '
  /^<!-- example: [A-Za-z0-9_-]+( [A-Za-z0-9_.\/-]+)? -->$/ {
    name = $3; file = ($4 == "-->") ? "main.cpp" : $4
    want = 1; next
  }
  want && /^```/ { want = 0; inside = 1; path = out "/" name "/" file; system("mkdir -p \"" out "/" name "\""); printf "" > path; next }
  want && !/^[[:space:]]*$/ { print "doc-examples: the marker of " name " is not followed by a code block" > "/dev/stderr"; exit 1 }
  inside && /^```/ { inside = 0; close(path); names[name] = 1; next }
  inside { print >> path }
  END { for (n in names) print n > (out "/.names") }
' "$doc"
[ -s "$out/.names" ] || { echo "doc-examples: $doc marks no example" >&2; exit 1; }
sort -o "$out/.names" "$out/.names"
while read -r name; do
  dir="$out/$name"
  if [ ! -f "$dir/CMakeLists.txt" ]; then
    cat >"$dir/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project($name LANGUAGES CXX)
find_package(Mivo 2.0 REQUIRED COMPONENTS http_curl)
mivo_embed_resources(${name}_resources \${CMAKE_CURRENT_SOURCE_DIR}/resources)
add_executable($name main.cpp)
target_link_libraries($name PRIVATE Mivo::sdk Mivo::desktop Mivo::sandbox Mivo::http_curl ${name}_resources)
CMAKE
  fi
  echo "$dir"
done <"$out/.names"
