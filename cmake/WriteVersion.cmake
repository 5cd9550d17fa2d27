# Writes the version header (cmake/Version.cmake runs this at every build):
# the project's version, and the commit when the source is a git work tree
# ("-modified" when it has changes not committed). The file is rewritten
# only when its text changes, so an unchanged version rebuilds nothing.
# Inputs: VERSION, SOURCE_DIR, OUT.
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND commit)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" diff --quiet HEAD --
      RESULT_VARIABLE changed ERROR_QUIET)
    if(changed)
      set(commit "${commit}-modified")
    endif()
    set(text "${VERSION} (commit ${commit})")
  endif()
endif()
set(header "#pragma once\n// Written by cmake/WriteVersion.cmake.\n#define ROPEWICK_VERSION \"${VERSION}\"\n#define ROPEWICK_VERSION_TEXT \"${text}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL header)
  file(WRITE "${OUT}" "${header}")
endif()
