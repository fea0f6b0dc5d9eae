# The Windows installer, made by NSIS (makensis, also on Linux) through
# cpack -G NSIS in the build folder: the program into Program Files, a Start
# menu shortcut, an uninstaller and an entry in the installed programs list.
# Silent with /S, as the uninstaller is.
set(CPACK_GENERATOR NSIS)
# The values reach CPack as written here, quotes and backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "")
set(CPACK_PACKAGE_FILE_NAME ${APP_PROGRAM}-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${APP_PROGRAM})
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${APP_PROGRAM})
# A 64-bit installer for a 64-bit program: its registry and folders are the
# 64-bit ones, and it runs where only 64-bit programs do (Wine without its
# 32-bit half). The line goes near the top of CPack's script; makensis's -X
# would be the documented way, but CPack splits its argument at the space.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME ${APP_PROGRAM})
set(CPACK_NSIS_PACKAGE_NAME ${APP_PROGRAM})
set(CPACK_PACKAGE_EXECUTABLES ${APP_PROGRAM} ${APP_PROGRAM})  # the Start menu shortcut
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\${APP_PROGRAM}.exe")
set(CPACK_NSIS_MUI_ICON ${USART_APP_ICON})
set(CPACK_NSIS_MUI_UNIICON ${USART_APP_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT ${APP_HOME_PAGE})
set(CPACK_NSIS_CONTACT "usartcfg@brisolde.example")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
