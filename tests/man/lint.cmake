# cmake -DLINTER=mandoc|groff -DPROGRAM=path -DPAGES=page;... -P lint.cmake
# Fails when mandoc -Tlint reports a warning or an error in a page, or groff
# writes any warning while formatting it. A linter that is not installed
# (PROGRAM empty or NAME-NOTFOUND) is named in a message that marks the test
# as skipped, so that a run with the other linter alone says so.
set(failed FALSE)
if(NOT PROGRAM)
  message(NOTICE "${LINTER} not found: the manual pages are not linted with ${LINTER}, only with the other linter if it is installed (install the Debian package ${PACKAGE})")
  return()
endif()
foreach(page ${PAGES})
  if(LINTER STREQUAL "mandoc")
    set(command ${PROGRAM} -Tlint -W warning ${page})
  else()
    set(command ${PROGRAM} -ww -mandoc -Tutf8 ${page})
  endif()
  execute_process(COMMAND ${command}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # groff's output is the page itself; mandoc -Tlint's is its report.
  if(LINTER STREQUAL "groff")
    set(out "")
  endif()
  if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
    list(JOIN command " " shown)
    message(SEND_ERROR "${shown} (exit ${status}):\n${out}${err}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the manual pages have warnings")
endif()
