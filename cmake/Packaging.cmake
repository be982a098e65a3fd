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

# The validators come from desktop-file-utils and appstream; without them the checks are not
# registered.
if(ORVANTA_BUILD_TESTS)
    find_program(ORVANTA_DESKTOP_FILE_VALIDATE desktop-file-validate)
    if(ORVANTA_DESKTOP_FILE_VALIDATE)
        add_test(NAME validate_desktop_file
                 COMMAND ${ORVANTA_DESKTOP_FILE_VALIDATE} ${ORVANTA_DESKTOP_FILE})
    endif()
    find_program(ORVANTA_APPSTREAMCLI appstreamcli)
    if(ORVANTA_APPSTREAMCLI)
        add_test(NAME validate_metainfo
                 COMMAND ${ORVANTA_APPSTREAMCLI} validate --no-net ${ORVANTA_METAINFO_FILE})
    endif()
endif()

# Debian 12 package.
set(ORVANTA_PACKAGE_MAINTAINER "Orvanta maintainers <maintainers@orvanta.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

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
    "their files at once. The orvanta-sets command lists the sets and deletes"
    "the incomplete ones by the same rules, from scripts and without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ORVANTA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Clip playback goes through Qt Multimedia's GStreamer backend, which loads these at run time:
# no library dependency would name them.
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
