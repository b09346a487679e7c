# A Debian package of what the install rules put in place (./scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pieceful)
set(CPACK_PACKAGE_VENDOR "The Pieceful developers")
set(CPACK_PACKAGE_CONTACT "The Pieceful developers <pieceful@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual jigsaw picture-puzzle game")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a photo from a gallery of themed packs, choose how finely it is cut (12 to 280 jigsaw-shaped\n tiles) and rebuild the picture by dragging tiles from a tray onto the board. Every move is saved.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://github.com/pieceful/pieceful)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies are read from the binary by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are read at run time, not linked. The UI is drawn for Comfortaa; DejaVu Sans stands in
# (shrunk to fit, with a warning) only where Comfortaa went missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core")
include(CPack)
