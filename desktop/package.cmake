# The Debian package: `cpack -G DEB` in the build folder. Depends come from the shared libraries the
# programs link (dpkg-shlibdeps); the rest of the control fields are written here once.
# cpack (and make install) package what is built and build nothing themselves: build first, so that a
# package is never made halfway through a build (and its test never starts one).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME veltrix)
set(CPACK_PACKAGE_VENDOR "Tarnwick Labs")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "repair Russian text garbled by the wrong Cyrillic code page")
set(CPACK_PACKAGE_DESCRIPTION
    "Skarven II converts 8-bit Russian text between Windows-1251, KOI8-R, ISO 8859-5, DOS 866 and
Mac Cyrillic, transliterates Cyrillic to Latin and back and decodes quoted-printable text. It finds
the repair of a garbled text by itself: it tries the saved schemes and every chain of one to four
code page conversions against Russian words and lists the readable variants, the best first.
.
This package holds the desktop program veltrix (Qt 6) and the command line program veltrix-cli.")
set(CPACK_PACKAGE_CONTACT "Tarnwick Labs <packages@tarnwick-labs.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Opened through other programs, not linked: the browser for the help pages and home page, and the
# font that holds Cyrillic.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-dejavu-core")

include(CPack)
