# The editor's help file and about text, plain C++ for both faces (the preview's geometry and the
# run's rules are in the editor's core, editor/core). Included by editor/run/ (Qt face) and
# editor/win32/run/ (Win32 face).
if(NOT TARGET tarvelle_editor_runcore)
  add_library(tarvelle_editor_runcore STATIC
    ${CMAKE_CURRENT_LIST_DIR}/HelpFile.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutText.cpp)
  target_include_directories(tarvelle_editor_runcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tarvelle_editor_runcore PUBLIC tarvelle_editor_core tarvelle_storage tarvelle_engine tarvelle_text)
endif()
