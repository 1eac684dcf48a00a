add_executable(keelmark WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
# suite_templates: the default templates a newly made Templates folder receives.
target_link_libraries(keelmark PRIVATE keelmark_ui suite_templates)
