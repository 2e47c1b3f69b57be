# Run by embed_resources at build time: writes one C++ source holding the bytes
# of every file (FILES), each under its key (KEYS: its path without the last extension).
# A build without CMake (pkg-config) names the folders instead, as embed_resources does:
#   cmake "-DFOLDERS=<the SDK's resourcedir>;<the game's>" -DOUT=resources.cpp -P EmbedResourcesScript.cmake
if(DEFINED FOLDERS)
  include(${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesFiles.cmake)
  string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
  mivo_resource_files(KEYS FILES ${FOLDERS})
  list(JOIN KEYS "|" KEYS)
  list(JOIN FILES "|" FILES)
endif()
set(body "")
set(entries "")
set(i 0)
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" KEYS "${KEYS}")
foreach(f IN LISTS FILES)
  list(GET KEYS ${i} key)
  file(READ ${f} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "static const char kData${i}[] = {${bytes} '\\0'};\n")
  string(APPEND entries "    {\"${key}\", std::string_view(kData${i}, ${size})},\n")
  math(EXPR i "${i} + 1")
endforeach()
file(WRITE ${OUT}.tmp
"// Generated from the resources folder; do not edit.
#include <mivo/platform/core/EmbeddedResources.h>

namespace Mivo::platform {
namespace {
${body}
const EmbeddedResource kTable[] = {
${entries}    {\"\", std::string_view()},
};
}  // namespace

Mivo::platform::Span<const EmbeddedResource> embeddedResourceTable() {
    return Mivo::platform::Span<const EmbeddedResource>(kTable, ${i});
}
}  // namespace Mivo::platform
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
