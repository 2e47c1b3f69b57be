# Compiles every file under one or more folders into a C++ source, so text resources
# ship inside the binary and are looked up by path without extension.
#
#   embed_resources(<target> <folder>...)
#
# A file of a later folder takes the place of one with the same path in an earlier
# folder. The generated source defines Mivo::platform::embeddedResourceTable(), which the
# platform's EmbeddedResources reads; one such library goes into each executable.
# This file is installed with the package (MivoConfig.cmake includes it), so it finds
# its script beside itself, in a consumer's tree too.
set(MIVO_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesScript.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesFiles.cmake)

function(embed_resources target)
  mivo_resource_files(keys abs_files CONFIGURE_DEPENDS ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  string(REPLACE ";" "|" keys_arg "${keys}")
  string(REPLACE ";" "|" files_arg "${abs_files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} "-DKEYS=${keys_arg}" "-DFILES=${files_arg}" -DOUT=${out} -P ${MIVO_EMBED_SCRIPT}
    DEPENDS ${abs_files} ${MIVO_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out})
  target_link_libraries(${target} PRIVATE Mivo::platform_core)
endfunction()
