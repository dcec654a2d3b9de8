# ctest script: a form's two programs, started through a launcher (an
# emulated processor), against a printing program run on this processor.
#
#   cmake "-DLAUNCHER=word|word..." -DPRINTING=path [-DQUIET=path] [-DREFERENCE=path]
#         (-DCOUNTS=n,n... | -DCROSSING=path_report) -P same_text.cmake
#
# LAUNCHER gives the words of the launcher's command, separated by "|". For
# each count the printing program must exit 0 with nothing on standard
# error and write the very text that REFERENCE (by default the same program)
# writes here; the quiet program, if given, must exit 0 and write nothing at
# all. With CROSSING, the one count is the one the path report gives under the
# launcher for the path chosen there (path_report.cpp).
cmake_minimum_required(VERSION 3.25)

function(fail)
  string(JOIN "" message ${ARGN})
  message(FATAL_ERROR "${message}")
endfunction()

string(REPLACE "|" ";" LAUNCHER "${LAUNCHER}")
if(NOT LAUNCHER)
  fail("no launcher: give its words in -DLAUNCHER=word|word...")
endif()
list(JOIN LAUNCHER " " under)
string(REPLACE "," ";" COUNTS "${COUNTS}")
if(DEFINED CROSSING)
  execute_process(COMMAND ${LAUNCHER} ${CROSSING} --crossing
    OUTPUT_VARIABLE COUNTS ERROR_VARIABLE err RESULT_VARIABLE code OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT code EQUAL 0 OR NOT COUNTS MATCHES "^[0-9]+$")
    fail("${CROSSING} --crossing: exit code ${code}, output '${COUNTS}', error '${err}'")
  endif()
endif()

if(NOT DEFINED REFERENCE)
  set(REFERENCE ${PRINTING})
endif()
foreach(count IN LISTS COUNTS)
  execute_process(COMMAND ${REFERENCE} ${count} OUTPUT_VARIABLE want RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    fail("${REFERENCE} ${count} here: exit code ${code}")
  endif()

  string(TIMESTAMP start "%s" UTC)
  execute_process(COMMAND ${LAUNCHER} ${PRINTING} ${count}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
  string(TIMESTAMP end "%s" UTC)
  if(NOT code EQUAL 0 OR NOT err STREQUAL "")
    fail("${PRINTING} ${count} under ${under}: exit code ${code}, standard error '${err}'")
  endif()
  if(NOT out STREQUAL want)
    string(LENGTH "${out}" got_length)
    string(LENGTH "${want}" want_length)
    fail("${PRINTING} ${count} under ${under}: its text (${got_length} characters) differs from "
         "that of ${REFERENCE} here (${want_length} characters)")
  endif()
  math(EXPR seconds "${end} - ${start}")

  set(quiet "")
  if(DEFINED QUIET)
    execute_process(COMMAND ${LAUNCHER} ${QUIET} ${count}
      OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
    if(NOT code EQUAL 0 OR NOT out STREQUAL "" OR NOT err STREQUAL "")
      fail("${QUIET} ${count} under ${under}: exit code ${code}, output '${out}', standard error '${err}'")
    endif()
    set(quiet "; the quiet program silent")
  endif()
  message(STATUS "${count} digits: the same text (the printing program took ${seconds} s under emulation)${quiet}")
endforeach()
