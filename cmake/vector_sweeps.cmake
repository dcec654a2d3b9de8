# The vector sweeps: each form compiles one small source per instruction set
# with that set's flags and chooses among them at run time, so one build runs
# on any processor of its family. x86 builds get SSE2, AVX2 with FMA and
# AVX-512; ARM64 builds get Advanced SIMD (NEON), which every AArch64
# processor has. Other processors get none of these sources and run the
# integer sweep.
#
# PI_SWEEP_SETS lists the sets this build compiles. For each, the form's
# library gets the definition PI_SWEEP_<SET> (PI_SWEEP_SSE2, PI_SWEEP_AVX2,
# PI_SWEEP_AVX512, PI_SWEEP_NEON), which puts that set's row into the form's
# path table. Adding a set is one line here, one source and one row per form.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x86|i[3-6]86)$")
  set(PI_SWEEP_SETS SSE2 AVX2 AVX512)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(PI_SWEEP_SETS NEON)
else()
  set(PI_SWEEP_SETS "")
endif()

# -ffp-contract=off: the kernels write every fused multiply-add themselves;
# the compiler must not fuse or split others, since the proof of exactness
# counts each rounding.
set(pi_flags_sse2 -msse2 -ffp-contract=off)
set(pi_flags_avx2 -mavx2 -mfma -ffp-contract=off)
set(pi_flags_avx512 -mavx512f -ffp-contract=off)
set(pi_flags_neon -ffp-contract=off)  # Advanced SIMD is part of the AArch64 base
if(MINGW)
  # GCC cannot align the stack of 64-bit Windows for 32- and 64-byte
  # variables, yet emits aligned moves for spills; let the assembler make
  # every vector move an unaligned one.
  list(APPEND pi_flags_avx2 -Wa,-muse-unaligned-vector-move)
  list(APPEND pi_flags_avx512 -Wa,-muse-unaligned-vector-move)
endif()

# pi_vector_sweep_sources(TARGET [SSE2 file] [AVX2 file] [AVX512 file] [NEON file])
# Adds to TARGET the sources of the sets this build compiles, each with its
# own flags, and defines PI_SWEEP_<SET> for the target's own sources. The
# sources of sets this processor family lacks are left out.
function(pi_vector_sweep_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SSE2;AVX2;AVX512;NEON" "")
  foreach(set IN LISTS PI_SWEEP_SETS)
    if(arg_${set})
      string(TOLOWER ${set} lower)
      target_sources(${target} PRIVATE ${arg_${set}})
      set_source_files_properties(${arg_${set}} PROPERTIES COMPILE_OPTIONS "${pi_flags_${lower}}")
      target_compile_definitions(${target} PRIVATE PI_SWEEP_${set})
    endif()
  endforeach()
endfunction()
