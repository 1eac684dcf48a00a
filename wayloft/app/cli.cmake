add_executable(wayloft-cli ${CMAKE_CURRENT_LIST_DIR}/cli.cpp)
target_link_libraries(wayloft-cli PRIVATE wayloft_core)
