# keelmark-cli: the headless companion on the same core as the GUI.
add_executable(keelmark-cli ${CMAKE_CURRENT_LIST_DIR}/cli.cpp)
# suite_templates: the built-in template serves until the Templates folder exists.
target_link_libraries(keelmark-cli PRIVATE keelmark_core suite_templates)
