# Install rules and packages.
#
#   cmake --install build/default --prefix ~/.local [--strip]   the six programs in bin/
#   cpack --preset default        pi-VERSION-Linux.tar.gz and pi_VERSION_ARCH.deb
#   cpack --preset windows-x64    pi-VERSION-windows-x64.zip: the x64 deliverables in x64/
#   cpack --preset windows-x86    pi-VERSION-windows-x86.zip: the x86 deliverables in x86/
#
# Each Windows processor has its own set of deliverables (the README's table),
# with a fixed text width for each text program.
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(pi_cpu x64)
    set(pi_deliverables pi_buffer pi_stream pi_stream_quiet pi_text pi_text_quiet)
    set(pi_text_widths 16 16)
  else()
    set(pi_cpu x86)
    set(pi_deliverables pi_buffer_quiet pi_stream pi_text pi_text_quiet)
    set(pi_text_widths 8 16)
  endif()
  # The text width each text program was built with is the build's own record
  # (the target property PI_TEXT_WIDTH, text/CMakeLists.txt). A build with
  # other widths (PI_TEXT_WIDTH 8 or 16) makes no deliverables: installing it
  # stops with the reason.
  set(pi_text_programs pi_text pi_text_quiet)
  foreach(program width IN ZIP_LISTS pi_text_programs pi_text_widths)
    get_target_property(built ${program} PI_TEXT_WIDTH)
    if(NOT built EQUAL width)
      install(CODE "message(FATAL_ERROR \"${program} for ${pi_cpu} is delivered with ${width}-bit text, this build has ${built}-bit text: configure with -DPI_TEXT_WIDTH=auto\")")
    endif()
  endforeach()
  install(TARGETS ${pi_deliverables} RUNTIME DESTINATION ${pi_cpu})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME pi-${PROJECT_VERSION}-windows-${pi_cpu})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)  # the zip holds x64/ or x86/ itself
else()
  include(GNUInstallDirs)
  install(TARGETS pi_buffer pi_buffer_quiet pi_stream pi_stream_quiet pi_text pi_text_quiet
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(CPACK_GENERATOR TGZ DEB)
  # The package depends on what the programs link, found by dpkg-shlibdeps:
  # the C and C++ run-time (libc6, libgcc-s1, libstdc++6).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_PACKAGE_CONTACT "pi maintainers")
endif()

# Cross builds for Linux name their packages after the processor they run on:
# the .deb's architecture is the target's (dpkg would give the build
# machine's), and the .tar.gz's name carries it. dpkg-shlibdeps finds the
# target's C and C++ run-time where the target's architecture is added to
# dpkg and libc6, libgcc-s1 and libstdc++6 of it are installed (.ci/run).
if(NOT WIN32 AND CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(WARNING "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: the .deb will be named after the build machine's")
  endif()
  set(CPACK_SYSTEM_NAME Linux-${CMAKE_SYSTEM_PROCESSOR})
endif()

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME pi)
  set(CPACK_PACKAGE_VENDOR "pi")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print or silently compute the first N decimal digits of pi")
  set(CPACK_PACKAGE_DESCRIPTION
    "Six small console programs that print, or silently compute, the first N decimal digits of pi with the Rabinowitz-Wagon spigot: pi_buffer, pi_stream and pi_text, and their quiet builds pi_buffer_quiet, pi_stream_quiet and pi_text_quiet.")
  set(CPACK_STRIP_FILES ON)  # symbol tables are no use to users: half the size
  include(CPack)
endif()
