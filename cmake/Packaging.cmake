# A Debian package of the three programs and their desktop integration: scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME configvirm)
set(CPACK_PACKAGE_VENDOR "ConfigVIRM developers")
set(CPACK_PACKAGE_CONTACT "${CONFIGVIRM_PACKAGE_CONTACT}") # data/CMakeLists.txt
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator of the road traffic-light controller")
set(CPACK_PACKAGE_DESCRIPTION
  "ConfigVIRM builds the project of one intersection for the road traffic-light\n\
controller: directions and lamp outputs, phase templates, the conflict matrix,\n\
signal programs, day, week and year plans and up to four rings. It loads the\n\
project into the controller over a serial port or UDP, reads it back, and\n\
services a connected controller. A command-line tool and a controller emulator\n\
come with it.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # configvirm_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Russian texts and the platform plugins are loaded at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, qt6-qpa-plugins")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
