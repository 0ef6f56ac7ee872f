# Installation and the Debian package: the program folder under /opt (the
# program and its installation settings; each workstation's dbconfig.txt goes
# there too), a launcher on the PATH, a desktop entry with its icon.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX / CACHE PATH "Installation root" FORCE)
endif()

set(PROGRAM_FOLDER opt/opening-balance)
install(TARGETS opening-balance RUNTIME DESTINATION ${PROGRAM_FOLDER})
install(FILES ${PROJECT_SOURCE_DIR}/src/main/opening-balance.ini DESTINATION ${PROGRAM_FOLDER})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/opening-balance DESTINATION usr/bin)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/opening-balance.desktop
        DESTINATION usr/share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/opening-balance.svg
        DESTINATION usr/share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME opening-balance)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "客戶期初帳款開帳作業: posts customers' opening balances as opening documents")
set(CPACK_PACKAGE_CONTACT "Opening balance maintainers <opening-balance@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links (fbclient, Qt 6) come from dpkg-shlibdeps;
# Qt's platform plugins and the Ming typeface are no link dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-arphic-uming")
# Only a database file named without a server needs the engine on the workstation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/conffiles)
include(CPack)
