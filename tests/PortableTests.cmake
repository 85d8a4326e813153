# The tests of the layers without Qt, for the portable build (TARVELLE_PORTABLE_ONLY): the engine,
# the storage files, the text conversion, the command line and tarvelle-list. A cross build
# (Windows under wine) takes GoogleTest from its sources (TARVELLE_GTEST_SOURCE, Debian's
# /usr/src/googletest) built with the same compiler.
if(TARVELLE_GTEST_SOURCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${TARVELLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest's own sources are not ours: its warnings are not looked at.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  if(NOT TARGET GTest::gtest)  # GoogleTest 1.12 and later name their own aliases
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()

if(CMAKE_CROSSCOMPILING)
  # Under an emulator each process start is slow: one CTest test per program (GoogleTest prints
  # each case) instead of one process per case.
  function(gtest_discover_tests target)
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  endfunction()
endif()

add_library(tarvelle_testsupport INTERFACE)
target_include_directories(tarvelle_testsupport INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(tarvelle_testsupport INTERFACE tarvelle_engine GTest::gtest GTest::gtest_main)

foreach(dir engine storage text editor_core win32res layout win32_rules)
  add_subdirectory(${dir})
endforeach()
add_executable(test_app app/CommandLineTest.cpp)
target_link_libraries(test_app PRIVATE tarvelle_app_core tarvelle_testsupport)
gtest_discover_tests(test_app)

# The Win32 face: Tarvelle.scr (tests/win32_show), the configuration dialog (tests/win32_config),
# the editor's run components (tests/win32_editor_run) and the list editor (tests/win32_editor),
# under wine on a private Xvfb.
if(WIN32)
  add_subdirectory(win32_config)
  add_subdirectory(win32_show)
  add_subdirectory(win32_editor_run)
  add_subdirectory(win32_editor)
endif()

# The Win32 editor's program list grid (tests/win32_editor_grid, Windows build only).
add_subdirectory(win32_editor_grid)
