# Run by cpack for each package, once the files are staged and before the
# package is made.
if(CPACK_GENERATOR STREQUAL "DEB")
  # CPack's DEB generator finds the dependencies with dpkg-shlibdeps; without
  # it the package would install on any system and fail to run.
  find_program(pi_dpkg_shlibdeps dpkg-shlibdeps NO_CACHE)
  if(NOT pi_dpkg_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps not found: the .deb would have no Depends field. "
      "Install the Debian package dpkg-dev, or make the other packages alone with cpack -G TGZ.")
  endif()
  # The copyright file holds the licence text: no LICENSE beside it.
  set(pi_licence "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_PI_DOCDIR}/LICENSE")
  if(NOT EXISTS "${pi_licence}")
    message(FATAL_ERROR "${pi_licence} is not staged")
  endif()
  file(REMOVE "${pi_licence}")
endif()
