# Installs the game where a Linux system keeps games (the program in games/, its data in share/games/medevac/),
# with its menu entry, icons, AppStream metadata and manual page, and packs that installation as a Debian
# package with CPack.

include(GNUInstallDirs)

set(MEDEVAC_INSTALL_GAMESDIR games CACHE STRING "Folder of the installed program, relative to the prefix")
set(MEDEVAC_INSTALL_DATAROOT ${CMAKE_INSTALL_DATADIR}/games/medevac CACHE STRING
  "Folder of the installed game data, relative to the prefix")
set(MEDEVAC_HOMEPAGE "https://medevac-dash.example/" CACHE STRING
  "The game's web page; the AppStream screenshot is published below it")
set(MEDEVAC_APPSTREAM_ID example.medevac_dash.medevac)

foreach(folder MEDEVAC_INSTALL_GAMESDIR MEDEVAC_INSTALL_DATAROOT CMAKE_INSTALL_DATADIR CMAKE_INSTALL_MANDIR
    CMAKE_INSTALL_DOCDIR)
  if(IS_ABSOLUTE "${${folder}}")
    message(FATAL_ERROR "${folder} must be relative to the prefix, so the installed game can find its data")
  endif()
endforeach()

# The program finds its installed assets from its own folder, so the game runs from any prefix or DESTDIR.
cmake_path(RELATIVE_PATH MEDEVAC_INSTALL_DATAROOT BASE_DIRECTORY ${MEDEVAC_INSTALL_GAMESDIR}
  OUTPUT_VARIABLE MEDEVAC_DATA_FROM_PROGRAM)
target_compile_definitions(medevac PRIVATE MEDEVAC_INSTALLED_ASSETS="${MEDEVAC_DATA_FROM_PROGRAM}/assets")
set(MEDEVAC_INSTALLED_ASSETS_DIR ${CMAKE_INSTALL_PREFIX}/${MEDEVAC_INSTALL_DATAROOT}/assets)

# --- files drawn or written at build time ---
set(MEDEVAC_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)
add_executable(make-icons tools/make-icons/main.cpp tools/make-ui-art/Raster.cpp)
target_include_directories(make-icons PRIVATE tools/make-ui-art)
target_link_libraries(make-icons PRIVATE medevac_options PkgConfig::STB)
add_custom_command(
  OUTPUT ${MEDEVAC_DESKTOP_BUILD}/icons.stamp
  COMMAND make-icons ${MEDEVAC_DESKTOP_BUILD}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${MEDEVAC_DESKTOP_BUILD}/icons.stamp
  DEPENDS make-icons
  COMMENT "Drawing the desktop icons"
  VERBATIM)

configure_file(packaging/linux/medevac.metainfo.xml.in
  ${MEDEVAC_DESKTOP_BUILD}/${MEDEVAC_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(packaging/linux/medevac.6 ${MEDEVAC_DESKTOP_BUILD}/medevac.6 @ONLY)
set(CPACK_PACKAGE_CONTACT "The Medevac Dash developers <packaging@medevac-dash.example>")
configure_file(packaging/linux/changelog ${MEDEVAC_DESKTOP_BUILD}/changelog @ONLY)
# Compressed without a time stamp, so that the same sources give the same package.
foreach(page medevac.6 changelog)
  add_custom_command(
    OUTPUT ${MEDEVAC_DESKTOP_BUILD}/${page}.gz
    COMMAND sh -c "gzip -9n < '${MEDEVAC_DESKTOP_BUILD}/${page}' > '${MEDEVAC_DESKTOP_BUILD}/${page}.gz'"
    DEPENDS ${MEDEVAC_DESKTOP_BUILD}/${page}
    COMMENT "Compressing ${page}"
    VERBATIM)
endforeach()
add_custom_target(medevac_desktop_files ALL
  DEPENDS ${MEDEVAC_DESKTOP_BUILD}/icons.stamp ${MEDEVAC_DESKTOP_BUILD}/medevac.6.gz
    ${MEDEVAC_DESKTOP_BUILD}/changelog.gz)

# --- the installation ---
install(TARGETS medevac RUNTIME DESTINATION ${MEDEVAC_INSTALL_GAMESDIR})
install(DIRECTORY ${MEDEVAC_BUILD_ASSETS}/ DESTINATION ${MEDEVAC_INSTALL_DATAROOT}/assets)
install(FILES packaging/linux/medevac.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${MEDEVAC_DESKTOP_BUILD}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${MEDEVAC_DESKTOP_BUILD}/${MEDEVAC_APPSTREAM_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MEDEVAC_DESKTOP_BUILD}/medevac.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/linux/copyright ${MEDEVAC_DESKTOP_BUILD}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(MEDEVAC_TESTS)
  # Installs into a temporary folder and plays from there, so a broken installation fails the tests.
  add_test(NAME install COMMAND ${CMAKE_SOURCE_DIR}/tools/check-install ${CMAKE_BINARY_DIR})
endif()

# --- the Debian package ---
# The package holds what `cmake --install` puts under the prefix; configure with the prefix /usr (the
# package preset does). CPack rather than a debian/ folder: the package is the very installation that the
# install test checks, made from the build tree without root or a second list of files to install, and
# dpkg-shlibdeps still names the libraries the program needs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME medevac)
set(CPACK_PACKAGE_VENDOR "The Medevac Dash developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-finger runner: carry the wounded to safety on a stretcher")
# CPack puts the summary on the first line of the package's description and these lines below it.
set(CPACK_PACKAGE_DESCRIPTION "A doctor carries the front of a stretcher along a course while a second
bearer carries the back; they run forward on their own and you drag left or
right to steer. Wounded soldiers the doctor touches are lifted onto the
stretcher and stack up; obstacles, tanks, grenades and ramps knock them off
again. Past the finish line a row of beds takes the soldiers two by two, and
the last bed reached sets the multiplier for the gold earned.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MEDEVAC_HOMEPAGE})
# The libraries the program links come from dpkg-shlibdeps; libepoxy opens the GL and EGL front ends at run
# time, so they are named here, and Mesa's drivers draw wherever no other driver is installed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
