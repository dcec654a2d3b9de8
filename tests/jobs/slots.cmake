# Writes the test jobs' resource file PI_JOBS_SPEC with one slot per
# processor this process may use: included by the file ctest runs once it
# has read the tests (CMakeLists.txt here), or run alone:
#
#   cmake -DPI_JOBS_SPEC=FILE [-DPI_JOBS_CGROUP_ROOT=DIR] [-DPI_JOBS_PROC_CGROUP=FILE] -P slots.cmake
#
# The processors: those of its affinity (taskset, a container's cpuset) as
# nproc counts them, or the machine's where nproc is missing; fewer when
# its cgroup's CPU quota (cgroup v2 cpu.max, in the cgroup's folder or at
# the root of the cgroup tree the process sees) allows less time; exactly
# CTEST_PARALLEL_LEVEL when that is a whole number above 0. The two
# optional paths stand for /sys/fs/cgroup and /proc/self/cgroup.
if(NOT DEFINED PI_JOBS_CGROUP_ROOT)
  set(PI_JOBS_CGROUP_ROOT /sys/fs/cgroup)
endif()
if(NOT DEFINED PI_JOBS_PROC_CGROUP)
  set(PI_JOBS_PROC_CGROUP /proc/self/cgroup)
endif()

# nproc without the OpenMP variables, which it would obey.
execute_process(COMMAND env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc
  OUTPUT_VARIABLE slots OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT slots MATCHES "^[1-9][0-9]*$")
  cmake_host_system_information(RESULT slots QUERY NUMBER_OF_LOGICAL_CORES)
endif()

set(cgroup "")
if(EXISTS "${PI_JOBS_PROC_CGROUP}")
  file(STRINGS "${PI_JOBS_PROC_CGROUP}" cgroup REGEX "^0::")
  string(REGEX REPLACE "^0::/?" "" cgroup "${cgroup}")
endif()
foreach(quota_file IN ITEMS "${PI_JOBS_CGROUP_ROOT}/${cgroup}/cpu.max" "${PI_JOBS_CGROUP_ROOT}/cpu.max")
  if(EXISTS "${quota_file}")
    file(STRINGS "${quota_file}" quota LIMIT_COUNT 1)
    # "QUOTA PERIOD" in microseconds, or "max PERIOD" for no limit. Whole
    # processors, rounded up: a quota of 1.5 processors keeps two busy.
    if(quota MATCHES "^([0-9]+) ([1-9][0-9]*)$")
      math(EXPR quota_slots "(${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} - 1) / ${CMAKE_MATCH_2}")
      if(quota_slots GREATER 0 AND quota_slots LESS slots)
        set(slots ${quota_slots})
      endif()
    endif()
    break()
  endif()
endforeach()

if("$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(slots "$ENV{CTEST_PARALLEL_LEVEL}")
elseif(NOT slots GREATER 0)
  set(slots 1)
endif()
# Replaced whole, so that another ctest reading it meanwhile sees a whole file.
file(WRITE "${PI_JOBS_SPEC}.new"
  "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"cpus\": [{\"id\": \"0\", \"slots\": ${slots}}]}]}\n")
file(RENAME "${PI_JOBS_SPEC}.new" "${PI_JOBS_SPEC}")
