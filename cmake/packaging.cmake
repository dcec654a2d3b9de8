# Install rules and packages, named pi-spigot: Debian has another package
# named pi.
#
#   cmake --install build/default --prefix ~/.local [--strip]
#                                 bin/ the six programs, share/man/man1 their
#                                 pages, share/doc/pi-spigot LICENSE, copyright
#                                 and changelog.gz
#   cpack --preset default        pi-spigot-VERSION-Linux-PROCESSOR.tar.gz: the same
#                                 pi-spigot_VERSION_ARCH.deb: the same in /usr,
#                                 without LICENSE (copyright holds its text)
#   cpack --preset windows-x64    pi-spigot-VERSION-windows-x64.zip: the x64
#                                 deliverables and LICENSE in x64/
#   cpack --preset windows-x86    pi-spigot-VERSION-windows-x86.zip: the same for x86
set(pi_package pi-spigot)
set(pi_maintainer "pi-spigot maintainers <maintainers@pi-spigot.invalid>")

# Each Windows processor has its own set of deliverables (the table in docs/windows.md),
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
  install(FILES LICENSE DESTINATION ${pi_cpu})

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${pi_package}-${PROJECT_VERSION}-windows-${pi_cpu})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)  # the zip holds x64/ or x86/ itself
else()
  include(GNUInstallDirs)
  # gzip compresses the manual pages and the changelog of the installed tree
  # and the packages. Without it the programs build and their tests run;
  # install and cpack stop, before they copy anything, with the reason.
  find_program(PI_GZIP gzip)
  if(NOT PI_GZIP)
    message(NOTICE "gzip not found: install and cpack will stop (install the Debian package gzip)")
    install(CODE "message(FATAL_ERROR \"gzip was not found when this build was configured: the manual pages and the changelog cannot be compressed. Install gzip and configure again.\")")
  endif()
  set(pi_programs pi_buffer pi_buffer_quiet pi_stream pi_stream_quiet pi_text pi_text_quiet)
  install(TARGETS ${pi_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install drops the .comment section (compiler versions) as well,
  # as Debian's own packages do.
  if(CMAKE_OBJCOPY)
    foreach(program ${pi_programs})
      install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
    endforeach()
  endif()
  if(PI_GZIP)
    add_subdirectory(man)
  endif()

  # share/doc/pi-spigot: LICENSE; copyright, the licence in Debian's
  # machine-readable format; changelog.gz, Debian's changelog, compressed
  # without name or time stamp so that every build gives the same bytes.
  set(pi_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${pi_package})
  file(READ LICENSE pi_license)
  string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" pi_license_text "${pi_license}")
  string(REGEX REPLACE "\n+$" "" pi_license_text "${pi_license_text}")
  string(REPLACE "\n\n" "\n.\n" pi_license_text "${pi_license_text}")
  string(REPLACE "\n" "\n " pi_license_text " ${pi_license_text}")
  configure_file(packaging/copyright.in packaging/copyright @ONLY)
  install(FILES LICENSE ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${pi_docdir})
  if(PI_GZIP)
    add_custom_command(OUTPUT packaging/changelog.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog packaging/changelog
      COMMAND ${PI_GZIP} -9nf packaging/changelog
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
      COMMENT "Compressing the Debian changelog"
      VERBATIM)
    add_custom_target(pi_changelog ALL DEPENDS packaging/changelog.gz)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${pi_docdir})
  endif()

  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME ${pi_package}-${PROJECT_VERSION}-Linux-${CMAKE_SYSTEM_PROCESSOR})
  # The package depends on what the programs link, found by dpkg-shlibdeps:
  # the C and C++ run-time (libc6, libgcc-s1, libstdc++6). Without
  # dpkg-shlibdeps (package dpkg-dev) the .deb would have no Depends field:
  # cpack then stops (packaging/pre_build.cmake).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  find_program(PI_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(NOT PI_DPKG_SHLIBDEPS)
    message(NOTICE "dpkg-shlibdeps not found: cpack will make no .deb (install the Debian package dpkg-dev)")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION math)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${pi_maintainer}")
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/pre_build.cmake)
  set(CPACK_PI_DOCDIR ${pi_docdir})  # for pre_build.cmake
endif()

# A cross build for Linux: the .deb is for the target's architecture (dpkg
# would give the build machine's). dpkg-shlibdeps finds the target's C and
# C++ run-time where that architecture is added to dpkg and its libc6,
# libgcc-s1 and libstdc++6 are installed (.ci/run).
if(NOT WIN32 AND CMAKE_CROSSCOMPILING)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
  else()
    message(WARNING "no Debian architecture known for ${CMAKE_SYSTEM_PROCESSOR}: the .deb would be named after the build machine's")
  endif()
endif()

if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME ${pi_package})
  set(CPACK_PACKAGE_VENDOR "The pi-spigot authors")
  set(CPACK_PACKAGE_CONTACT "${pi_maintainer}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print or silently compute the first N decimal digits of pi")
  # Lines of at most 80 columns, as Debian's tools show them.
  set(CPACK_PACKAGE_DESCRIPTION [=[
Six small console programs that print, or silently compute, the first N
decimal digits of pi with the Rabinowitz-Wagon spigot, in three forms:
pi_buffer, pi_stream and pi_text, and their quiet builds pi_buffer_quiet,
pi_stream_quiet and pi_text_quiet, which compute the same digits and write
nothing, so that the computation can be timed on its own.]=])
  set(CPACK_STRIP_FILES ON)  # symbol tables are no use to users: half the size
  include(CPack)
endif()
