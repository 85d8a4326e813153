# The configuration dialog's core, plain C++ for both faces: the mapping of settings to control
# values and back with the slider and colour rules, the texts, the layout at design and the
# speed buttons' pictures. Included by config/ (Qt face) and config/win32/ (Win32 face).
if(NOT TARGET tarvelle_config_core)
  add_library(tarvelle_config_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DialogControls.cpp ${CMAKE_CURRENT_LIST_DIR}/PixelPictures.cpp)
  target_include_directories(tarvelle_config_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(tarvelle_config_core PUBLIC tarvelle_storage tarvelle_engine tarvelle_text)
endif()
