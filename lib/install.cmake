# What libveltrix installs: the run-time library (component lib, the package libveltrix1) and what
# building against it needs (component dev, libveltrix-dev): headers, the link-time symlink, the
# static library, veltrix.pc and the CMake package.
# Debian keeps libraries in the folder of the architecture; the other systems keep CMake's default.
set(VELTRIX_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND EXISTS /etc/debian_version)
  set(VELTRIX_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(VELTRIX_INSTALL_LIBDIR ${VELTRIX_INSTALL_LIBDIR} PARENT_SCOPE)

install(TARGETS veltrix_shared veltrix_static EXPORT VeltrixTargets
        LIBRARY DESTINATION ${VELTRIX_INSTALL_LIBDIR} COMPONENT lib NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${VELTRIX_INSTALL_LIBDIR} COMPONENT dev
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/veltrix/veltrix.h ${PROJECT_SOURCE_DIR}/include/veltrix/veltrix.hpp
              ${PROJECT_SOURCE_DIR}/include/veltrix/export.h ${PROJECT_BINARY_DIR}/include/veltrix/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/veltrix COMPONENT dev)

# The pkg-config file finds the prefix from its own place, so the same file serves any prefix.
file(RELATIVE_PATH VELTRIX_PC_UP /root/${VELTRIX_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(veltrix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/veltrix.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/veltrix.pc DESTINATION ${VELTRIX_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

include(CMakePackageConfigHelpers)
set(_cmake_dir ${VELTRIX_INSTALL_LIBDIR}/cmake/Veltrix)
install(EXPORT VeltrixTargets NAMESPACE Veltrix:: DESTINATION ${_cmake_dir} COMPONENT dev)
configure_package_config_file(VeltrixConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/VeltrixConfig.cmake
                              INSTALL_DESTINATION ${_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/VeltrixConfigVersion.cmake
                                 VERSION ${VELTRIX_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/VeltrixConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/VeltrixConfigVersion.cmake
        DESTINATION ${_cmake_dir} COMPONENT dev)
