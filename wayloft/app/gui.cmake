add_executable(wayloft WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
# suite_templates: the default templates a newly made Templates folder receives.
target_link_libraries(wayloft PRIVATE wayloft_ui suite_templates)
