# The vector sweeps: each form compiles one small source per instruction set
# with that set's flags and chooses among them at run time, so one build runs
# on any processor of its family.
#
# The sets, one line each:
#   pi_sweep_set(NAME FAMILY [WIDE] [FEATURES feature...] [FLAGS flag...]).
# FAMILY is the processor family that has the set (x86 or arm64); WIDE marks
# vectors of more than 16 bytes; FEATURES are the names the processor must
# report (__builtin_cpu_supports) for the set to run, none where the family's
# base has the set; the flags compile the set's sources. Each
# form then needs its source sweep_<name in lower case>.cpp: the traits of
# the set's blocks, then PI_SWEEP_PATH(name in lower case, float traits,
# upper traits) (vector_sweep.h), which makes the set's row of the form's
# path table. The order of the lines is the order of the table: widest first.
#
# -ffp-contract=off everywhere: the kernels write every fused multiply-add
# themselves; the compiler must not fuse or split others, since the proof of
# exactness counts each rounding.
#
# -Wstack-usage: no function of a set's source takes more than 2 KB of
# stack, its saved registers and alignment counted as -fstack-usage counts
# them (the blocks keep their constants and state in the carry buffer's
# room, not on the stack); warnings are errors, so a larger frame fails the
# build. Checked in GCC's 64-bit builds without sanitizers: on 32-bit x86,
# with eight vector registers, the wide blocks' own state at the register
# counts chosen there is beyond it, and the sanitizers' red zones enlarge
# every frame.
set(pi_sweep_frame_flags "")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT PI_SANITIZE)
  set(pi_sweep_frame_flags -Wstack-usage=2048)
endif()
set(pi_sweep_known_sets "")
function(pi_sweep_set name family)
  cmake_parse_arguments(PARSE_ARGV 2 arg "WIDE" "" "FEATURES;FLAGS")
  set(flags ${arg_FLAGS} -ffp-contract=off ${pi_sweep_frame_flags})
  if(arg_WIDE AND MINGW)
    # GCC cannot align the stack of 64-bit Windows for 32- and 64-byte
    # variables, yet emits aligned moves for spills; let the assembler make
    # every vector move an unaligned one.
    list(APPEND flags -Wa,-muse-unaligned-vector-move)
  endif()
  set(pi_sweep_flags_${name} ${flags} PARENT_SCOPE)
  set(pi_sweep_family_${name} ${family} PARENT_SCOPE)
  set(pi_sweep_features_${name} ${arg_FEATURES} PARENT_SCOPE)
  set(pi_sweep_known_sets ${pi_sweep_known_sets} ${name} PARENT_SCOPE)
endfunction()

pi_sweep_set(AVX512 x86 WIDE FEATURES avx512f FLAGS -mavx512f)
pi_sweep_set(AVX2 x86 WIDE FEATURES avx2 fma FLAGS -mavx2 -mfma)
pi_sweep_set(SSE2 x86 FEATURES sse2 FLAGS -msse2)
pi_sweep_set(NEON arm64)  # Advanced SIMD is part of the AArch64 base

# The family of this build's processor; others get no vector set and run the
# integer sweep.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x86|i[3-6]86)$")
  set(pi_sweep_family x86)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(pi_sweep_family arm64)
else()
  set(pi_sweep_family none)
endif()
set(pi_sweep_default_sets "")
foreach(set IN LISTS pi_sweep_known_sets)
  if(pi_sweep_family_${set} STREQUAL pi_sweep_family)
    list(APPEND pi_sweep_default_sets ${set})
  endif()
endforeach()

# PI_SWEEP_SETS: the sets this build compiles, by default every set of the
# processor's family; -DPI_SWEEP_SETS= (empty) builds none, as a processor of
# another family gets.
set(PI_SWEEP_SETS "${pi_sweep_default_sets}" CACHE STRING
  "Vector sets this build compiles (of: ${pi_sweep_known_sets}); empty for none")
foreach(set IN LISTS PI_SWEEP_SETS)
  if(NOT set IN_LIST pi_sweep_known_sets)
    message(FATAL_ERROR "PI_SWEEP_SETS: no set ${set} (known: ${pi_sweep_known_sets})")
  endif()
  if(NOT pi_sweep_family_${set} STREQUAL pi_sweep_family)
    message(FATAL_ERROR "PI_SWEEP_SETS: ${set} is not a set of this processor (${CMAKE_SYSTEM_PROCESSOR})")
  endif()
endforeach()

# The build's list for the sources: pi_sweep_sets.inc holds one line
# PI_SWEEP_SET(name) per set, in the table's order, name in lower case. The
# path tables make their rows from it, and the tests read it.
set(pi_sweep_sets_dir ${PROJECT_BINARY_DIR}/generated/sweep_sets)
set(content "// Made by cmake/vector_sweeps.cmake from PI_SWEEP_SETS.\n")
foreach(set IN LISTS PI_SWEEP_SETS)
  string(TOLOWER ${set} lower)
  string(APPEND content "PI_SWEEP_SET(${lower})\n")
endforeach()
file(CONFIGURE OUTPUT ${pi_sweep_sets_dir}/pi_sweep_sets.inc CONTENT "${content}" @ONLY)
# pi_sweep_features.h: for each set, PI_SWEEP_RUNS_HERE_<name in lower case>,
# whether this processor has the set's features, for its runs_here.
set(content "// Made by cmake/vector_sweeps.cmake from the sets' FEATURES.\n#pragma once\n")
foreach(set IN LISTS pi_sweep_known_sets)
  string(TOLOWER ${set} lower)
  set(test "true")
  if(pi_sweep_features_${set})
    set(test "(__builtin_cpu_init()")
    foreach(feature IN LISTS pi_sweep_features_${set})
      string(APPEND test ", __builtin_cpu_supports(\"${feature}\")")
    endforeach()
    string(REPLACE ", __builtin_cpu_supports" " && __builtin_cpu_supports" test "${test}")
    string(REPLACE "(__builtin_cpu_init() && " "(__builtin_cpu_init(), " test "${test}")
    string(APPEND test ")")
  endif()
  string(APPEND content "#define PI_SWEEP_RUNS_HERE_${lower} ${test}\n")
endforeach()
file(CONFIGURE OUTPUT ${pi_sweep_sets_dir}/pi_sweep_features.h CONTENT "${content}" @ONLY)
add_library(pi_sweep_sets INTERFACE)
target_include_directories(pi_sweep_sets INTERFACE ${pi_sweep_sets_dir})

# pi_vector_sweep_sources(TARGET)
# Adds to TARGET the source sweep_<set>.cpp of its folder for each set this
# build compiles, each with its set's flags, and the build's list.
function(pi_vector_sweep_sources target)
  foreach(set IN LISTS PI_SWEEP_SETS)
    string(TOLOWER ${set} lower)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/sweep_${lower}.cpp)
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${pi_sweep_flags_${set}}")
  endforeach()
  target_link_libraries(${target} PRIVATE pi_sweep_sets)
endfunction()
