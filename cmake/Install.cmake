# What `cmake --install` puts where (GNUInstallDirs), in two components:
#   game     bin/ropewick (/usr/games/ropewick), share/ropewick/assets (the game finds it from its
#            own folder: ../share/ropewick/assets), the .desktop file, the
#            app icon in the hicolor sizes, the AppStream metainfo
#   service  bin/ropewick-service, its icons in share/ropewick-service,
#            etc/ropewick-service/service.conf, the systemd unit, SERVICE.md
# With the prefix /usr (the packages: cpack installs so) the configuration
# goes to /etc and the unit to /lib/systemd/system; with any other prefix
# both stay under it, so a trial install touches nothing outside it.
include(GNUInstallDirs)
set(ROPEWICK_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The game goes to bin/, and with the prefix /usr to /usr/games as Debian
# keeps games (one level under the prefix either way, so the assets stay at
# ../share/ropewick/assets from it).
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(bindir games)
  else()
    set(bindir ${CMAKE_INSTALL_BINDIR})
  endif()
  file(INSTALL \"$<TARGET_FILE:ropewick>\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${bindir}\"
       USE_SOURCE_PERMISSIONS)
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${bindir}/ropewick\")
  endif()
  " COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ropewick/assets
        COMPONENT game)
# The build's record of the asset files it checked, beside them (the
# installed game is the build that wrote it).
install(FILES ${CMAKE_BINARY_DIR}/share/ropewick/assets.manifest
              ${CMAKE_BINARY_DIR}/share/ropewick/assets.images
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ropewick COMPONENT game)
install(FILES ${ROPEWICK_PACKAGING_DIR}/ropewick.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${ROPEWICK_PACKAGING_DIR}/org.ropewick.Ropewick.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
foreach(size 32 64 192 512)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ropewick.png COMPONENT game)
endforeach()

if(TARGET ropewick-service)
  # The installed configuration is the example's with the installed
  # folders: the icons beside the program, the store in the state folder.
  file(READ ${PROJECT_SOURCE_DIR}/service/example/service.conf example)
  set(conf "${example}")
  string(REPLACE "\nicons = icons\n" "\nicons = %SERVICE_ICONS%\n" conf "${conf}")
  string(REGEX REPLACE "\n#database = sqlite:[^\n]*\n"
         "\ndatabase = sqlite:/var/lib/ropewick-service/ropewick-service.sqlite\n" conf "${conf}")
  if(NOT conf MATCHES "\nicons = %" OR NOT conf MATCHES "\ndatabase = sqlite:/var/lib/")
    message(FATAL_ERROR "service/example/service.conf no longer has the 'icons = icons' and "
                        "'#database = sqlite:...' lines that cmake/Install.cmake sets for /etc")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/service.conf "${conf}")

  install(TARGETS ropewick-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/service/example/icons/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/ropewick-service/icons COMPONENT service)
  # Where the configuration and the unit go is decided by the prefix at
  # install time (cpack installs with /usr, a trial install elsewhere).
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    if(prefix STREQUAL \"/usr\")
      set(etc /etc/ropewick-service)
      set(units /lib/systemd/system)
    else()
      set(etc \"\${prefix}/${CMAKE_INSTALL_SYSCONFDIR}/ropewick-service\")
      set(units \"\${prefix}/${CMAKE_INSTALL_LIBDIR}/systemd/system\")
    endif()
    set(SERVICE_EXE \"\${prefix}/${CMAKE_INSTALL_BINDIR}/ropewick-service\")
    set(SERVICE_CONF \"\${etc}/service.conf\")
    set(SERVICE_ICONS \"\${prefix}/${CMAKE_INSTALL_DATADIR}/ropewick-service/icons\")
    file(READ \"${CMAKE_BINARY_DIR}/packaging/service.conf\" conf)
    string(REPLACE \"%SERVICE_ICONS%\" \"\${SERVICE_ICONS}\" conf \"\${conf}\")
    file(WRITE \"\$ENV{DESTDIR}\${etc}/service.conf\" \"\${conf}\")
    configure_file(\"${ROPEWICK_PACKAGING_DIR}/ropewick-service.service\"
                   \"\$ENV{DESTDIR}\${units}/ropewick-service.service\" @ONLY)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${etc}/service.conf, \$ENV{DESTDIR}\${units}/ropewick-service.service\")
    " COMPONENT service)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/SERVICE.md
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/ropewick-service COMPONENT service)
endif()
