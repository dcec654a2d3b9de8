# Run by ctest in a test folder once its tests are discovered: for each
# program given COSTS (pi_discover_tests; pi_costed lists them), gives the
# cases of each suite named there the COST. A suite named there with no case
# stops ctest: its cases would silently lose their cost.
foreach(target IN LISTS pi_costed)
  set(pairs ${pi_costs_${target}})
  while(pairs)
    list(POP_FRONT pairs suite cost)
    set(found FALSE)
    foreach(test IN LISTS ${target}_TESTS)
      # PREFIX/SUITE.NAME/PARAM, TEST_PREFIX first
      if(test MATCHES "(^|[./])${suite}\\.")
        set_tests_properties("${test}" PROPERTIES COST ${cost})
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      message(FATAL_ERROR "${target} has no test of the suite ${suite}, which its COSTS name: "
        "update COSTS where ${target} is registered")
    endif()
  endwhile()
endforeach()
