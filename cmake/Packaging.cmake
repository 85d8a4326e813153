# `cpack -G DEB` in the build folder: tarvelle_<version>_<arch>.deb with the layout of Install.cmake
# under /usr, its Depends computed from the programs' shared libraries.
set(CPACK_PACKAGE_NAME tarvelle)
set(CPACK_PACKAGE_VENDOR "Velyra")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fireworks screen saver you can play with")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarvelle covers the screen in black and lets fireworks burst on it:
random launches, a scripted fireworks list, a banner text and bursts
where you click. Nine kinds of shell in eight colours or a rainbow, each
with its own launch sound; a list editor writes shows. It runs as a
screen saver of xscreensaver, MATE, Xfce and xss-lock. The user
interface is Japanese.")
set(CPACK_GENERATOR DEB)  # a plain `cpack` makes the .deb too
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvelle developers <tarvelle@velyra.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
# Only daemons that Debian packages (it has no xfce4-screensaver).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | mate-screensaver | xss-lock")
include(CPack)
