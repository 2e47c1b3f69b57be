# The SDK's package: `cmake --install` puts
#   include/mivo/                 the SDK's public headers (#include <mivo/MIVOManager.h>), the ad
#                                 networks' client interfaces (<mivo/adnetworks/...>) and, under it,
#                                 the platform layer, the desktop backend and the stand-ins
#                                 (<mivo/platform/...>, <mivo/desktop/...>, <mivo/sandbox/...>)
#   lib/                          the libraries, all named mivo_* (a Debug build's mivo_*d)
#   lib/cmake/Mivo/               MivoConfig.cmake, its version file, the exported targets
#                                 (Mivo::sdk, Mivo::desktop, Mivo::sandbox, the platform's; Mivo::http_curl
#                                 in a file of its own, read for COMPONENTS http_curl) and
#                                 embed_resources / mivo_embed_resources
#   lib/pkgconfig/                one .pc file per library: mivo-sdk, mivo-sandbox, mivo-desktop,
#                                 mivo-http-curl (a Debug build's mivo-*-debug)
#   share/mivo/resources/         the SDK's resources (its localisation table)
#   share/mivo/assets/            the default configurations (gbcfg.json, adcfg.json)
# The `uninstall` target removes what the last install put (install_manifest.txt).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MIVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Mivo)

# Exported names: Mivo::sdk, Mivo::adnetworks, Mivo::desktop, Mivo::sandbox, Mivo::http_curl,
# Mivo::platform_core, ...
set_target_properties(mivo_sdk PROPERTIES EXPORT_NAME sdk)
set_target_properties(mivo_adnetworks PROPERTIES EXPORT_NAME adnetworks)
set_target_properties(mivo_desktop PROPERTIES EXPORT_NAME desktop)
set_target_properties(mivo_sandbox PROPERTIES EXPORT_NAME sandbox)
set_target_properties(mivo_platform_http_curl PROPERTIES EXPORT_NAME http_curl)
set(mivo_platform_targets mivo_platform_core mivo_platform_scene mivo_platform_ui
  mivo_platform_http)
foreach(t IN LISTS mivo_platform_targets)
  string(REPLACE "mivo_" "" export_name ${t})
  set_target_properties(${t} PROPERTIES EXPORT_NAME ${export_name})
endforeach()
set(mivo_installed_targets mivo_sdk mivo_adnetworks mivo_desktop mivo_sandbox ${mivo_platform_targets})

foreach(t IN LISTS mivo_installed_targets mivo_platform_http_curl)
  target_include_directories(${t} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()

install(TARGETS ${mivo_installed_targets} EXPORT MivoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT MivoTargets NAMESPACE Mivo:: DESTINATION ${MIVO_CMAKE_DIR})
# The client on libcurl apart: only a game that asks for it (COMPONENTS http_curl) needs libcurl.
install(TARGETS mivo_platform_http_curl EXPORT MivoHttpCurlTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT MivoHttpCurlTargets NAMESPACE Mivo:: DESTINATION ${MIVO_CMAKE_DIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include/mivo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/sdk/include/mivo/Version.h ${MIVO_BUILD_INCLUDE_DIR}/mivo/Export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mivo)
foreach(layer core host scene ui http)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${layer} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mivo/platform
    FILES_MATCHING PATTERN "*.h" PATTERN "JniHostBridge.h" EXCLUDE)
endforeach()
foreach(layer desktop sandbox)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mivo/${layer}
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(DIRECTORY ${MIVO_RESOURCE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/mivo/resources)
install(FILES ${PROJECT_SOURCE_DIR}/assets/gbcfg.json ${PROJECT_SOURCE_DIR}/assets/adcfg.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mivo/assets)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/MivoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/MivoConfig.cmake INSTALL_DESTINATION ${MIVO_CMAKE_DIR}
  PATH_VARS CMAKE_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/MivoConfigVersion.cmake VERSION ${MIVO_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/MivoConfig.cmake ${PROJECT_BINARY_DIR}/MivoConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesScript.cmake
  ${PROJECT_SOURCE_DIR}/cmake/EmbedResourcesFiles.cmake
  DESTINATION ${MIVO_CMAKE_DIR})

# pkg-config: one file per library, each requiring the one beneath it. The files find the
# prefix from where they lie (${pcfiledir}), so a moved or DESTDIR install stays right. A
# static library's own needs are public (a game links them), a shared library's private.
file(RELATIVE_PATH MIVO_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" MIVO_PC_TO_PREFIX "${MIVO_PC_TO_PREFIX}")
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(mivo_pc_suffix -debug)
  set(mivo_lib_postfix d)
endif()
function(mivo_pkg_config name description)
  # REQUIRES: the package's own files; HEADER_REQUIRES: what the headers include; OWN_*: what
  # the library itself links.
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBS;REQUIRES;HEADER_REQUIRES;OWN_REQUIRES;OWN_LIBS;VARIABLES")
  set(MIVO_PC_NAME ${name}${mivo_pc_suffix})
  set(MIVO_PC_DESCRIPTION "${description}")
  list(TRANSFORM arg_REQUIRES APPEND "${mivo_pc_suffix}")
  list(APPEND arg_REQUIRES ${arg_HEADER_REQUIRES})
  list(TRANSFORM arg_LIBS REPLACE "(.+)" "-l\\1${mivo_lib_postfix}")
  if(BUILD_SHARED_LIBS)
    set(requires_private ${arg_OWN_REQUIRES})
    set(libs_private ${arg_OWN_LIBS})
  else()
    list(APPEND arg_REQUIRES ${arg_OWN_REQUIRES})
    list(APPEND arg_LIBS ${arg_OWN_LIBS})
  endif()
  list(JOIN arg_REQUIRES ", " MIVO_PC_REQUIRES)
  list(JOIN requires_private ", " MIVO_PC_REQUIRES_PRIVATE)
  list(JOIN arg_LIBS " " MIVO_PC_LIBS)
  list(JOIN libs_private " " MIVO_PC_LIBS_PRIVATE)
  list(JOIN arg_VARIABLES "\n" MIVO_PC_VARIABLES)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/mivo.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${MIVO_PC_NAME}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${MIVO_PC_NAME}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
mivo_pkg_config(mivo-sdk "The publisher's SDK for games: configuration, analytics, level pacing, ad mediation"
  LIBS mivo_sdk mivo_platform_http mivo_adnetworks mivo_platform_ui mivo_platform_scene mivo_platform_core
  HEADER_REQUIRES nlohmann_json OWN_REQUIRES sqlite3 OWN_LIBS -pthread
  VARIABLES "resourcedir=\${prefix}/${CMAKE_INSTALL_DATADIR}/mivo/resources"
            "assetdir=\${prefix}/${CMAKE_INSTALL_DATADIR}/mivo/assets"
            "embedscript=\${libdir}/cmake/Mivo/EmbedResourcesScript.cmake")
mivo_pkg_config(mivo-sandbox "The Mivo SDK's stand-ins: sandbox ad networks, capturing host, canned HTTP client"
  LIBS mivo_sandbox REQUIRES mivo-sdk)
mivo_pkg_config(mivo-desktop "The Mivo SDK's desktop backend: desktop services, host recorder, ad overlay"
  LIBS mivo_desktop REQUIRES mivo-sandbox)
mivo_pkg_config(mivo-http-curl "The Mivo SDK's HTTP client on libcurl"
  LIBS mivo_platform_http_curl REQUIRES mivo-sdk OWN_REQUIRES libcurl)

# Removes every file the last install put (install_manifest.txt), then the folders of ours
# that it leaves empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          "-DOURS=${CMAKE_INSTALL_INCLUDEDIR}/mivo;${MIVO_CMAKE_DIR};${CMAKE_INSTALL_DATADIR}/mivo"
          -P ${PROJECT_SOURCE_DIR}/cmake/MivoUninstall.cmake
  COMMENT "Removing what the install put"
  VERBATIM)
