# The Debian package, made by CPack from what `cmake --install` installs:
#   cpack -G DEB            (in the build directory)
# Its dependencies on shared libraries are worked out by dpkg-shlibdeps (Debian package dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "character select screen editor for Final Fantasy NES ROM images")
# dpkg shows the long description as it is: lines are broken here, a lone "." stands for an empty line.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Corvane edits the character select screen of the NES game Final Fantasy, the"
    "first game of the series, in an iNES ROM image of the game. It shows each"
    "character's sprite, pointing-hand cursor, window box, class name and name"
    "field on a picture of the screen, lets the user drag them to new places and"
    "choose each character's starting class, and writes the 44 bytes of the table"
    "back into the same file. Nothing else in the file is changed."
    "."
    "The ROM image is the user's own: the package contains none.")
set(CPACK_STRIP_FILES ON)

# No address is given: the project has none yet, and none is made up. lintian complains of it twice, in
# the Maintainer field and in the changelog's signature; check-package.sh allows these two alone.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Corvane developers")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's text is set in Liberation Sans, which no library pulls in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# Game > Play in Emulator starts the first of these it finds; any other can be chosen. The game view's own
# frame runs Debian's libretro NES core in the frame host, a program of its own (the core is GPL, and
# never linked into Corvane).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fceux, nestopia, mednafen, libretro-nestopia")

# Debian's own files: the copyright in the machine-readable format and the changelog, compressed as
# Debian wants it. Installed by every install, so that the licence always travels with the program.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
    VERBATIM
)
add_custom_target(corvane_debian_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

include(CPack)
