add_executable(cinchwell-cli ${CMAKE_CURRENT_LIST_DIR}/cli.cpp)
target_link_libraries(cinchwell-cli PRIVATE cinchwell_core)
