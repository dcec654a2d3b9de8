# Tests of a cross build for Windows, run under Wine. The toolchain
# (cmake/mingw.cmake) sets CMAKE_CROSSCOMPILING_EMULATOR to
# "cmake/wine-env PREFIX wine", with the Wine prefix inside the build folder.
#
# - Unit tests: each form's GoogleTest programs are built for Windows and run
#   through the emulator like any cross-built test.
# - Black-box tables: the runner starts programs as POSIX child processes, so
#   each form's table is built with the host's compiler in a sub-build
#   (tests/host) and drives the .exe files through the emulator's
#   command, one --launcher=WORD per word of it, and
#   --eol=crlf (text streams write "\n" as CR LF on Windows).
# - One Wine server for the whole run: the fixture "wine" starts a persistent
#   wineserver before the first test and stops it after the last. Every test
#   requires it (pi_discover_tests in tests/CMakeLists.txt).

list(GET CMAKE_CROSSCOMPILING_EMULATOR 1 pi_wine_prefix)
list(SUBLIST CMAKE_CROSSCOMPILING_EMULATOR 0 2 pi_wine_env)

# The prefix is made at build time: creating it takes tens of seconds, and
# ctest lists the tests of each unit test program (running it under Wine)
# before any test runs.
add_custom_command(OUTPUT ${pi_wine_prefix}/system.reg
  COMMAND ${pi_wine_env} wineboot --init
  COMMAND ${pi_wine_env} wineserver --wait
  COMMENT "Creating the Wine prefix ${pi_wine_prefix}"
  VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${pi_wine_prefix}/system.reg)

# Before any test runs, ctest lists the tests of each unit test program by
# running it under Wine, with a few seconds for each: start the server and its
# services first (cmake/wine-env; the server ends by itself soon after).
list(TRANSFORM pi_wine_env REPLACE "(.+)" "[==[\\1]==]" OUTPUT_VARIABLE quoted_env)
list(JOIN quoted_env " " quoted_env)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wine_warm_up.cmake
  CONTENT "execute_process(COMMAND ${quoted_env} wine wineboot OUTPUT_QUIET ERROR_QUIET)\n" @ONLY)
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/wine_warm_up.cmake)

# The server for the test run, with its service processes started up front
# (see cmake/wine-env). One left over from listing the tests would not become
# persistent: stop it first.
add_test(NAME wine_start COMMAND ${pi_wine_env} sh -c
  "wineserver -k 2>/dev/null; wineserver -w; wineserver -p </dev/null >/dev/null 2>&1 && wine wineboot </dev/null >/dev/null 2>&1")
add_test(NAME wine_stop COMMAND ${pi_wine_env} sh -c "wineserver -k 2>/dev/null; wineserver -w")
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
set(pi_test_fixtures wine)

# The black-box runners of the native sub-build, one per table.
include(${CMAKE_CURRENT_LIST_DIR}/../host_runners.cmake)

# The emulator's command, one word per argument: a word may hold blanks. The
# runner restarts a program that Wine failed to start by itself, so wine-env
# gets --once.
set(pi_wine_launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
list(INSERT pi_wine_launcher 1 --once)
list(TRANSFORM pi_wine_launcher PREPEND --launcher=)

# Registers the cases of a runner built by the sub-build against two programs.
function(pi_wine_blackbox runner printing quiet)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TEST_PREFIX;TEST_FILTER" "")
  pi_host_blackbox(${runner} ${printing} ${quiet}
    TEST_PREFIX "${arg_TEST_PREFIX}" TEST_FILTER "${arg_TEST_FILTER}"
    ARGS ${pi_wine_launcher} --eol=crlf --windows)
endfunction()

# The cross build's pi_program_tests (see tests/CMakeLists.txt): the form's
# table with line ends CR LF whatever EOL says, since every Windows program
# ends its lines with CR LF; and the suites of the Windows table
# (windows_test.cpp) that fit the two programs. Text programs carry their
# text width in the target property PI_TEXT_WIDTH.
function(pi_wine_program_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRINTING;QUIET;EOL" "SOURCES;DEFINITIONS")
  pi_host_runner(${name} SOURCES ${arg_SOURCES} DEFINITIONS ${arg_DEFINITIONS})
  pi_wine_blackbox(${name} ${arg_PRINTING} ${arg_QUIET})

  set(suites Paths)
  get_target_property(width ${arg_PRINTING} PI_TEXT_WIDTH)
  if(width EQUAL 16)
    list(APPEND suites WideText)
  elseif(width EQUAL 8)
    list(APPEND suites NarrowText)
  endif()
  if(width)
    math(EXPR bits "8 * ${CMAKE_SIZEOF_VOID_P}")
    list(APPEND suites Stop${bits})
  endif()
  list(TRANSFORM suites APPEND "/*")
  list(JOIN suites ":" filter)
  pi_wine_blackbox(windows_table ${arg_PRINTING} ${arg_QUIET}
    TEST_PREFIX "${arg_PRINTING}." TEST_FILTER "${filter}")
endfunction()
pi_host_runner(windows_table SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp)
