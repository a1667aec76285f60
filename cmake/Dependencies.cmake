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
pkg_check_modules(PLIST    REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(MINIZIP  REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(PUGIXML  REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(OPENJP2  REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(HEIF     REQUIRED IMPORTED_TARGET libheif)
pkg_check_modules(LCMS2    REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(POPPLERG REQUIRED IMPORTED_TARGET poppler-glib)
pkg_check_modules(ICU      REQUIRED IMPORTED_TARGET icu-uc icu-i18n)

# zint ships no pkg-config file on Debian 12.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)

add_library(stripwise_external INTERFACE)
target_include_directories(stripwise_external INTERFACE ${ZINT_INCLUDE_DIR})
target_link_libraries(stripwise_external INTERFACE
  PkgConfig::GLIB PkgConfig::CAIRO PkgConfig::PANGO PkgConfig::PLIST PkgConfig::MINIZIP
  PkgConfig::PUGIXML PkgConfig::OPENJP2 PkgConfig::HEIF PkgConfig::LCMS2 PkgConfig::POPPLERG PkgConfig::ICU
  ${ZINT_LIBRARY} ZLIB::ZLIB PNG::PNG JPEG::JPEG TIFF::TIFF GIF::GIF)
