# The black-box runners of a cross build whose programs run under an emulator
# (Wine for Windows, qemu-user for other processors). The runner starts the
# programs as POSIX child processes, so each form's table is built with the
# host's compiler in a sub-build (tests/host) and drives the cross-built
# programs through the emulator's command, one --launcher=WORD per word of it.

set(pi_host_dir ${CMAKE_BINARY_DIR}/host-runners)
include(ExternalProject)
ExternalProject_Add(host_runners
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/host
  BINARY_DIR ${pi_host_dir}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    -DPI_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DPI_RUNNERS_FILE=${pi_host_dir}-list.cmake
    -DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=${FETCHCONTENT_SOURCE_DIR_GOOGLETEST}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# pi_host_runner(NAME SOURCES files... [DEFINITIONS defs...])
# Adds a runner to the sub-build's list, which is written at the end of the
# configure step; relative sources are taken from the calling folder.
function(pi_host_runner name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEFINITIONS")
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM arg_SOURCES REPLACE "(.+)" "[==[\\1]==]")  # a path may hold blanks
  set_property(GLOBAL APPEND_STRING PROPERTY PI_HOST_RUNNERS
    "pi_host_runner(${name} SOURCES ${arg_SOURCES} DEFINITIONS ${arg_DEFINITIONS})\n")
endfunction()

# pi_host_blackbox(RUNNER PRINTING QUIET [TEST_PREFIX p] [TEST_FILTER f] ARGS args...)
# Registers the cases of a runner built by the sub-build against two
# cross-built programs; ARGS are the runner's further arguments (--launcher=,
# --eol= ...).
function(pi_host_blackbox runner printing quiet)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TEST_PREFIX;TEST_FILTER" "ARGS")
  set(target ${runner}_on_${printing})
  add_executable(${target} IMPORTED)
  # A host program: it runs directly, and only the programs it starts go
  # through the emulator.
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${pi_host_dir}/bin/${runner}
    CROSSCOMPILING_EMULATOR "")
  pi_discover_tests(${target}
    TEST_PREFIX "${arg_TEST_PREFIX}" TEST_FILTER "${arg_TEST_FILTER}"
    EXTRA_ARGS --printing=$<TARGET_FILE:${printing}> --quiet=$<TARGET_FILE:${quiet}> ${arg_ARGS})
endfunction()

# At the end of tests/, when every form has added its runners: write the
# sub-build's list.
function(pi_write_host_runners)
  get_property(runners GLOBAL PROPERTY PI_HOST_RUNNERS)
  file(CONFIGURE OUTPUT ${pi_host_dir}-list.cmake CONTENT "${runners}" @ONLY)
endfunction()
cmake_language(DEFER CALL pi_write_host_runners)
