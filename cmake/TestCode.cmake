# The tests' own code (tests/, service/tests/) is neither shipped nor
# fuzzed: it is compiled without optimisation and, in the fuzzing build,
# without the fuzzer's coverage, which halves its compile time. The code
# under test keeps the flags of its build.
set(ROPEWICK_TEST_CODE_OPT "-O0" CACHE STRING "optimisation of the tests' own code")
function(ropewick_test_code target)
  target_compile_options(${target} PRIVATE ${ROPEWICK_TEST_CODE_OPT})
endfunction()
# Called at the top of a folder of test code: its targets leave out the
# coverage that the fuzzing build gives every other folder.
macro(ropewick_test_folder)
  if(ROPEWICK_BUILD_FUZZ)
    get_directory_property(ropewick_folder_options COMPILE_OPTIONS)
    list(TRANSFORM ropewick_folder_options REPLACE "^-fsanitize=fuzzer-no-link," "-fsanitize=")
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${ropewick_folder_options}")
  endif()
endmacro()
