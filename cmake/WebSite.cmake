# The site in build-web/site/: the page with the game's script in it, the
# module, and the preloaded files (the built-in assets, the text font among
# them). emcc writes build-web/module/; WebShell.cmake makes the site of it.
set(ROPEWICK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(ROPEWICK_MODULE_DIR ${CMAKE_BINARY_DIR}/module)
set(web ${PROJECT_SOURCE_DIR}/src/platform/web)
set_target_properties(ropewick PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ROPEWICK_MODULE_DIR})

# The assets as the site ships them, in build-web/assets/: the images
# losslessly recompressed by zopflipng (the same pixels in about 60 % of
# the bytes of the art tool's files), everything else as it is.
find_program(ROPEWICK_ZOPFLIPNG zopflipng)
if(NOT ROPEWICK_ZOPFLIPNG)
  message(FATAL_ERROR "the web build needs zopflipng (Debian's zopfli; scripts/deps-web)")
endif()
set(ROPEWICK_WEB_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(ROPEWICK_WEB_ASSET_FILES)
# The first frame waits only for the first package (ropewick.data, which
# WebShell.cmake puts into the page): every
# asset file but the images the menu does not draw on a phone. Those are
# the second package, ropewick.later.data, which the page fetches after the
# first frame (a page change waits for it): the other pages', the play's,
# the windows' and popups', and the images of the menu that the game paints
# itself on a screen denser than the stage (src/art: the logo, the buttons,
# the figure's head, the leaderboard window's frame, the banner's). Only on
# a screen of the stage's own size (a small window at one pixel a point)
# does the menu show those a moment after its first frame. An image named
# here goes first with its density variants.
set(ROPEWICK_WEB_FIRST_IMAGES bg_sky block_ground anchor_bar pause_surface)
set(ROPEWICK_WEB_LATER ${CMAKE_BINARY_DIR}/assets-later)
set(ROPEWICK_WEB_LATER_FILES)
# Of those, the one-texel-a-unit files of the images the game paints itself
# on a screen of two or more pixels a point (src/art/painted_images.txt): a
# dense screen never draws them, so they are a third package,
# ropewick.later-1x.data, which only a screen of one pixel a point fetches.
# A denser file of such an image (name@2x.png) stays in the second package.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/art/painted_images.txt ROPEWICK_WEB_PAINTED REGEX "^[^#]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/art/painted_images.txt)
set(ROPEWICK_WEB_LATER_1X ${CMAKE_BINARY_DIR}/assets-later-1x)
set(ROPEWICK_WEB_LATER_1X_FILES)
set(ROPEWICK_WEB_PRELOAD)
file(GLOB_RECURSE ROPEWICK_ASSET_FILES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/assets
     ${PROJECT_SOURCE_DIR}/assets/*)
# The site's icons are files of the site, not of the game; the font's
# licence goes beside the page (below), not into the game's package.
list(FILTER ROPEWICK_ASSET_FILES EXCLUDE REGEX "^icons/|^fonts/LICENSE")
foreach(rel ${ROPEWICK_ASSET_FILES})
  set(in ${PROJECT_SOURCE_DIR}/assets/${rel})
  set(out ${ROPEWICK_WEB_ASSETS}/${rel})
  set(image_base "")
  if(rel MATCHES "^images/([^/@]+)(@[23]x)?\\.png$")
    set(image_base ${CMAKE_MATCH_1})
  endif()
  if(image_base AND NOT image_base IN_LIST ROPEWICK_WEB_FIRST_IMAGES)
    get_filename_component(leaf ${rel} NAME)
    if(image_base IN_LIST ROPEWICK_WEB_PAINTED AND NOT rel MATCHES "@")
      set(out ${ROPEWICK_WEB_LATER_1X}/${leaf})
      list(APPEND ROPEWICK_WEB_LATER_1X_FILES ${out})
    else()
      set(out ${ROPEWICK_WEB_LATER}/${leaf})
      list(APPEND ROPEWICK_WEB_LATER_FILES ${out})
    endif()
  else()
    # The packager reads "@@" as an "@" of the name ("head@3x.png").
    string(REPLACE "@" "@@" from ${out})
    string(REPLACE "@" "@@" to /assets/${rel})
    list(APPEND ROPEWICK_WEB_PRELOAD "SHELL:--preload-file ${from}@${to}")
  endif()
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
add_custom_target(web_preloaded DEPENDS ${ROPEWICK_WEB_ASSET_FILES})
add_dependencies(ropewick web_preloaded)

# Files one by one, so that what a build left in the folders is not shipped.
set(preload ${ROPEWICK_WEB_PRELOAD})
# The second package's files in its order (WebShell.cmake packs them).
list(SORT ROPEWICK_WEB_LATER_FILES)
string(REPLACE ";" "\n" later_list "${ROPEWICK_WEB_LATER_FILES}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/later-images.txt CONTENT "${later_list}\n" @ONLY)
list(SORT ROPEWICK_WEB_LATER_1X_FILES)
string(REPLACE ";" "\n" later_list "${ROPEWICK_WEB_LATER_1X_FILES}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/later-1x-images.txt CONTENT "${later_list}\n" @ONLY)
# The script goes through the Closure Compiler (emcc --closure 1, from
# tools/closure/, npm): the runtime's names shortened and what the game does
# not call left out, 10 KB gzip of a first visit's 32. Our own script
# (web_library.js, web_host_library.js, web_text_entry.js) is read by the
# page, the tests, the worker and the worklet under its property names, so
# every name it uses after a dot or as a key of an object it writes
# ({ key: ... }, a message to the worklet, say) is declared to the compiler
# as external (closure_kept.js in the build folder, remade when those files
# change) and kept as written.
set(ROPEWICK_WEB_CLOSURE ON CACHE BOOL "minify the browser build's script with the Closure Compiler")
set(closure_flags)
if(ROPEWICK_WEB_CLOSURE)
  set(closure ${PROJECT_SOURCE_DIR}/tools/closure/node_modules/.bin/google-closure-compiler)
  if(NOT EXISTS ${closure})
    message(FATAL_ERROR "the web build needs the Closure Compiler in tools/closure (scripts/deps-web)")
  endif()
  string(CONCAT kept "/** @externs */\n// Made by cmake/WebSite.cmake: the names web_library.js,\n"
           "// web_host_library.js and web_text_entry.js use after a dot or as an object's\n"
           "// key, kept as they are.\n"
           "var localStorage;\nvar ropewickKeptNames = {};\n")
  set(names)
  foreach(js web_library.js web_host_library.js web_text_entry.js)
    file(READ ${web}/${js} text)
    string(REGEX MATCHALL "\\.[A-Za-z_$][A-Za-z0-9_$]*" found "${text}")
    list(APPEND names ${found})
    string(REGEX MATCHALL "[{,][ \t\r\n]*[A-Za-z_$][A-Za-z0-9_$]*[ \t\r\n]*:" keys "${text}")
    foreach(key ${keys})
      string(REGEX REPLACE "^[{,][ \t\r\n]*([A-Za-z_$][A-Za-z0-9_$]*)[ \t\r\n]*:$" ".\\1" key "${key}")
      list(APPEND names ${key})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web}/${js})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  foreach(name ${names})
    string(APPEND kept "ropewickKeptNames${name};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/closure_kept.js CONTENT "${kept}" @ONLY)
  set(closure_flags --closure 1 --closure-args=--externs=${CMAKE_BINARY_DIR}/closure_kept.js)
  # emcc finds the compiler through its environment.
  set_property(TARGET ropewick PROPERTY RULE_LAUNCH_LINK
    "${CMAKE_COMMAND} -E env EM_CLOSURE_COMPILER=${closure} NODE_PATH=/usr/share/nodejs")
endif()
# wasm-opt's passes run until the module stops shrinking (1 KB gzip);
# strings are read with TextDecoder alone (every browser the module runs
# in has it). emscripten's small allocator: 2.9 KB gzip less module than
# its default (dlmalloc), and a picture's work the same within the noise
# (tests/web/bench.js's frame figures).
target_link_options(ropewick PRIVATE
  ${closure_flags}
  -sMALLOC=emmalloc
  -sBINARYEN_EXTRA_PASSES=--converge
  -sTEXTDECODER=2
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  --js-library ${web}/web_library.js
  "SHELL:--js-library ${web}/web_host_library.js"
  "SHELL:--js-library ${web}/web_text_entry.js"
  ${preload})
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS
  ${web}/web_library.js ${web}/web_host_library.js ${web}/web_text_entry.js
  ${ROPEWICK_WEB_ASSET_FILES})
# The site's settings (service and web-server addresses; none by default,
# so the game is offline), edited where the site is served; the web app's
# manifest and the game's icons (painted by tools/make_art.cpp); the
# audio worklet's module, which the page loads at the first tap; the text
# font's licence, which goes wherever the font goes.
file(GLOB ROPEWICK_WEB_ICONS ${PROJECT_SOURCE_DIR}/assets/icons/icon-*.png)
add_custom_command(TARGET ropewick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/settings.json ${ROPEWICK_SITE_DIR}/settings.json
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/web_audio_worklet.js
          ${ROPEWICK_SITE_DIR}/audio-worklet.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/fonts/LICENSE.txt
          ${ROPEWICK_SITE_DIR}/font-licence.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web}/manifest.webmanifest ${ROPEWICK_WEB_ICONS}
          ${ROPEWICK_SITE_DIR}
  VERBATIM)
# The page, with the game's script and the sizes of the files it downloads
# for its loading bar; the module and the first package beside it. Python
# (which emcc runs on) takes the module's static data out of it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET ropewick POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSHELL=${web}/web_shell.html -DSITE=${ROPEWICK_SITE_DIR}
          -DPYTHON=${Python3_EXECUTABLE}
          -DMODULE=${ROPEWICK_MODULE_DIR}
          -DWORKER=${web}/web_worker.js -DLATER=${CMAKE_BINARY_DIR}/later-images.txt
          -DLATER_1X=${CMAKE_BINARY_DIR}/later-1x-images.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/WebShell.cmake
  VERBATIM)
set_property(TARGET ropewick APPEND PROPERTY LINK_DEPENDS ${web}/web_shell.html
  ${PROJECT_SOURCE_DIR}/tools/wasm_memory.py
  ${web}/web_worker.js ${web}/manifest.webmanifest ${web}/settings.json ${web}/web_audio_worklet.js
  ${ROPEWICK_WEB_ICONS})
