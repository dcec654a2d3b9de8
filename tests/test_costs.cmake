# Run by ctest in a form's test folder once its tests are discovered: gives the
# long tests of the programs in pi_discovering (their names in <target>_TESTS)
# a COST, their rough run time in seconds, so that a parallel run starts them
# first and does not end waiting for one started last. The rest take
# milliseconds. CTest uses measured times instead once it has run them.
foreach(target IN LISTS pi_discovering)
  foreach(test IN LISTS ${target}_TESTS)
    if(test MATCHES "EqualsPlainLarge\\.")      # differential tests, large counts
      set_tests_properties("${test}" PROPERTIES COST 10)
    elseif(test MATCHES "EqualsPlain\\.")       # differential tests, every count to 3000
      set_tests_properties("${test}" PROPERTIES COST 5)
    elseif(test MATCHES "MemoryLimit\\.")       # one program swept over 321 memory limits
      set_tests_properties("${test}" PROPERTIES COST 5)
    elseif(test MATCHES "(^|\\.)Slices/")       # every count to 2000 against the reference
      set_tests_properties("${test}" PROPERTIES COST 2)
    endif()
  endforeach()
endforeach()
