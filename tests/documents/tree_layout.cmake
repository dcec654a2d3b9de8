# cmake -DGIT=path -DSOURCE=dir -DLAYOUT=docs/design.md -P tree_layout.cmake
# Fails when a file tracked by git (git ls-files) lies outside the folders of
# the layout table in LAYOUT (between the lines <!-- layout --> and
# <!-- end layout -->), or at the top without being named there, or looks
# like a log or an output (*.log, *.out, *.orig, *.rej, *.txt other than
# CMakeLists.txt) outside docs/results/ and tests/data/; also when a folder
# of the table holds no tracked file. Within tests/, every file lies in a
# folder of the table, apart from the test build's own CMakeLists.txt and
# *.cmake. Without git or outside a git checkout it says so and is skipped.
cmake_policy(VERSION 3.25)

if(NOT GIT)
  message("tree_layout skipped: git is not installed")
  return()
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --is-inside-work-tree
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 0)
  message("tree_layout skipped: ${SOURCE} is not a git checkout")
  return()
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} -c core.quotepath=off ls-files
  RESULT_VARIABLE status OUTPUT_VARIABLE tracked ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed: ${err}")
endif()
string(REGEX REPLACE "\n$" "" tracked "${tracked}")
string(REPLACE "\n" ";" tracked "${tracked}")

# The table: the names in backquotes of each row's first cell; those that
# end in / are folders, the others files at the top.
file(STRINGS ${LAYOUT} lines)
set(in_table FALSE)
set(folders "")
set(top_files "")
foreach(line IN LISTS lines)
  if(line STREQUAL "<!-- layout -->")
    set(in_table TRUE)
  elseif(line STREQUAL "<!-- end layout -->")
    set(in_table FALSE)
  elseif(in_table AND line MATCHES "^\\| ([^|]*) \\|")
    string(REGEX MATCHALL "`[^`]+`" names "${CMAKE_MATCH_1}")
    foreach(name IN LISTS names)
      string(REGEX REPLACE "^`(.*)`$" "\\1" name "${name}")
      if(name MATCHES "/$")
        list(APPEND folders "${name}")
      else()
        list(APPEND top_files "${name}")
      endif()
    endforeach()
  endif()
endforeach()
if(NOT folders)
  message(FATAL_ERROR "${LAYOUT} holds no layout table between <!-- layout --> and <!-- end layout -->")
endif()

set(problems "")
set(used "")
foreach(file IN LISTS tracked)
  string(REGEX MATCH "^[^/]+/" top "${file}")
  string(REGEX MATCH "^tests/[^/]+/" test_folder "${file}")
  get_filename_component(name "${file}" NAME)
  if(NOT top)
    if(NOT file IN_LIST top_files)
      list(APPEND problems "${file}: a file at the top that the layout table does not name")
    endif()
  elseif(NOT top IN_LIST folders)
    list(APPEND problems "${file}: the folder ${top} is not in the layout table")
  elseif(top STREQUAL "tests/" AND NOT test_folder)
    if(NOT name STREQUAL "CMakeLists.txt" AND NOT name MATCHES "\\.cmake$")
      list(APPEND problems "${file}: in tests/ only the test build's CMakeLists.txt and *.cmake, the rest in a folder")
    endif()
  elseif(test_folder AND NOT test_folder IN_LIST folders)
    list(APPEND problems "${file}: the folder ${test_folder} is not in the layout table")
  endif()
  list(APPEND used "${top}" "${test_folder}")
  if(NOT file MATCHES "^(docs/results|tests/data)/" AND
     (name MATCHES "\\.(log|out|orig|rej)$" OR (name MATCHES "\\.txt$" AND NOT name STREQUAL "CMakeLists.txt")))
    list(APPEND problems "${file}: a log or an output, tracked outside docs/results/ and tests/data/")
  endif()
endforeach()
foreach(folder IN LISTS folders)
  if(NOT folder IN_LIST used)
    list(APPEND problems "${folder}: in the layout table, but no tracked file lies there")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The tree and the layout table of ${LAYOUT} disagree:\n  ${text}")
endif()
list(LENGTH tracked count)
message("${count} tracked files, each where the layout table says")
