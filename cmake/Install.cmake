# The installed game: `cmake --install` puts the executable in bin/, the content in share/swarmshot/content
# (where the game looks first, found from its own folder), and the menu entry with its icon in the
# freedesktop places. CPack makes the same tree into a Debian package (`cpack -G DEB` in a release build).
install(TARGETS swarmshot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${SWARMSHOT_INSTALL_CONTENT_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/desktop/swarmshot.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/desktop/icons/swarmshot-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME swarmshot.png)
endforeach()

# Installing (and cpack) copies what is built and builds nothing: the game alone is shipped, and building
# every test and benchmark first would triple a package build. Build the swarmshot target before.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_PACKAGE_NAME swarmshot)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Swarmshot developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game: steer a stream of little characters into the target")
set(CPACK_PACKAGE_DESCRIPTION "Press and hold to fire a stream of small characters that roll, bounce
and tumble through hand-built levels. Gates multiply them, pipes carry them,
portals teleport them; drag the pieces to steer the stream into the end target.")
set(CPACK_PACKAGE_CONTACT "Swarmshot developers <dev@swarmshot.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Depends from the libraries the executable links (dpkg-shlibdeps, from dpkg-dev); the content needs
# nothing installed (its font is its own).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GL is loaded at run time (libepoxy and SDL open it), so no library links it: the GL and EGL loaders
# are named here, and they bring the system's drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
include(CPack)
