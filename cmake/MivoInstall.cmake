# The SDK's package: `cmake --install` puts
#   include/mivo/                 the SDK's public headers (#include <mivo/MIVOManager.h>), the ad
#                                 networks' client interfaces (<mivo/adnetworks/...>) and, under it,
#                                 the platform layer, the desktop backend and the stand-ins
#                                 (<mivo/platform/...>, <mivo/desktop/...>, <mivo/sandbox/...>)
#   lib/                          the libraries, all named mivo_*
#   lib/cmake/Mivo/               MivoConfig.cmake, its version file, the exported targets
#                                 (Mivo::sdk, Mivo::desktop, Mivo::sandbox, Mivo::http_curl, the
#                                 platform's) and embed_resources / mivo_embed_resources
#   lib/pkgconfig/mivo.pc         the SDK for pkg-config
#   share/mivo/resources/         the SDK's resources (its localisation table)
#   share/mivo/assets/            the default configurations (gbcfg.json, adcfg.json)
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
set(mivo_installed_targets mivo_sdk mivo_adnetworks mivo_desktop mivo_sandbox mivo_platform_http_curl
  ${mivo_platform_targets})

foreach(t IN LISTS mivo_installed_targets)
  target_include_directories(${t} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endforeach()

install(TARGETS ${mivo_installed_targets} EXPORT MivoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT MivoTargets NAMESPACE Mivo:: DESTINATION ${MIVO_CMAKE_DIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/sdk/include/mivo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/sdk/include/mivo/Version.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mivo)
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
  DESTINATION ${MIVO_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/mivo.pc.in ${PROJECT_BINARY_DIR}/mivo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mivo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
