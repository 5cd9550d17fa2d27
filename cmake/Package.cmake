# Debian packages of the game (ropewick) and the service (ropewick-service)
# through CPack; scripts/package configures with the prefix /usr and runs
# it. dpkg-shlibdeps finds each package's library dependencies; the
# programs are stripped; each package carries its copyright file and
# changelog as Debian asks.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ropewick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Ropewick developers <developers@ropewick.example>")
set(CPACK_PACKAGE_VENDOR "Ropewick developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game service)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME ropewick)
# The game opens libcurl only when its first request goes (dlopen), so no
# linked library names it for dpkg-shlibdeps.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "libcurl4")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_COMPONENT_GAME_DESCRIPTION "endless rope-swinging game
A 2D endless rope-swinging game: a stick figure carries a rope on each
hand; touch where a rope should go and it flies there, sticks to the
scenery and swings the figure on while the world scrolls and the score
counts the distance. It plays in a window or headless, and can talk to
its own game service for registration, configuration and a leaderboard.")

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME ropewick-service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION "game service of Ropewick
The online service of the game Ropewick: first contact, configuration,
score posts, the leaderboard and the app icons over HTTP or HTTPS, its
store in SQLite or PostgreSQL. It comes with a systemd unit that runs it
as a dynamic user with its state in /var/lib/ropewick-service and its
configuration in /etc/ropewick-service.")
# The configuration is the operator's: kept across upgrades.
set(CPACK_DEBIAN_SERVICE_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "/etc/ropewick-service/service.conf\n")

# Debian's copyright file and changelog in each package's doc folder.
foreach(package ropewick ropewick-service)
  if(package STREQUAL "ropewick")
    set(component game)
  else()
    set(component service)
  endif()
  set(doc ${CMAKE_BINARY_DIR}/packaging/doc/${package})
  file(MAKE_DIRECTORY ${doc})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${doc}/copyright COPYONLY)
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${doc}/changelog
       "${package} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION}.\n\n -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  install(FILES ${doc}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component})
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}\")
    file(MAKE_DIRECTORY \"\${dir}\")
    execute_process(COMMAND gzip -9n -c \"${doc}/changelog\" OUTPUT_FILE \"\${dir}/changelog.gz\")"
    COMPONENT ${component})
endforeach()
include(CPack)
