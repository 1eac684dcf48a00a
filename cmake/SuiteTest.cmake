# suite_add_test(NAME name SOURCES ... LIBS ... [GUI])
# A Qt Test executable registered with CTest. GUI tests run on the offscreen platform,
# and every test runs with its own HOME so that nothing touches the user's folders.
function(suite_add_test)
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${T_NAME} PRIVATE
    SUITE_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    SUITE_SHARED_DATA_DIR="${PROJECT_SOURCE_DIR}/../shared/data"
    SUITE_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home-${T_NAME})
  file(MAKE_DIRECTORY ${home})
  set(env "HOME=${home}" "XDG_DATA_HOME=${home}/.local/share" "XDG_CONFIG_HOME=${home}/.config"
          "XDG_DOCUMENTS_DIR=${home}/Documents" "LC_ALL=C.UTF-8")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # The sanitizers slow every test several times over.
  set(timeout 300)
  if(SUITE_SANITIZE)
    set(timeout 1200)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
endfunction()
