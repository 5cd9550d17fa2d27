# Every dependency comes from Debian's packages; scripts/deps installs them.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/Web.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
# nlohmann-json: the game service, the tests and the fuzz targets' oracle;
# RapidJSON (header-only): the game's own JSON (platform/json.h, the assets).
find_package(nlohmann_json 3 REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
if(ROPEWICK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The tests' HTTP server (tests/support/http_server.cpp).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
