# cmake -DMANDOC=path -DGROFF=path -DPAGES=page;... -P lint.cmake
# Fails when mandoc -Tlint reports a warning or an error in a page, or groff
# writes any warning while formatting it. Either tool may be missing (empty).
set(failed FALSE)
foreach(page ${PAGES})
  if(MANDOC)
    execute_process(COMMAND ${MANDOC} -Tlint -W warning ${page}
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
      message(SEND_ERROR "mandoc -Tlint ${page} (exit ${status}):\n${out}${err}")
      set(failed TRUE)
    endif()
  endif()
  if(GROFF)
    execute_process(COMMAND ${GROFF} -ww -mandoc -Tutf8 ${page}
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT status EQUAL 0 OR NOT err STREQUAL "")
      message(SEND_ERROR "groff -ww -mandoc -Tutf8 ${page} (exit ${status}):\n${err}")
      set(failed TRUE)
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the manual pages have warnings")
endif()
