# The vector sweeps: each form compiles one small source per instruction set
# with that set's flags and chooses among them at run time, so one build runs
# on any x86 processor. Other processors get none of these sources and run
# the integer sweep.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x86|i[3-6]86)$")
  set(PI_VECTOR_SWEEPS ON)
else()
  set(PI_VECTOR_SWEEPS OFF)
endif()

# -ffp-contract=off: the kernels write every fused multiply-add themselves;
# the compiler must not fuse or split others, since the proof of exactness
# counts each rounding.
set(pi_flags_sse2 -msse2 -ffp-contract=off)
set(pi_flags_avx2 -mavx2 -mfma -ffp-contract=off)
set(pi_flags_avx512 -mavx512f -ffp-contract=off)
if(MINGW)
  # GCC cannot align the stack of 64-bit Windows for 32- and 64-byte
  # variables, yet emits aligned moves for spills; let the assembler make
  # every vector move an unaligned one.
  list(APPEND pi_flags_avx2 -Wa,-muse-unaligned-vector-move)
  list(APPEND pi_flags_avx512 -Wa,-muse-unaligned-vector-move)
endif()

# pi_vector_sweep_sources(TARGET [SSE2 file] [AVX2 file] [AVX512 file])
# Adds the instruction-set sources of a form's vector sweep to TARGET, each
# with its own flags, and defines PI_VECTOR_SWEEPS for the target's own
# sources. Does nothing where the processor has none of these sets.
function(pi_vector_sweep_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SSE2;AVX2;AVX512" "")
  if(NOT PI_VECTOR_SWEEPS)
    return()
  endif()
  foreach(set SSE2 AVX2 AVX512)
    if(arg_${set})
      string(TOLOWER ${set} lower)
      target_sources(${target} PRIVATE ${arg_${set}})
      set_source_files_properties(${arg_${set}} PROPERTIES COMPILE_OPTIONS "${pi_flags_${lower}}")
    endif()
  endforeach()
  target_compile_definitions(${target} PRIVATE PI_VECTOR_SWEEPS)
endfunction()
