# Libraries of the toolkit-free core. Everything here is a Debian 12 package
# listed in tools/packages.txt.
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)

pkg_check_modules(GLIB     REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
pkg_check_modules(CAIRO    REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-ps cairo-png)
pkg_check_modules(PANGO    REQUIRED IMPORTED_TARGET pango pangocairo pangoft2 fontconfig freetype2)
pkg_check_modules(MINIZIP  REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PUGIXML  REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(OPENJP2  REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(HEIF     REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(POPPLERG REQUIRED IMPORTED_TARGET poppler-glib)
pkg_check_modules(ICU      REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# zint ships no pkg-config file on Debian 12.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)

# Each module links only the libraries its own sources call (cmake/Modules.cmake,
# EXTERNAL), and every program is linked --as-needed: a program records only
# the shared libraries whose symbols it uses, so the dynamic loader maps no
# library a tool never calls. (The libraries of the tests' judges stay with
# the tests.)
add_link_options(LINKER:--as-needed)
add_library(sw_external_zint INTERFACE)
target_include_directories(sw_external_zint INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(sw_external_zint INTERFACE ${ZINT_LIBRARY})
