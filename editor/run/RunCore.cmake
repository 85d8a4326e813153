# The editor's run rules, plain C++ for both faces: the preview's geometry, playback and
# recording (EditorRun), the help file and the about text. Included by editor/run/ (Qt face),
# show/win32/ and editor/win32/run/ (Win32 face).
if(NOT TARGET tarvelle_editor_runcore)
  add_library(tarvelle_editor_runcore STATIC
    ${CMAKE_CURRENT_LIST_DIR}/PreviewGeometry.cpp ${CMAKE_CURRENT_LIST_DIR}/EditorRun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HelpFile.cpp ${CMAKE_CURRENT_LIST_DIR}/AboutText.cpp)
  target_include_directories(tarvelle_editor_runcore PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tarvelle_editor_runcore PUBLIC tarvelle_storage tarvelle_engine tarvelle_text)
endif()
