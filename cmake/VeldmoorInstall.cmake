# `cmake --install` puts the engine where other programs find it with
# find_package(Veldmoor CONFIG REQUIRED):
#   lib/                       the static libraries
#   include/veldmoor/          their headers, under the paths the code includes them by
#   lib/cmake/Veldmoor/        the package: targets Veldmoor::<Name>, version file
#   bin/                       veldmoor-font-baker, veldmoor-picture-tool
#   share/veldmoor/skin/       the demo's data as a starter skin (Veldmoor_SKIN_DIR)
include(CMakePackageConfigHelpers)

set(VELDMOOR_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Veldmoor)
set(VELDMOOR_INSTALL_SKINDIR ${CMAKE_INSTALL_DATADIR}/veldmoor/skin)

install(TARGETS veldmoor_platform_posix veldmoor_common veldmoor_config veldmoor_platform
                veldmoor_framework veldmoor_resmngr veldmoor_res_d3d veldmoor_gfx2d veldmoor_gui
        EXPORT VeldmoorTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Public headers: everything in Common/ and client/, and of platform/ the interfaces and the
# null window system and device (for tests of programs built on the engine). The SDL and
# OpenGL backends' headers stay inside: they need those libraries' headers.
install(DIRECTORY Common client DESTINATION ${VELDMOOR_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
file(GLOB veldmoor_platform_headers ${PROJECT_SOURCE_DIR}/platform/*.h)
install(FILES ${veldmoor_platform_headers} DESTINATION ${VELDMOOR_INSTALL_INCLUDEDIR}/platform)
install(DIRECTORY platform/gpu platform/null DESTINATION ${VELDMOOR_INSTALL_INCLUDEDIR}/platform
        FILES_MATCHING PATTERN "*.h")

install(PROGRAMS $<TARGET_FILE:font_baker> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME veldmoor-font-baker)
install(PROGRAMS $<TARGET_FILE:picture_tool> DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME veldmoor-picture-tool)

install(DIRECTORY data/ DESTINATION ${VELDMOOR_INSTALL_SKINDIR})

install(EXPORT VeldmoorTargets NAMESPACE Veldmoor:: DESTINATION ${VELDMOOR_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/VeldmoorConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/VeldmoorConfig.cmake
                              INSTALL_DESTINATION ${VELDMOOR_INSTALL_CMAKEDIR}
                              PATH_VARS VELDMOOR_INSTALL_SKINDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VeldmoorConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VeldmoorConfig.cmake
              ${PROJECT_BINARY_DIR}/VeldmoorConfigVersion.cmake
        DESTINATION ${VELDMOOR_INSTALL_CMAKEDIR})
