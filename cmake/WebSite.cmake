# The site in build-web/site/: the page, the game's script and module, and
# the preloaded files (the built-in assets and the text font).
set(ROPEWICK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
set_target_properties(ropewick PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ROPEWICK_SITE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/WebFont.cmake)

# The assets as the site ships them, in build-web/assets/: the images
# losslessly recompressed by zopflipng (the same pixels in about 60 % of
# the bytes of the art tool's files), everything else as it is.
find_program(ROPEWICK_ZOPFLIPNG zopflipng)
if(NOT ROPEWICK_ZOPFLIPNG)
  message(FATAL_ERROR "the web build needs zopflipng (Debian's zopfli; scripts/deps-web)")
endif()
set(ROPEWICK_WEB_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(ROPEWICK_WEB_ASSET_FILES)
file(GLOB_RECURSE ROPEWICK_ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*)
# The site's icons are files of the site, not of the game.
list(FILTER ROPEWICK_ASSET_FILES EXCLUDE REGEX "^icons/")
foreach(rel ${ROPEWICK_ASSET_FILES})
  set(in ${PROJECT_SOURCE_DIR}/assets/${rel})
  set(out ${ROPEWICK_WEB_ASSETS}/${rel})
  get_filename_component(dir ${out} DIRECTORY)
  if(rel MATCHES "\\.png$")
    # zopflipng keeps an existing output that is smaller: remove it first.
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
      COMMAND sh -c "\"$0\" -y \"$1\" \"$2\" >/dev/null" ${ROPEWICK_ZOPFLIPNG} ${in} ${out}
      DEPENDS ${in}
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${in} ${out}
      DEPENDS ${in}
      VERBATIM)
  endif()
  list(APPEND ROPEWICK_WEB_ASSET_FILES ${out})
endforeach()
add_custom_target(web_preloaded DEPENDS ${ROPEWICK_WEB_ASSET_FILES} ${ROPEWICK_WEB_FONT_SUBSET})
add_dependencies(ropewick web_preloaded)

# The font keeps the path the text renderer opens on the desktop.
set(preload "SHELL:--preload-file ${ROPEWICK_WEB_FONT_SUBSET}@${ROPEWICK_WEB_FONT}")
if(ROPEWICK_ASSET_FILES)
  list(APPEND preload "SHELL:--preload-file ${ROPEWICK_WEB_ASSETS}@/assets")
endif()
target_link_options(ropewick PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  --js-library ${web}/web_library.js
  "SHELL:--js-library ${web}/web_host_library.js"
  ${preload})
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS
  ${web}/web_library.js ${web}/web_host_library.js ${ROPEWICK_WEB_FONT_SUBSET}
  ${ROPEWICK_WEB_ASSET_FILES})
# The site's settings (service and web-server addresses; none by default,
# so the game is offline), edited where the site is served; the web app's
# manifest and the game's icons (painted by tools/make_art.cpp); the
# audio worklet's module, which the page loads at the first tap.
file(GLOB ROPEWICK_WEB_ICONS ${PROJECT_SOURCE_DIR}/assets/icons/icon-*.png)
add_custom_command(TARGET ropewick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/settings.json ${ROPEWICK_SITE_DIR}/settings.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/web_audio_worklet.js
          ${ROPEWICK_SITE_DIR}/audio-worklet.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/manifest.webmanifest ${ROPEWICK_WEB_ICONS}
          ${ROPEWICK_SITE_DIR}
  VERBATIM)
# The page, with the sizes of the files it downloads for its loading bar.
add_custom_command(TARGET ropewick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSHELL=${web}/web_shell.html -DSITE=${ROPEWICK_SITE_DIR}
          -DWORKER=${web}/web_worker.js -P ${PROJECT_SOURCE_DIR}/cmake/WebShell.cmake
  VERBATIM)
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS ${web}/web_shell.html
  ${web}/web_worker.js ${web}/manifest.webmanifest ${web}/settings.json ${web}/web_audio_worklet.js
  ${ROPEWICK_WEB_ICONS})
