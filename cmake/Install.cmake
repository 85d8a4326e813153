# `cmake --install build --prefix P` lays Tarvelle out as any Linux package: the three programs in
# bin/, their data in share/tarvelle/ (where an installed copy looks for it, see platform/AppPaths),
# the hooks that xscreensaver, MATE and Xfce look for, menus, icon, manual page and AppStream data.
# Only the programs and data named here are installed: no test, benchmark or helper program.
set(TARVELLE_DATADIR ${CMAKE_INSTALL_DATADIR}/tarvelle)

install(TARGETS tarvelle tarvelle-render tarvelle-list RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/BigFire.wav ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Tarvelle.wav
              ${TARVELLE_HELP_FILE}
        DESTINATION ${TARVELLE_DATADIR})

# xscreensaver runs hacks from its own folder (also on its PATH); xsecurelock looks there too.
file(RELATIVE_PATH tarvelle_hack_target ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver
     ${CMAKE_INSTALL_FULL_BINDIR}/tarvelle)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
file(CREATE_LINK ${tarvelle_hack_target} ${CMAKE_BINARY_DIR}/install-links/tarvelle SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/install-links/tarvelle DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)

set(tarvelle_data ${CMAKE_SOURCE_DIR}/data)
install(FILES ${tarvelle_data}/applications/tarvelle.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tarvelle_data}/applications/screensavers/tarvelle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES ${tarvelle_data}/icons/tarvelle.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Manual pages are installed compressed, as Debian's policy asks (-n: no name or time inside, so
# the same page gives the same bytes).
find_program(TARVELLE_GZIP gzip REQUIRED)
set(tarvelle_man_gz ${CMAKE_BINARY_DIR}/man/tarvelle.6.gz)
add_custom_command(OUTPUT ${tarvelle_man_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${TARVELLE_GZIP} -9 -n -c ${tarvelle_data}/man/tarvelle.6 > ${tarvelle_man_gz}
  DEPENDS ${tarvelle_data}/man/tarvelle.6
  COMMENT "Compressing the manual page")
add_custom_target(tarvelle_man ALL DEPENDS ${tarvelle_man_gz})
install(FILES ${tarvelle_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${tarvelle_data}/metainfo/org.velyra.tarvelle.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The hack's page in xscreensaver-settings.
install(FILES ${tarvelle_data}/xscreensaver/tarvelle.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
