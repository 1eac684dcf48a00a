add_executable(cinchwell WIN32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(cinchwell PRIVATE cinchwell_ui)
