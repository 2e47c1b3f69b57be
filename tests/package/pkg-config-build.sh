#!/usr/bin/env bash
# Builds an example as a game without CMake does, on pkg-config alone (as docs/integration.md
# shows): the resources embedded by the package's script, every .cpp of the example compiled
# and linked with the flags of mivo-desktop and mivo-http-curl. The example's executable is
# named after its folder; a define <FOLDER>_ASSET_DIR (minimal-game: MINIMAL_GAME_ASSET_DIR)
# names the package's default configurations. A shared install is found through an rpath.
# An example that needs other packages names them all in its CMakeLists.txt, in a line
#   # pkg-config: mivo-desktop sdl2
# (the "-debug" of a Debug install is added to the mivo-* ones).
#   PKG_CONFIG_PATH=<prefix>/lib/pkgconfig [CXX=...] [CXX_LAUNCHER=ccache] pkg-config-build.sh <example> <out> [debug]
set -euo pipefail
example=$1
out=$2
suffix=${3:+-$3}
name=$(basename "$example")
mkdir -p "$out"

packages=(mivo-desktop mivo-http-curl)
if [ -f "$example/CMakeLists.txt" ] && line=$(grep -m1 '^# pkg-config:' "$example/CMakeLists.txt"); then
  read -r -a packages <<<"${line#\# pkg-config:}"
fi
for i in "${!packages[@]}"; do
  [[ ${packages[$i]} != mivo-* ]] || packages[$i]+=$suffix
done
pkg-config --print-errors --exists "${packages[@]}"
# pkg-config writes a space in a path as "\ ": eval reads it back whole.
eval "sdk_resources=$(pkg-config --variable=resourcedir "mivo-sdk$suffix")"
eval "embed=$(pkg-config --variable=embedscript "mivo-sdk$suffix")"
eval "assets=$(pkg-config --variable=assetdir "mivo-sdk$suffix")"
eval "libdir=$(pkg-config --variable=libdir "mivo-sdk$suffix")"
eval "flags=($(pkg-config --cflags --libs "${packages[@]}"))"
read -r -a cxx <<<"${CXX_LAUNCHER:-} ${CXX:-c++}"
define=$(echo "$name" | tr 'a-z-' 'A-Z_')_ASSET_DIR

set -x
cmake "-DFOLDERS=$sdk_resources;$example/resources" "-DOUT=$out/resources.cpp" -P "$embed"
"${cxx[@]}" -std=c++20 "-D$define=\"$assets\"" "$example"/*.cpp "$out/resources.cpp" "${flags[@]}" \
  "-Wl,-rpath,$libdir" -o "$out/$name"
