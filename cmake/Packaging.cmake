# Install rules and packaging.
#
#   cmake --install build --prefix /usr/local   # bin/plancopy, its manual
#                                                # page, the examples
#   scripts/uninstall build                      # removes that install
#   cpack --config build/CPackConfig.cmake       # plancopy_<version>_<arch>.deb
include(GNUInstallDirs)

# The folders the rules below install into. Before any file is copied, the
# install notes which of them, and of the folders above them up to the
# prefix, are missing, in install_folders.txt beside install_manifest.txt:
# the uninstall removes those once they are empty, and no other folder.
set(PLANCOPY_INSTALL_FOLDERS
  ${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_MANDIR}/man1
  ${CMAKE_INSTALL_DOCDIR}/examples)
install(CODE "set(plancopy_record [==[${CMAKE_BINARY_DIR}/install_folders.txt]==])
set(plancopy_destinations [==[${PLANCOPY_INSTALL_FOLDERS}]==])")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallRecord.cmake)

install(TARGETS plancopy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/plancopy.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The examples the manual page's EXAMPLES convert.
file(GLOB PLANCOPY_EXAMPLES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/*.aex ${PROJECT_SOURCE_DIR}/examples/*.src)
install(FILES ${PLANCOPY_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

if(NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND sh ${PROJECT_SOURCE_DIR}/scripts/uninstall ${CMAKE_BINARY_DIR}
    COMMENT "Removing what cmake --install installed from this build folder"
    VERBATIM)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plancopy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "plancopy maintainers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "plancopy maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "converts Sdt schematic drawings into EESchema schematic files")
set(CPACK_PACKAGE_DESCRIPTION
    "plancopy reads one schematic drawing written out as text by the Sdt \
schematic tool (.aex), together with that tool's component library in text \
form (.src), and writes the same drawing as one schematic file in the \
EESchema Schematic File Version 1 text format (.sch).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The run-time libraries the program links with, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The manual page renders without a warning; an installed copy of the
# program converts the bundled example as the build's own copy does, and
# uninstalls; the package carries what the install does.
if(NOT DEFINED BUILD_TESTING OR BUILD_TESTING)
  add_test(NAME Docs.ManualPageRendersWithoutWarnings
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/manpage_test.sh
                   ${PROJECT_SOURCE_DIR}/docs/plancopy.1)
  add_test(NAME Install.InstalledProgramConvertsTheExample
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh
                   ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} $<CONFIG>
                   ${PROJECT_SOURCE_DIR})
  add_test(NAME Install.PackageCarriesTheExamples
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package_test.sh
                   ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR})
  set_tests_properties(Docs.ManualPageRendersWithoutWarnings
                       Install.PackageCarriesTheExamples
                       PROPERTIES SKIP_RETURN_CODE 77)
  # Both rewrite the build's install manifest and record for a while.
  set_tests_properties(Install.InstalledProgramConvertsTheExample
                       Install.PackageCarriesTheExamples
                       PROPERTIES RESOURCE_LOCK plancopy_install_manifest)
endif()
