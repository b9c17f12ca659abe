# Installing and packaging: the turtle library for other programs (component dev), the man
# pages, icons, metainfo and Debian documents of the programs (component zarn), and the two
# Debian packages built from them with CPack.

include(CMakePackageConfigHelpers)

set(ZARN_PAKET_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(ZARN_MAINTAINER "Zarn <zarn@example.org>")
# The font the window asks for by name; dpkg-shlibdeps cannot see it in the binaries.
set(ZARN_FONT_PACKAGE "fonts-freefont-ttf" CACHE STRING "Debian package of the window's font (FreeSans)")
# Qt's own texts in German (qtbase_de.qm), which the window loads whatever the locale and Qt
# only recommends: depended on rather than copied, so that they always match the installed Qt.
set(ZARN_QT_DEUTSCH_PACKAGE "qt6-translations-l10n" CACHE STRING "Debian package of Qt's German translation")
# libpng, which the tools load only when they write a PNG (tools/bilddatei/Png.cpp), so that
# dpkg-shlibdeps does not see it in them: the package that holds the library the build uses,
# with the version its shlibs file asks for, as dpkg-shlibdeps would have written it.
set(ZARN_PNG_PACKAGE "" CACHE STRING "Debian package of libpng for the tools (empty: asked of dpkg)")
set(zarn_png_abhaengigkeit "${ZARN_PNG_PACKAGE}")
if(ZARN_BUILD_TOOLS AND NOT zarn_png_abhaengigkeit)
  find_package(PNG QUIET)
  list(GET PNG_LIBRARIES 0 png_bibliothek)
  get_filename_component(png_bibliothek "${png_bibliothek}" REALPATH)
  execute_process(COMMAND dpkg-query -S "${png_bibliothek}" OUTPUT_VARIABLE png_paket ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE "^([^:]+):.*" "\\1" png_paket "${png_paket}")
  if(png_paket)
    execute_process(COMMAND dpkg-query --control-show "${png_paket}" shlibs OUTPUT_VARIABLE png_shlibs ERROR_QUIET)
    # "libpng16 16 libpng16-16 (>= 1.6.2-1)": the dependency after the name and the version.
    if(png_shlibs MATCHES "^[^ \n]+ [^ \n]+ ([^\n]+)")
      set(zarn_png_abhaengigkeit "${CMAKE_MATCH_1}")
    else()
      set(zarn_png_abhaengigkeit "${png_paket}")
    endif()
  endif()
endif()

# Compares a PPM picture and the lines printed with a turtle reference of tests/data; for the
# reference tests of igel-ppm and the consumer checks.
add_executable(ppm_vergleich
  ${PROJECT_SOURCE_DIR}/tests/ppm/ppm-vergleich.cpp ${PROJECT_SOURCE_DIR}/tests/support/RefPictures.cpp)
target_include_directories(ppm_vergleich PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(ppm_vergleich PRIVATE platform)
target_compile_definitions(ppm_vergleich PRIVATE ZARN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
zarn_warnings(ppm_vergleich)

# A browser installs nothing: the library and the packages are for the other builds.
if(EMSCRIPTEN)
  return()
endif()

# --- The turtle library --------------------------------------------------------------------
# The target igel as it is built (igel/CMakeLists.txt): the turtle, its vectors, the PPM writer
# and the canvas's objects in one position-independent static archive.
set(IGEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Igel)
install(TARGETS igel EXPORT IgelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
# Stripped (install/strip, the packages), the archive keeps its symbols but loses the debugging
# information, as Debian wants static libraries, and the compiler's name in each object
# (.comment, .note); CMake itself leaves static libraries as they are.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --remove-section=.comment --remove-section=.note
      --enable-deterministic-archives
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:igel>\" COMMAND_ERROR_IS_FATAL ANY)
  endif()" COMPONENT dev)
# The turtle's headers under igel/, the canvas's under igel/platform/: igel_u.h includes
# "platform/Bitmap.h", which the compiler finds next to it first.
install(FILES igel/igel_u.h igel/Vektor.h igel/Ppm.h igel/Fortschritt.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/igel COMPONENT dev)
file(GLOB igel_platform_koepfe CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/*.h)
install(FILES ${igel_platform_koepfe}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/igel/platform COMPONENT dev)
install(EXPORT IgelTargets NAMESPACE Igel:: DESTINATION ${IGEL_CMAKE_DIR} COMPONENT dev)
# The model of the extended type is used where the processor has no 80-bit type.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$" AND NOT CMAKE_CXX_FLAGS MATCHES "ZARN_EXTENDED_MODEL")
  set(igel_mit_modell FALSE)
else()
  set(igel_mit_modell TRUE)
endif()
configure_package_config_file(${ZARN_PAKET_DIR}/IgelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/paket/IgelConfig.cmake INSTALL_DESTINATION ${IGEL_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/paket/IgelConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/paket/IgelConfig.cmake ${CMAKE_BINARY_DIR}/paket/IgelConfigVersion.cmake
  DESTINATION ${IGEL_CMAKE_DIR} COMPONENT dev)

# The definitions the library passes on (Boost's error policies), as compiler options.
get_target_property(igel_pc_definitionen platform INTERFACE_COMPILE_DEFINITIONS)
list(TRANSFORM igel_pc_definitionen PREPEND "-D")
list(JOIN igel_pc_definitionen " " igel_pc_definitionen)
# igel.pc names the prefix the files are installed into, written when they are installed
# (cmake --install --prefix P, or /usr in the package), so that its paths are plain ones.
set(IGEL_PREFIX "@IGEL_PREFIX@")
configure_file(${ZARN_PAKET_DIR}/igel.pc.in ${CMAKE_BINARY_DIR}/paket/vorlage/igel.pc @ONLY)
# The escaped \${...} is for the install script, not a variable missing its brace.
# cmake-lint: disable=W0106
install(CODE "
  file(READ \"${CMAKE_BINARY_DIR}/paket/vorlage/igel.pc\" pc)
  string(REPLACE \"@IGEL_PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" pc \"\${pc}\")
  file(WRITE \"${CMAKE_BINARY_DIR}/paket/igel.pc\" \"\${pc}\")" COMPONENT dev)
install(FILES ${CMAKE_BINARY_DIR}/paket/igel.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# --- The programs: the package zarn holds the window and the tools ----------------------------
if(ZARN_WITH_QT AND ZARN_BUILD_TOOLS)
  # Man pages, gzipped as Debian wants them. igel's command list comes from the command table
  # that `igel --help` prints too, in the page's language from its catalogue (po/).
  add_executable(befehlstexte ${ZARN_PAKET_DIR}/befehlstexte.cpp)
  target_link_libraries(befehlstexte PRIVATE skript)
  zarn_warnings(befehlstexte)

  set(man_ausgabe ${CMAKE_BINARY_DIR}/paket/man)
  set(man_dateien)
  # Ninja makes the folders of a rule's outputs, Make does not.
  file(MAKE_DIRECTORY ${man_ausgabe}/de)
  foreach(seite zarn.1 zarn-bild.1 igel.1 de/zarn.1 de/zarn-bild.1 de/igel.1)
    configure_file(${ZARN_PAKET_DIR}/man/${seite}.in ${man_ausgabe}/vorlage/${seite} @ONLY)
    set(quelle ${man_ausgabe}/vorlage/${seite})
    get_filename_component(name ${seite} NAME)
    if(name STREQUAL "igel.1")
      get_filename_component(sprache ${seite} DIRECTORY)
      set(katalog)
      if(sprache)
        set(katalog ${CMAKE_BINARY_DIR}/share/locale/${sprache}/LC_MESSAGES/zarn.mo)
      endif()
      add_custom_command(OUTPUT ${man_ausgabe}/${seite}
        COMMAND befehlstexte man ${quelle} ${man_ausgabe}/${seite} ${PROJECT_VERSION} ${katalog}
        DEPENDS befehlstexte ${quelle} ${katalog}
        COMMENT "igel's man page ${seite} with the command list")
      set(quelle ${man_ausgabe}/${seite})
    endif()
    add_custom_command(OUTPUT ${man_ausgabe}/${seite}.gz
      COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${quelle} ${man_ausgabe}/${seite}.gz
      DEPENDS ${quelle} VERBATIM)
    list(APPEND man_dateien ${man_ausgabe}/${seite}.gz)
  endforeach()

  add_custom_target(paket_man ALL DEPENDS ${man_dateien})
  # The German page's catalogue is made in po/: Make knows its rule only through the target.
  add_dependencies(paket_man kataloge)

  install(FILES ${man_ausgabe}/zarn.1.gz ${man_ausgabe}/zarn-bild.1.gz ${man_ausgabe}/igel.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT zarn)
  install(FILES ${man_ausgabe}/de/zarn.1.gz ${man_ausgabe}/de/zarn-bild.1.gz ${man_ausgabe}/de/igel.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1 COMPONENT zarn)
  foreach(groesse 48 64 128 256)
    install(FILES ${ZARN_PAKET_DIR}/icons/${groesse}x${groesse}/zarn.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${groesse}x${groesse}/apps COMPONENT zarn)
  endforeach()
  # Stripped (install/strip, the packages), the programs lose the compilers' names too, which
  # the start-up files linked into them carry (.comment) and strip leaves.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(programm zarn igel zarn-bild)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${programm}\" COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()" COMPONENT zarn)
  configure_file(${ZARN_PAKET_DIR}/org.example.zarn.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/paket/org.example.zarn.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/paket/org.example.zarn.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT zarn)
endif()

# The changelog and copyright that every package carries (the version has no Debian
# revision: a native package, whose changelog is changelog.gz).
configure_file(${ZARN_PAKET_DIR}/changelog.in ${CMAKE_BINARY_DIR}/paket/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/paket/changelog.gz
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${CMAKE_BINARY_DIR}/paket/changelog ${CMAKE_BINARY_DIR}/paket/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/paket/changelog VERBATIM)
add_custom_target(paket_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/paket/changelog.gz)
foreach(komponente zarn dev)
  if(komponente STREQUAL "zarn")
    set(paket zarn)
  else()
    set(paket libigel-dev)
  endif()
  install(FILES ${CMAKE_BINARY_DIR}/paket/changelog.gz ${ZARN_PAKET_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${paket} COMPONENT ${komponente})
endforeach()

# Everything the install rules copy, for `cmake --install` after a build of this target alone
# (scripts/run builds it; the tests are not needed for it).
add_custom_target(installierbar)
add_dependencies(installierbar igel paket_changelog)
if(ZARN_WITH_QT)
  add_dependencies(installierbar zarn)
endif()
if(ZARN_BUILD_TOOLS)
  add_dependencies(installierbar igel_tool zarn_bild kataloge)
endif()
if(ZARN_WITH_QT AND ZARN_BUILD_TOOLS)
  add_dependencies(installierbar paket_man)
endif()

# --- Debian packages -------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZARN_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR "Zarn")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/pakete)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zarn dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZARN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_ZARN_PACKAGE_NAME zarn)
set(CPACK_DEBIAN_ZARN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_ZARN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ZARN_PACKAGE_DEPENDS "${ZARN_FONT_PACKAGE}, ${ZARN_QT_DEUTSCH_PACKAGE}")
if(zarn_png_abhaengigkeit)
  string(APPEND CPACK_DEBIAN_ZARN_PACKAGE_DEPENDS ", ${zarn_png_abhaengigkeit}")
endif()
set(CPACK_COMPONENT_ZARN_DESCRIPTION "approach pi with inscribed regular polygons
A small German desktop program that shows how pi is approached by the
perimeters of regular polygons inscribed in a circle, one corner more at
each step, with the values in a panel.
.
The package also contains zarn-bild, which prints the window's values and
draws its picture from the command line, and igel, which draws scripts of
the 3D turtle that draws every line of the program.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libigel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "pkg-config, cmake")
if(igel_mit_modell)
  set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libboost-dev")
endif()
set(CPACK_COMPONENT_DEV_DESCRIPTION "3D turtle graphics on a raster canvas (static library)
A turtle with a position and a frame of three unit vectors that draws every
move on its own bitmap through an oblique projection, together with the
raster canvas it draws with (lines, rectangles, ellipses).
.
This package contains the static library, its C++20 headers, a CMake
package (Igel::igel) and a pkg-config file (igel).")

include(CPack)
