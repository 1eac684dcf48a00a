add_executable(wayloft WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(wayloft PRIVATE wayloft_ui)
