add_executable(cinchwell-cli ${CMAKE_CURRENT_LIST_DIR}/cli.cpp)
# suite_templates: the built-in template serves until the Templates folder exists.
target_link_libraries(cinchwell-cli PRIVATE cinchwell_core suite_templates)
