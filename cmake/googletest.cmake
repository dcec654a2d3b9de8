# pi_find_googletest(RESULT)
# Makes GTest::gtest and GTest::gtest_main available and sets RESULT to TRUE,
# or sets it to FALSE when there is no GoogleTest. Tried in this order:
#   - the sources in FETCHCONTENT_SOURCE_DIR_GOOGLETEST, when the user sets it;
#   - an installed GoogleTest (Debian: libgtest-dev), found by find_package;
#   - the sources of the Debian package googletest in /usr/src/googletest.
# Nothing is downloaded. Cross builds find no installed GoogleTest for their
# target (their find root is the target's) and build the sources.
#
# The Debian sources are the declared SOURCE_DIR rather than a default of
# FETCHCONTENT_SOURCE_DIR_GOOGLETEST: FetchContent skips find_package
# whenever that variable is set.
include(FetchContent)

function(pi_find_googletest result)
  # Take the sources as they are: no download and no update step, and no
  # error when the folder is missing (MakeAvailable then adds nothing).
  set(FETCHCONTENT_FULLY_DISCONNECTED ON)
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  # Someone else's code: its warnings are not ours to fix or fail on (GCC 12
  # warns about GoogleTest 1.12 at -O3).
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  string(APPEND CMAKE_CXX_FLAGS " -w")
  FetchContent_Declare(googletest
    SOURCE_DIR /usr/src/googletest
    SYSTEM
    FIND_PACKAGE_ARGS NAMES GTest)
  FetchContent_MakeAvailable(googletest)

  if(TARGET GTest::gtest_main)
    set(${result} TRUE PARENT_SCOPE)
  elseif(TARGET gtest_main)  # sources of GoogleTest before 1.11
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(PI_GOOGLETEST_MISSING
  "The tests need GoogleTest: install the Debian package libgtest-dev, or configure with -DPI_TESTS=OFF to build the programs only")
