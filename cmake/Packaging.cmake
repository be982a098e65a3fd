# Linux packaging: the desktop entry, the AppStream metadata and the icon theme files beside the
# executable, and a Debian package of it all (`cmake --build <dir> --target package`).

include(GNUInstallDirs)

get_property(ORVANTA_DESKTOP_FILE GLOBAL PROPERTY ORVANTA_DESKTOP_FILE)
get_property(ORVANTA_METAINFO_FILE GLOBAL PROPERTY ORVANTA_METAINFO_FILE)
get_property(ORVANTA_ICON_SIZES GLOBAL PROPERTY ORVANTA_ICON_SIZES)
get_property(ORVANTA_ICON_THEME_DIR GLOBAL PROPERTY ORVANTA_ICON_THEME_DIR)
get_property(ORVANTA_SCALABLE_ICON GLOBAL PROPERTY ORVANTA_SCALABLE_ICON)
if(NOT ORVANTA_DESKTOP_FILE)
    message(FATAL_ERROR "Packaging needs src/window/resources, which sets the files it installs")
endif()

install(FILES ${ORVANTA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${ORVANTA_ICON_SIZES})
    install(FILES ${ORVANTA_ICON_THEME_DIR}/${size}x${size}/apps/orvanta.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ORVANTA_SCALABLE_ICON}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(ORVANTA_PACKAGE_MAINTAINER "Orvanta maintainers <maintainers@orvanta.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# The documents a Debian package carries: the copyright file in machine-readable form, made from
# LICENSE; the changelog, compressed as Debian's policy asks, by gzip -9n. The manual pages come
# from docs/man, which installs them.
set(ORVANTA_PACKAGE_DOCS_DIR ${CMAKE_CURRENT_BINARY_DIR}/package-docs)
set(ORVANTA_PACKAGE_DOCS)

function(orvanta_gzip input output)
    add_custom_command(OUTPUT ${output}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${input} ${output}
        DEPENDS ${input}
        VERBATIM)
endfunction()

file(READ ${PROJECT_SOURCE_DIR}/LICENSE ORVANTA_LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT ORVANTA_LICENSE MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <year> <holder>\" before its terms")
endif()
set(ORVANTA_COPYRIGHT ${CMAKE_MATCH_1})
# In the copyright file every line of the terms is indented by one space, an empty one is " .".
string(STRIP "${CMAKE_MATCH_2}" ORVANTA_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" ORVANTA_LICENSE_TEXT "${ORVANTA_LICENSE_TEXT}")
string(REPLACE "\n" "\n " ORVANTA_LICENSE_TEXT " ${ORVANTA_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${ORVANTA_PACKAGE_DOCS_DIR}/copyright
               @ONLY)
install(FILES ${ORVANTA_PACKAGE_DOCS_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package's version is the program's: the changelog must open with its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog ORVANTA_CHANGELOG_TOP LIMIT_COUNT 1)
string(REPLACE "." "\\." ORVANTA_VERSION_PATTERN ${PROJECT_VERSION})
if(NOT ORVANTA_CHANGELOG_TOP MATCHES "^${PROJECT_NAME} \\(${ORVANTA_VERSION_PATTERN}\\) ")
    message(FATAL_ERROR "packaging/changelog must open with an entry for ${PROJECT_VERSION}")
endif()
orvanta_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${ORVANTA_PACKAGE_DOCS_DIR}/changelog.gz)
list(APPEND ORVANTA_PACKAGE_DOCS ${ORVANTA_PACKAGE_DOCS_DIR}/changelog.gz)
install(FILES ${ORVANTA_PACKAGE_DOCS_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(orvanta_package_docs ALL DEPENDS ${ORVANTA_PACKAGE_DOCS})

# The validators come from desktop-file-utils and appstream (scripts/packages.sh installs both).
# A validator that is missing registers a test that fails and names it: a check that cannot run
# must not pass by being left out.
function(orvanta_add_validation name program package)
    find_program(ORVANTA_VALIDATOR_${name} ${program})
    if(ORVANTA_VALIDATOR_${name})
        add_test(NAME ${name} COMMAND ${ORVANTA_VALIDATOR_${name}} ${ARGN})
    else()
        add_test(NAME ${name} COMMAND sh -c "echo '${program} not found: install ${package}' >&2; exit 1")
    endif()
endfunction()
if(ORVANTA_BUILD_TESTS)
    orvanta_add_validation(validate_desktop_file desktop-file-validate desktop-file-utils
                           ${ORVANTA_DESKTOP_FILE})
    orvanta_add_validation(validate_metainfo appstreamcli appstream
                           validate --no-net ${ORVANTA_METAINFO_FILE})
endif()

# Debian 12 package.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvanta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_CONTACT ${ORVANTA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# Lines of the long description are kept short for the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Orvanta groups the files of recordings into sets by the prefix their paths"
    "share: a video clip (AVI), a description (XML), a bitmap still (BMP) and a"
    "JPEG still (JPG). It shows one set at a time, either still or the clip,"
    "walks through the sets, and deletes the sets that are not wanted, all of"
    "their files at once. Files and folders are opened from the command line,"
    "the file manager or by dropping them onto the window. The orvanta-sets"
    "command lists the sets and deletes the incomplete ones by the same rules,"
    "from scripts and without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVANTA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Clip playback loads GStreamer's plugins at run time: no library dependency would name them.
set(ORVANTA_DEBIAN_DEPENDS
    "qt6-qpa-plugins"
    "fonts-wine"
    "gstreamer1.0-plugins-base"
    "gstreamer1.0-plugins-good"
    "gstreamer1.0-plugins-bad"
    "gstreamer1.0-libav")
# The libraries the binary links come from dpkg-shlibdeps, with the versions it was built
# against; without that tool they are named here.
find_program(ORVANTA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ORVANTA_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    list(PREPEND ORVANTA_DEBIAN_DEPENDS
        "libqt6core6 (>= 6.4)"
        "libqt6gui6 (>= 6.4)"
        "libqt6widgets6 (>= 6.4)"
        "libqt6svg6 (>= 6.4)"
        "libqt6multimedia6 (>= 6.4)"
        "libqt6multimediawidgets6 (>= 6.4)")
endif()
list(JOIN ORVANTA_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

include(CPack)
