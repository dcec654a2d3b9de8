# Tests of a cross build for Linux on another processor, run under qemu-user
# (cmake/aarch64-linux-gnu.cmake sets CMAKE_CROSSCOMPILING_EMULATOR to
# "qemu-aarch64 -L /usr/aarch64-linux-gnu").
#
# - Unit tests: built for the target and run through the emulator like any
#   cross-built test. The emulator is slow, so the differential tests check
#   fewer counts (PI_SWEEP_TEST_REDUCED, tests/CMakeLists.txt), and each such
#   test program says so in its output.
# - Black-box tables: each form's table is built with the host's compiler
#   (host_runners.cmake) and drives the cross-built programs through
#   qemu-user, with the line ends of Linux. The address-space limit cases
#   are skipped with a message: qemu-user itself needs more address space
#   than such a limit leaves.
# - The hardening tests (tests/hardening) are not built: they start the
#   programs directly, and their address-space limits would measure qemu.

include(${CMAKE_CURRENT_LIST_DIR}/host_runners.cmake)

# The emulator's command, one word per argument: a word may hold blanks.
list(TRANSFORM CMAKE_CROSSCOMPILING_EMULATOR PREPEND --launcher= OUTPUT_VARIABLE pi_qemu_launcher)

# The cross build's pi_program_tests (see tests/CMakeLists.txt).
function(pi_qemu_program_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PRINTING;QUIET;EOL" "SOURCES;DEFINITIONS")
  pi_host_runner(${name} SOURCES ${arg_SOURCES} DEFINITIONS ${arg_DEFINITIONS})
  pi_host_blackbox(${name} ${arg_PRINTING} ${arg_QUIET} ARGS ${pi_qemu_launcher} --eol=${arg_EOL})
endfunction()
