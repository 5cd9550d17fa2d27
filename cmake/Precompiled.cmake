# The clang builds (the sanitizer build and the browser build) parse the
# std headers that most sources use once per library instead of once per
# source: a fifth of each source's compile time in the sanitizer build, two
# fifths in the browser build. The GCC build keeps every source on its own
# includes, so a missing include still fails a build; GCC 12 also reports
# false positives inside std headers that come through a precompiled header.
function(ropewick_std_pch)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_precompile_headers(${target} PRIVATE <string> <vector> <memory> <algorithm> <utility>
        <cstdint> <string_view> <cmath> <optional> <functional> <map>)
    endif()
  endforeach()
endfunction()

# Libraries built with the same flags share the first one's precompiled
# header (the game folders' libraries).
function(ropewick_std_pch_shared first)
  ropewick_std_pch(${first})
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  foreach(target ${ARGN})
    target_precompile_headers(${target} REUSE_FROM ${first})
  endforeach()
endfunction()
