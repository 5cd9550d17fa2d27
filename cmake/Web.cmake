# The browser build with Debian's emscripten. It links nothing but the
# header-only libraries (RapidJSON, stb) from Debian's packages; the
# browser stands in for SDL, SQLite and libcurl (src/platform/web/).
# emscripten's ports are not used: they download at build time.
set(ROPEWICK_WEB_THIRD_PARTY ${CMAKE_BINARY_DIR}/third_party)
# Only the libraries' own folders, never /usr/include (the host's libc).
file(MAKE_DIRECTORY ${ROPEWICK_WEB_THIRD_PARTY})
if(NOT EXISTS /usr/include/rapidjson/document.h OR NOT EXISTS /usr/include/stb/stb_image_write.h)
  message(FATAL_ERROR "the web build needs rapidjson-dev and libstb-dev (scripts/deps-web)")
endif()
file(CREATE_LINK /usr/include/rapidjson ${ROPEWICK_WEB_THIRD_PARTY}/rapidjson SYMBOLIC)
set(STB_INCLUDE_DIRS /usr/include/stb)
# Built for size: the module is most of what a phone downloads. -Oz on
# every object, link-time optimisation so that what no path reaches goes,
# and binaryen's wasm-opt (run by emcc at -Oz) on the linked module.
set(ROPEWICK_WEB_OPT "-Oz" CACHE STRING "optimisation level of the browser build")
set(CMAKE_CXX_FLAGS_RELEASE "${ROPEWICK_WEB_OPT}")
set(CMAKE_C_FLAGS_RELEASE "${ROPEWICK_WEB_OPT}")
set(ROPEWICK_WEB_LTO ON CACHE BOOL "link-time optimisation of the browser build")
if(ROPEWICK_WEB_LTO)
  add_compile_options(-flto)
  add_link_options(-flto)
endif()
# The engine ends a failed callback by catching its exception, and the
# service's replies and the asset checks are read under try. Native wasm
# exceptions (Debian's emscripten has the libc++ for them): catching through
# JavaScript would wrap every call that can throw in a trampoline, which
# costs about 20 KB gzip of module and script and start-up time.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# File names in the module (assertions' messages) without the folders
# they were built in: the same sources make the same module, and so the
# same names in the dist, wherever they are built.
add_compile_options(-fmacro-prefix-map=${CMAKE_BINARY_DIR}/= -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
# C++20 coroutines from std::experimental (see web-include/coroutine).
include_directories(SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
