add_executable(keelmark WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(keelmark PRIVATE keelmark_ui)
