# `cmake --install build --prefix P` lays Tarvelle out as any Linux package: the three programs in
# bin/, their data in share/tarvelle/ (where an installed copy looks for it, see platform/qt/AppPaths),
# the hooks that xscreensaver, MATE and Xfce look for, menus, icon, manual page and AppStream data.
# Only the programs and data named here are installed: no test, benchmark or helper program.
set(TARVELLE_DATADIR ${CMAKE_INSTALL_DATADIR}/tarvelle)

# Stripping (cmake --install --strip, and so the package) also drops the compilers' .comment and
# .note sections, as Debian's own packages are stripped.
if(CMAKE_STRIP AND NOT CMAKE_STRIP MATCHES "strip-for-package")
  set(TARVELLE_SYSTEM_STRIP ${CMAKE_STRIP} CACHE FILEPATH "The strip program behind strip-for-package")
endif()
if(TARVELLE_SYSTEM_STRIP)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/strip-for-package.sh.in ${CMAKE_BINARY_DIR}/strip-for-package
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_STRIP ${CMAKE_BINARY_DIR}/strip-for-package CACHE FILEPATH "strip" FORCE)
endif()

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
set(tarvelle_gz_files)
# Compresses data/SOURCE into the build folder's GZ_NAME, and installs that into DESTINATION.
function(tarvelle_install_gz source gz_name destination)
  set(gz ${CMAKE_BINARY_DIR}/man/${gz_name})
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${TARVELLE_GZIP} -9 -n -c ${tarvelle_data}/${source} > ${gz}
    DEPENDS ${tarvelle_data}/${source}
    COMMENT "Compressing ${source}")
  install(FILES ${gz} DESTINATION ${destination})
  set(tarvelle_gz_files ${tarvelle_gz_files} ${gz} PARENT_SCOPE)
endfunction()
tarvelle_install_gz(man/tarvelle.6 tarvelle.6.gz ${CMAKE_INSTALL_MANDIR}/man6)
tarvelle_install_gz(man/tarvelle-render.1 tarvelle-render.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
tarvelle_install_gz(man/tarvelle-list.1 tarvelle-list.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
# The licence and the history, where Debian keeps them for every package.
tarvelle_install_gz(debian/changelog changelog.gz ${CMAKE_INSTALL_DATADIR}/doc/tarvelle)
install(FILES ${tarvelle_data}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tarvelle)
add_custom_target(tarvelle_man ALL DEPENDS ${tarvelle_gz_files})
install(FILES ${tarvelle_data}/metainfo/org.velyra.tarvelle.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The hack's page in xscreensaver-settings.
install(FILES ${tarvelle_data}/xscreensaver/tarvelle.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
