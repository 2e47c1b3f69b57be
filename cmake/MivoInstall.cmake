# The SDK's package: `cmake --install` puts
#   include/mivo/                 the SDK's public headers (#include <mivo/MIVOManager.h>) and, under
#                                 it, the platform's and the sandbox's (<platform/...>, <sandbox/...>)
#   lib/                          the libraries
#   lib/cmake/Mivo/               MivoConfig.cmake, its version file, the exported targets
#                                 (Mivo::sdk, Mivo::sandbox, Mivo::http_curl, the platform's) and
#                                 embed_resources / mivo_embed_resources
#   lib/pkgconfig/mivo.pc         the SDK for pkg-config
#   share/mivo/resources/         the SDK's resources (its localisation table)
#   share/mivo/assets/            the default configurations (gbcfg.json, adcfg.json)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(MIVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Mivo)
set(MIVO_PLATFORM_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/mivo)

# Exported names: Mivo::sdk, Mivo::sandbox, Mivo::http_curl, Mivo::platform_core, ...
set_target_properties(mivo_sdk PROPERTIES EXPORT_NAME sdk)
set_target_properties(mivo_sandbox PROPERTIES EXPORT_NAME sandbox)
set_target_properties(platform_http_curl PROPERTIES EXPORT_NAME http_curl)
set(mivo_platform_targets platform_core platform_scene platform_ui platform_http platform_adnetworks platform_http_curl)

target_include_directories(mivo_sdk INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
foreach(t IN LISTS mivo_platform_targets ITEMS mivo_sandbox)
  target_include_directories(${t} INTERFACE $<INSTALL_INTERFACE:${MIVO_PLATFORM_INCLUDE_DIR}>)
endforeach()

install(TARGETS mivo_sdk mivo_sandbox ${mivo_platform_targets} EXPORT MivoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT MivoTargets NAMESPACE Mivo:: DESTINATION ${MIVO_CMAKE_DIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include/mivo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/sdk/include/mivo/Version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mivo)
foreach(layer core host scene ui http adnetworks)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${layer} DESTINATION ${MIVO_PLATFORM_INCLUDE_DIR}/platform
    FILES_MATCHING PATTERN "*.h" PATTERN "JniHostBridge.h" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sandbox DESTINATION ${MIVO_PLATFORM_INCLUDE_DIR} FILES_MATCHING PATTERN "*.h")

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
  DESTINATION ${MIVO_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/mivo.pc.in ${PROJECT_BINARY_DIR}/mivo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mivo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
