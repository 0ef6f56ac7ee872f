# Installation and the Debian package. The program folder sits under /opt, as
# a vendor's add-on package does; its configuration, where Debian expects an
# /opt package's, under /etc/opt. The program reads dbconfig.txt and its
# installation settings from its own folder only: there they are links into
# /etc/opt. Besides: a launcher on the PATH with its manual page, a desktop
# entry with its icon, and the documents Debian asks of every package.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX / CACHE PATH "Installation root" FORCE)
endif()

set(PROGRAM_FOLDER opt/opening-balance)
set(CONFIG_FOLDER etc/opt/opening-balance)
set(DOC_FOLDER usr/share/doc/opening-balance)
set(PACKAGING_BINARY_DIR ${CMAKE_BINARY_DIR}/packaging)

set(PACKAGE_VERSION 1.1.0)

# Installing, and so the package, builds only what is installed: the build
# of the package names its targets itself and builds them in parallel,
# rather than the tests and benchmarks of "all" one at a time.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS opening-balance RUNTIME DESTINATION ${PROGRAM_FOLDER})
# The default database password: root and the package's group
# opening-balance (the clerks) read it, which postinst sets.
install(FILES ${PROJECT_SOURCE_DIR}/src/main/opening-balance.ini DESTINATION ${CONFIG_FOLDER}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ)

# dbconfig.txt is each workstation's own: its link is shipped, the file is not.
file(MAKE_DIRECTORY ${PACKAGING_BINARY_DIR}/links)
foreach(config IN ITEMS opening-balance.ini dbconfig.txt)
    file(CREATE_LINK /${CONFIG_FOLDER}/${config} ${PACKAGING_BINARY_DIR}/links/${config} SYMBOLIC)
    install(FILES ${PACKAGING_BINARY_DIR}/links/${config} DESTINATION ${PROGRAM_FOLDER})
endforeach()

install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/opening-balance DESTINATION usr/bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/opening-balance.desktop
        DESTINATION usr/share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/opening-balance.svg
        DESTINATION usr/share/icons/hicolor/scalable/apps)

# Debian keeps the changelog and manual pages compressed, without a time stamp
# that would make two builds of one version differ.
function(add_compressed_file target source)
    get_filename_component(name ${source} NAME)
    set(output ${PACKAGING_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${output}
                       COMMAND gzip -9 -n -c ${source} > ${output}
                       DEPENDS ${source}
                       VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
add_compressed_file(package_changelog ${CMAKE_CURRENT_LIST_DIR}/changelog)
# The manual page documents the package's version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/opening-balance.1 ${PACKAGING_BINARY_DIR}/page/opening-balance.1
               @ONLY)
add_compressed_file(package_manual ${PACKAGING_BINARY_DIR}/page/opening-balance.1)
install(FILES ${PACKAGING_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${DOC_FOLDER})
install(FILES ${PACKAGING_BINARY_DIR}/opening-balance.1.gz DESTINATION usr/share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
        DESTINATION usr/share/lintian/overrides
        RENAME opening-balance)

set(OPENING_BALANCE_MAINTAINER "Opening balance maintainers <opening-balance@example.org>"
    CACHE STRING "The package's maintainer: a name and a mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME opening-balance)
set(CPACK_PACKAGE_VERSION ${PACKAGE_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "客戶期初帳款開帳作業: posts customers' opening balances as opening documents")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_PACKAGE_CONTACT ${OPENING_BALANCE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links (fbclient, Qt 6, QuaZip for the import's
# workbooks) come from dpkg-shlibdeps; Qt's platform plugins, its
# Traditional-Chinese texts, the Ming typeface and the Latin one (DejaVu
# Serif) are no link dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# adduser makes the group opening-balance in postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-arphic-uming, fonts-dejavu-core, adduser")
# Only a database file named without a server needs the engine on the workstation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles
    ${CMAKE_CURRENT_LIST_DIR}/postinst ${CMAKE_CURRENT_LIST_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
