# Install rules and the Debian package for the viewer `wegpunkte`.
#
#   cmake --install <build> [--prefix DIR] [--strip]
#   cpack --config <build>/CPackConfig.cmake -G DEB
#
# Everything the package holds is installed in the component `wegpunkte`, and
# CPack packs that component alone, so an install rule added elsewhere in the
# tree does not slip into the package unnoticed.

include(GNUInstallDirs)

set(WEGPUNKTE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(WEGPUNKTE_COMPONENT wegpunkte)
set(WEGPUNKTE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/wegpunkte)
set(WEGPUNKTE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(WEGPUNKTE_MAINTAINER
    "Wegpunkte maintainers <maintainers@users.noreply.c-seed-321eb067.example>")

# Directories made by the install get 0755 whatever the umask; files get 0644
# and programs 0755 from install() itself.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS wegpunkte RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${WEGPUNKTE_COMPONENT})

# Debian wants manual pages and changelogs compressed with gzip -9n: the -n
# leaves out the name and time stamp, so the same page gives the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(WEGPUNKTE_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/packaging)
function(wegpunkte_gzip source name)
    set(plain ${WEGPUNKTE_COMPRESSED_DIR}/${name})
    add_custom_command(OUTPUT ${plain}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${plain}
        COMMAND ${GZIP_EXECUTABLE} -9nf ${plain}
        DEPENDS ${source}
        COMMENT "Compressing ${name}"
        VERBATIM)
endfunction()
wegpunkte_gzip(${WEGPUNKTE_SOURCE_DIR}/docs/wegpunkte.1 wegpunkte.1)
wegpunkte_gzip(${WEGPUNKTE_PACKAGING_DIR}/changelog changelog)
add_custom_target(wegpunkte-compressed-docs ALL
    DEPENDS ${WEGPUNKTE_COMPRESSED_DIR}/wegpunkte.1.gz ${WEGPUNKTE_COMPRESSED_DIR}/changelog.gz)

install(FILES ${WEGPUNKTE_COMPRESSED_DIR}/wegpunkte.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT ${WEGPUNKTE_COMPONENT})
# The copyright file in Debian's machine-readable form, with the copyright of
# the top-level CMakeLists.txt.
set(WEGPUNKTE_COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/packaging/copyright)
configure_file(${WEGPUNKTE_PACKAGING_DIR}/copyright.in ${WEGPUNKTE_COPYRIGHT_FILE} @ONLY)
# The version carries no Debian revision, so this is a native package, whose
# changelog is changelog.gz.
install(FILES
        ${WEGPUNKTE_SOURCE_DIR}/README.md
        ${WEGPUNKTE_COPYRIGHT_FILE}
        ${WEGPUNKTE_COMPRESSED_DIR}/changelog.gz
    DESTINATION ${WEGPUNKTE_DOC_DIR}
    COMPONENT ${WEGPUNKTE_COMPONENT})
install(FILES ${WEGPUNKTE_SOURCE_DIR}/examples/Tabelle-Wegpunkte.txt
    DESTINATION ${WEGPUNKTE_DOC_DIR}/examples
    COMPONENT ${WEGPUNKTE_COMPONENT})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wegpunkte)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wegpunkte maintainers")
set(CPACK_PACKAGE_CONTACT ${WEGPUNKTE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for a train moving along a closed waypoint track")
# One line of the long description a line of the control file; Debian asks
# for at most 80 characters each.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Wegpunkte reads a table of waypoints, Tabelle-Wegpunkte.txt, from the"
    "working directory and draws the track through them as a closed black"
    "line in a window. A slider below the track moves a red train marker"
    "along it, from the first waypoint to the last."
    "The table is plain text, one waypoint a line, with the coordinates in"
    "comma-separated fields; the package includes an example track.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY wegpunkte)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};${WEGPUNKTE_COMPONENT};/")
set(CPACK_STRIP_FILES ON)
# The staging tree's own directories (usr, usr/share, ...) get the same 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WEGPUNKTE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture is the build machine's (CPack asks dpkg --print-architecture),
# and the dependencies are those of the built program, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# cpack takes its times from SOURCE_DATE_EPOCH, but Installed-Size and the
# directories' modes from the machine; repack.sh packs the .deb again from the
# files alone.
set(CPACK_POST_BUILD_SCRIPTS ${WEGPUNKTE_PACKAGING_DIR}/repack.cmake)

include(CPack)
