# What an installed viewer consists of, and the Debian package made of it with CPack
# (scripts/package.sh): quorva_<version>_<arch>.deb with the two programs, their manual pages,
# the desktop entry, the icon, the AppStream metadata, the copyright file and the changelog;
# the run-time dependencies come from dpkg-shlibdeps. lintian checks the package.
include(GNUInstallDirs)

set(QUORVA_APP_ID org.quorva.Quorva)

# (The sanitizer build of the test run has no command-line tool and installs nothing.)
if(QUORVA_GUI AND TARGET quorva-cli)
  # The installed programs resolve every symbol at start and keep the relocations read-only
  # afterwards (what Debian's hardening asks of a program).
  foreach(program quorva quorva-cli)
    target_link_options(${program} PRIVATE "LINKER:-z,relro,-z,now")
  endforeach()
  install(TARGETS quorva quorva-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Without the compilers' notes (.comment), as Debian's own packages ship programs.
  if(CMAKE_OBJCOPY)
    foreach(program quorva quorva-cli)
      install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
    endforeach()
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/resources/${QUORVA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/quorva.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${QUORVA_APP_ID}.svg)
  configure_file(${CMAKE_SOURCE_DIR}/resources/${QUORVA_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/${QUORVA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/${QUORVA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The manual pages and the changelog compressed as Debian wants them: gzip -9n (the best
  # compression, no file name or time stamp). Built by the target quorva-docs.
  find_program(QUORVA_GZIP gzip REQUIRED)
  set(docs)
  foreach(pair "man/quorva.1|man/quorva.1.gz" "man/quorva-cli.1|man/quorva-cli.1.gz"
               "debian/changelog|doc/changelog.gz")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 output)
    set(source ${CMAKE_SOURCE_DIR}/resources/${source})
    set(output ${CMAKE_BINARY_DIR}/packaging/${output})
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                       COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${QUORVA_GZIP} ${source}
                               ${output}
                       DEPENDS ${source}
                       VERBATIM)
    list(APPEND docs ${output})
  endforeach()
  add_custom_target(quorva-docs ALL DEPENDS ${docs})
  install(FILES ${CMAKE_BINARY_DIR}/packaging/man/quorva.1.gz
                ${CMAKE_BINARY_DIR}/packaging/man/quorva-cli.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # A native package: its changelog is changelog.gz; the copyright file stays uncompressed.
  install(FILES ${CMAKE_BINARY_DIR}/packaging/doc/changelog.gz
                ${CMAKE_SOURCE_DIR}/resources/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorva)
endif()

# `cmake --install` installs what is built; scripts/package.sh builds the two programs first
# instead of every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorva)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quorva developers")
set(CPACK_PACKAGE_CONTACT "Quorva developers <quorva@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the recordings of a two-camera drive recorder")
# Lines of the long description stay within 80 characters (lintian).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorva plays the recordings of a two-camera dash camera from its SD card,\n"
    "a backup folder or a single movie: both cameras side by side and in step,\n"
    "with the GPS track on a map, a G-sensor graph with the detected events and\n"
    "an info panel. It saves snapshots, exports a CSV list, joins consecutive\n"
    "recordings and deletes recordings. quorva-cli offers the same logic on the\n"
    "command line with JSON answers.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese texts need a CJK font; Qt's own dialogs speak Japanese with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
