# The one version of the game and the service: project(VERSION) in the top
# CMakeLists.txt, with the commit when built from git. `rw_version` gives
# its header, ropewick_version.h (ROPEWICK_VERSION, ROPEWICK_VERSION_TEXT),
# written at every build and changed only when the version or commit does.
set(ROPEWICK_VERSION_DIR ${CMAKE_BINARY_DIR}/version)
set(ROPEWICK_VERSION_HEADER ${ROPEWICK_VERSION_DIR}/ropewick_version.h)
add_custom_target(rw_version_header
  COMMAND ${CMAKE_COMMAND} -DVERSION=${PROJECT_VERSION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DOUT=${ROPEWICK_VERSION_HEADER} -P ${PROJECT_SOURCE_DIR}/cmake/WriteVersion.cmake
  BYPRODUCTS ${ROPEWICK_VERSION_HEADER}
  COMMENT "" VERBATIM)
add_library(rw_version INTERFACE)
target_include_directories(rw_version INTERFACE ${ROPEWICK_VERSION_DIR})
add_dependencies(rw_version rw_version_header)
