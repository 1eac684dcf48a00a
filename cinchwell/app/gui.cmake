add_executable(cinchwell WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
# suite_templates: the default templates a newly made Templates folder receives.
target_link_libraries(cinchwell PRIVATE cinchwell_ui suite_templates)
