# The Debian package: `cpack -G DEB` in a build tree (best a Release one) makes
# quillset_VERSION_ARCH.deb holding the programs, share/quillset, the man pages and the bash
# completion under /usr, with the package dependencies that dpkg-shlibdeps finds for the
# programs' libraries and the font of the PDF printer.
set(CPACK_PACKAGE_NAME quillset)
set(CPACK_PACKAGE_VENDOR "QUILLSET")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mailing-list suite: card files, labels, form letters and a typewriter")
set(CPACK_PACKAGE_DESCRIPTION
    "QUILLSET keeps names and addresses as cards in card files, sorts and selects them, prints\n"
    "mailing labels, lists and form letters, imports and exports text mailing lists, and carries\n"
    "an electronic typewriter for form letters, all in an 80 x 25 terminal screen. cfdtool reads,\n"
    "converts, checks, sorts and searches the card files from scripts.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "QUILLSET developers <quillset@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pdf: printer draws the PC's characters in DejaVu Sans Mono, which fontconfig finds at run
# time (no library names it); dpkg-shlibdeps adds the libraries to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
# The label template database of glabels: QUILLSET_LABELS finds every maker's sheet in it by
# its product number (the shipped LABELSHT.TXT holds the common ones without it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "glabels-data")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client, man-db")
include(CPack)
