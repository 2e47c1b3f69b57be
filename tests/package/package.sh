#!/usr/bin/env bash
# The SDK as another game adopts it, from a fresh install into a prefix with a space in it:
#   static  installs the main build, and beside it a Debug (or, when the main build is
#           Debug, a Release) build of the SDK alone into the same prefix;
#   shared  builds the SDK alone with shared libraries and installs it, then checks that the
#           libraries export the SDK's public API only (exported-symbols.sh).
# Against that install, every example (and every full example of the docs, extracted by
# doc-examples.sh) is built with CMake in Debug and in Release and run; the examples are also
# built on pkg-config alone (pkg-config-build.sh) and run. An example's executable is named
# after its folder and exits non-zero when what it waits for does not come. Last, the
# `uninstall` target of each build takes out what it put: nothing of the package is left.
# Each build of the SDK here is of the SDK alone, with SDL2 and Box2D out of reach.
#   package.sh static|shared <source> <main build> <work> <generator> <c++> [launcher] -- <doc>... -- <example>...
set -euo pipefail
variant=$1 source=$2 build=$3 work=$4 generator=$5 cxx=$6 launcher=${7:-}
shift 7
[ "$1" = -- ] && shift
docs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do docs+=("$1"); shift; done
[ $# -gt 0 ] && shift
examples=("$@")

jobs=2
prefix="$work/$variant prefix"
rm -rf "$work"
mkdir -p "$work"
say() { printf '\n== %s\n' "$*"; }
step() { echo "+ $*"; "$@"; }
launch=()
[ -z "$launcher" ] || launch=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")

main_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
# The SDK alone, as docs/integration.md builds it.
sdk_build() { # <dir> <type> [cmake options...]
  local dir=$1 type=$2
  shift 2
  step cmake --no-warn-unused-cli -S "$source" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$cxx" "${launch[@]}" \
    -DWATERTREE_BUILD_GAME=OFF -DWATERTREE_BUILD_TESTS=OFF -DWATERTREE_BUILD_BENCH=OFF -DWATERTREE_UNITY_BUILD=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2_image=ON -DCMAKE_DISABLE_FIND_PACKAGE_SDL2_ttf=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_SDL2_mixer=ON -DCMAKE_DISABLE_FIND_PACKAGE_box2d=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON "$@" >"$dir.configure.log" ||
    { cat "$dir.configure.log"; return 1; }
  step cmake --build "$dir" -j "$jobs" >"$dir.build.log" || { cat "$dir.build.log"; return 1; }
}

case "$variant" in
  static)
    say "install the main build ($main_type, static) into $prefix"
    step cmake --install "$build" --prefix "$prefix" >/dev/null
    other=Debug
    [ "$main_type" != Debug ] || other=Release
    say "the SDK alone in $other, installed beside it"
    sdk_build "$work/sdk-$other" "$other"
    step cmake --install "$work/sdk-$other" --prefix "$prefix" >/dev/null
    uninstall_from=("$build" "$work/sdk-$other")
    pc_suffixes=("" debug)
    shared=OFF
    hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON)
    ext=a
    ;;
  shared)
    say "the SDK alone, Release, shared, installed into $prefix"
    sdk_build "$work/sdk-shared" Release -DBUILD_SHARED_LIBS=ON
    step cmake --install "$work/sdk-shared" --prefix "$prefix" >/dev/null
    soname=$(readelf -d "$prefix/lib/libmivo_sdk.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    echo "SONAME of libmivo_sdk.so: $soname"
    [ "$soname" = "libmivo_sdk.so.2" ] || { echo "the SONAME does not carry the major version" >&2; exit 1; }
    say "exported symbols"
    "$source/tests/package/exported-symbols.sh" "$prefix"
    uninstall_from=("$work/sdk-shared")
    pc_suffixes=("")
    shared=ON
    hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON)
    ext=so
    ;;
  *) echo "usage: package.sh static|shared ..." >&2; exit 2 ;;
esac
say "installed libraries"
(cd "$prefix/lib" && ls libmivo_* pkgconfig/)

say "what find_package(Mivo) looks for (${hidden[*]})"
step cmake --no-warn-unused-cli -S "$source/tests/package/components" -B "$work/components" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  "-DCMAKE_PREFIX_PATH=$prefix" -DMIVO_EXPECT_SHARED=$shared "${hidden[@]}" | grep -E "COMPONENTS|Error|error"

projects=("${examples[@]}")
for doc in "${docs[@]}"; do
  say "the full examples of $doc"
  mapfile -t -O ${#projects[@]} projects < <("$source/tests/package/doc-examples.sh" "$doc" "$work/docs/$(basename "$doc" .md)")
done

for type in Debug Release; do
  for project in "${projects[@]}"; do
    name=$(basename "$project")
    dir="$work/cmake-$type/$name"
    mkdir -p "$work/cmake-$type"
    say "$name with CMake, $type"
    step cmake -S "$project" -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$cxx" \
      "${launch[@]}" "-DCMAKE_PREFIX_PATH=$prefix" >"$dir.configure.log" || { cat "$dir.configure.log"; exit 1; }
    step cmake --build "$dir" -j "$jobs" >"$dir.build.log" || { cat "$dir.build.log"; exit 1; }
    # A Debug game takes the Debug libraries where the install has them, any other the optimised ones.
    linked=$(grep -rohE 'libmivo_sdkd?\.(a|so)' "$dir/build.ninja" "$dir/CMakeFiles" 2>/dev/null | sort -u | tr '\n' ' ')
    echo "linked: $linked"
    want=libmivo_sdk.$ext
    [ "$type" != Debug ] || [ ! -e "$prefix/lib/libmivo_sdkd.$ext" ] || want=libmivo_sdkd.$ext
    [ "$linked" = "$want " ] || { echo "a $type game should link $want alone" >&2; exit 1; }
    (cd "$dir" && step "./$name" 2>"$dir.log") || { tail -40 "$dir.log"; exit 1; }
  done
done

for suffix in "${pc_suffixes[@]}"; do
  for project in "${projects[@]}"; do
    name=$(basename "$project")
    dir="$work/pkg-config${suffix:+-$suffix}/$name"
    say "$name with pkg-config${suffix:+ (mivo-*-$suffix)}"
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" CXX="$cxx" CXX_LAUNCHER="$launcher" \
      "$source/tests/package/pkg-config-build.sh" "$project" "$dir" $suffix 2>&1
    (cd "$dir" && step "./$name" 2>"$dir.log") || { tail -40 "$dir.log"; exit 1; }
  done
done

say "uninstall"
for b in "${uninstall_from[@]}"; do
  step cmake --build "$b" --target uninstall >"$work/uninstall.log" || { cat "$work/uninstall.log"; exit 1; }
  grep -c "Removed" "$work/uninstall.log" | sed "s|^|removed from $(basename "$b")'s install: |"
done
left=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l -o -path ./include/mivo -o -path ./share/mivo -o -path ./lib/cmake/Mivo \) -print)
if [ -n "$left" ]; then
  echo "the uninstall left behind:" >&2
  echo "$left" >&2
  exit 1
fi
echo "left in $prefix: $(cd "$prefix" && find . -mindepth 1 -type d | sort | tr '\n' ' ')(empty shared folders)"
say "the $variant package: every example built and ran"
