# Run by ctest in a test folder once its tests are discovered: gives each
# test of the folder whose name the recorded costs of this kind of build
# hold (pi_cost_file, tests/costs/KIND.costs, written by tests/costs/record)
# that COST, its seconds in the recorded run, so that a parallel run starts
# the longest first. pi_discovered names the folder's GoogleTest programs,
# whose cases are in <target>_TESTS. A test the file does not name keeps no
# cost: it runs after the costed ones.
file(STRINGS "${pi_cost_file}" pi_cost_lines)
foreach(line IN LISTS pi_cost_lines)
  string(FIND "${line}" "\t" tab)
  if(tab GREATER 0)
    string(SUBSTRING "${line}" 0 ${tab} seconds)
    math(EXPR start "${tab} + 1")
    string(SUBSTRING "${line}" ${start} -1 name)
    set("pi_cost_${name}" ${seconds})
  endif()
endforeach()
set(pi_cost_tests "")
foreach(target IN LISTS pi_discovered)
  list(APPEND pi_cost_tests ${${target}_TESTS})
endforeach()
foreach(test IN LISTS pi_cost_tests)
  # A parameterised case's name ends in GoogleTest's comment on its value.
  string(REGEX REPLACE "  # .*$" "" name "${test}")
  if(DEFINED "pi_cost_${name}")
    set_tests_properties("${test}" PROPERTIES COST "${pi_cost_${name}}")
  endif()
endforeach()
