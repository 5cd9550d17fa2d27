# The site in build-web/site/: the page, the game's script and module, and
# the preloaded files (the built-in assets and the text font).
set(ROPEWICK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
set_target_properties(ropewick PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ROPEWICK_SITE_DIR})
set(preload "SHELL:--preload-file ${ROPEWICK_WEB_FONT}@${ROPEWICK_WEB_FONT}")
if(EXISTS ${PROJECT_SOURCE_DIR}/assets)
  list(APPEND preload "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets")
  file(GLOB_RECURSE ROPEWICK_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
endif()
target_link_options(ropewick PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  -sDISABLE_EXCEPTION_CATCHING=0
  --js-library ${web}/web_library.js
  "SHELL:--js-library ${web}/web_host_library.js"
  ${preload})
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS
  ${web}/web_library.js ${web}/web_host_library.js ${ROPEWICK_WEB_FONT} ${ROPEWICK_ASSET_FILES})
# The page, with the sizes of the files it downloads for its loading bar.
add_custom_command(TARGET ropewick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSHELL=${web}/web_shell.html -DSITE=${ROPEWICK_SITE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/WebShell.cmake
  VERBATIM)
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS ${web}/web_shell.html)
