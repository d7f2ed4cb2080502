# The Debian package: `cpack -G DEB` in the build folder. Depends come from the shared libraries the
# programs link (dpkg-shlibdeps); the rest of the control fields are written here once.
# cpack (and make install) package what is built and build nothing themselves: build first, so that a
# package is never made halfway through a build (and its test never starts one).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Two packages from one build: veltrix-cli (the command line, with no Qt) and veltrix (the desktop
# program, which depends on the command line's package of the same version).
set(CPACK_PACKAGE_NAME veltrix)
set(CPACK_PACKAGE_VENDOR "Tarnwick Labs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's synopsis is the first line of its own description (below). CPack's Debian generator
# puts a common summary before it unless that summary is CPack's own default, so it is left at that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_CONTACT "Tarnwick Labs <packages@tarnwick-labs.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli lib dev)
if(VELTRIX_BUILD_GUI)
  list(APPEND CPACK_COMPONENTS_ALL gui)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_SOURCE veltrix)

# What both descriptions say of the system (lines of at most 80 columns).
set(_what
    "Skarven II converts 8-bit Russian text between Windows-1251, KOI8-R,
ISO 8859-5, DOS 866 and Mac Cyrillic, transliterates Cyrillic to Latin and
back and decodes quoted-printable text. It finds the repair of a garbled text
by itself: it tries the saved schemes, then chains of code page conversions,
and checks each reading against Russian word forms and a letter-pair model.
It lists the readable variants, the best first, and leaves text that already
reads correctly as it stands; UTF-8 text garbled through a code page is
repaired as characters.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME veltrix-cli)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "repair Russian text garbled by the wrong Cyrillic code page (command line)
${_what}
.
This package holds the command line program veltrix-cli, for terminals and
scripts: detect, recode, batch, schemes and settings, with bash and zsh
completions. It needs no graphical toolkit.")

set(CPACK_DEBIAN_GUI_PACKAGE_NAME veltrix)
set(CPACK_DEBIAN_GUI_DESCRIPTION
    "repair Russian text garbled by the wrong Cyrillic code page (desktop)
${_what}
.
This package holds the desktop program veltrix (Qt 6): files, dropped files
and the clipboard, which it can watch; preview, printing and batch
conversion; English and Russian interface. It shares its settings and schemes
with the command line of the package veltrix-cli.")
set(CPACK_DEBIAN_GUI_PACKAGE_DEPENDS "veltrix-cli (= ${PROJECT_VERSION})")
# Opened through other programs, not linked: the browser for the help pages and home page, the
# font that holds Cyrillic, and Qt's own translations (its dialogs and buttons in Russian).
set(CPACK_DEBIAN_GUI_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core, qt6-translations-l10n")
# The C library's translations give the system's reasons in the language of the messages.
set(CPACK_DEBIAN_CLI_PACKAGE_RECOMMENDS "libc-l10n")

# The library of lib/ for other programs: the run-time package named after its SONAME, and the
# package to build against it.
set(CPACK_DEBIAN_LIB_PACKAGE_NAME libveltrix${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIB_PACKAGE_SECTION libs)
# Its shlibs file (what a program built against it depends on) and the ldconfig trigger, written here.
file(WRITE ${PROJECT_BINARY_DIR}/debian-lib/shlibs
     "libveltrix ${PROJECT_VERSION_MAJOR} libveltrix${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian-lib/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian-lib/shlibs ${PROJECT_BINARY_DIR}/debian-lib/triggers)
set(CPACK_DEBIAN_LIB_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_LIB_DESCRIPTION
    "repair Russian text garbled by the wrong Cyrillic code page (library)
${_what}
.
This package holds the shared library libveltrix, which gives other programs
the detection and the repair through a C and a C++ interface.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libveltrix-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libveltrix${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "repair Russian text garbled by the wrong Cyrillic code page (development)
${_what}
.
This package holds what building a program against libveltrix needs: the C
and C++ headers, the static library, a pkg-config file and a CMake package.")

include(CPack)
