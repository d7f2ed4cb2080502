# The hardening Debian builds with, from dpkg-buildflags (every feature, bindnow included): stack
# protector, _FORTIFY_SOURCE, format checks, read-only relocations bound at start. Optimisation and
# debug information stay the build type's, and paths in the binaries stay as the project maps them.
# -DVELTRIX_HARDENING=OFF builds without; a system without dpkg-buildflags builds without too.
option(VELTRIX_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)
find_program(VELTRIX_DPKG_BUILDFLAGS dpkg-buildflags)
if(VELTRIX_HARDENING AND VELTRIX_DPKG_BUILDFLAGS AND NOT VELTRIX_FUZZ)
  set(_flags)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${VELTRIX_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE _out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      continue()
    endif()
    separate_arguments(_out UNIX_COMMAND "${_out}")
    foreach(flag ${_out})
      # The build type chooses optimisation and debug information; the project maps its own paths.
      if(flag MATCHES "^-O|^-g|^-f(file|debug|macro)-prefix-map=")
        continue()
      endif()
      # Fortification needs optimisation: not in a build without it.
      if(flag MATCHES "^-D_FORTIFY_SOURCE" AND CMAKE_BUILD_TYPE STREQUAL "Debug")
        continue()
      endif()
      if(kind STREQUAL LDFLAGS)
        add_link_options(${flag})
      else()
        add_compile_options(${flag})
      endif()
      list(APPEND _flags ${flag})
    endforeach()
  endforeach()
  message(STATUS "Hardening from dpkg-buildflags: ${_flags}")
endif()
