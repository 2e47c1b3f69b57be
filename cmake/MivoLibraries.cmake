# What every library of the SDK's package shares, static or shared (BUILD_SHARED_LIBS):
#   - hidden visibility: only what the installed headers mark MIVO_EXPORT (<mivo/Export.h>)
#     leaves a shared library; a version script written from its objects (mivo-export-map.sh)
#     hides the rest, the instances of the standard library's templates among them, so every
#     exported symbol is the SDK's (Mivo::...);
#   - a SONAME with the major version (libmivo_sdk.so.2), as SameMajorVersion promises;
#   - the debug postfix "d", so a Debug and a Release build install side by side;
#   - the C++ standard the installed headers need, carried to whatever links them.
#
# A shared build makes one library per target, as the static build does: a game that links
# Mivo::sdk loads neither libcurl nor the sandbox, the exported targets and the .pc files
# name one file each, and each piece of the process's state (the services, the log, the
# main-thread queue) lives in exactly one library, as it does in a static game.
include(GenerateExportHeader)

set(MIVO_EXPORT_MAP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/mivo-export-map.sh)
find_program(MIVO_CXXFILT NAMES c++filt llvm-cxxfilt)

# Each library of the package calls it in its own CMakeLists.txt, after add_library.
function(mivo_package_library target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    DEFINE_SYMBOL MIVO_EXPORTS
    DEBUG_POSTFIX d
    VERSION ${MIVO_VERSION}
    SOVERSION ${MIVO_VERSION_MAJOR})
  target_compile_features(${target} INTERFACE cxx_std_${MIVO_PUBLIC_CXX_STANDARD})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    # The installed libraries find each other beside themselves.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    if(NOT APPLE)
      if(NOT MIVO_CXXFILT OR NOT CMAKE_NM)
        message(FATAL_ERROR "a shared build needs nm and c++filt (binutils) to write its version scripts")
      endif()
      # The version script, written from the library's own objects just before it links.
      get_target_property(dir ${target} BINARY_DIR)
      set(map ${dir}/${target}.map)
      add_custom_command(TARGET ${target} PRE_LINK
        COMMAND sh ${MIVO_EXPORT_MAP_SCRIPT} ${CMAKE_NM} ${MIVO_CXXFILT}
                ${dir}/CMakeFiles/${target}.dir ${map}
        VERBATIM)
      target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    endif()
  endif()
endfunction()

# <mivo/Export.h>: MIVO_EXPORT marks a declaration of the public API. On ELF and Mach-O one
# macro serves every library of the package (default visibility, whether the library is
# being built or used). In a static build it is empty: a game that links the static
# libraries into a shared library of its own exports none of the SDK.
function(mivo_export_header target)
  generate_export_header(${target} BASE_NAME MIVO
    EXPORT_FILE_NAME ${MIVO_BUILD_INCLUDE_DIR}/mivo/Export.h)
endfunction()
