# tavrino_add_test(NAME <name> SOURCES <files...> LIBS <libs...> [GUI] [E2E] [TIMEOUT <s>]
#                  [ALONE <Suite.Case>...])
#   GUI: runs under Qt's offscreen platform with a private config folder.
#   E2E: labelled "e2e"; such tests start their own peers (sound server, radio server).
#   ALONE: cases that take long (most of all under a sanitizer) run as tests of their own, named
#     <name>/<Case>, so ctest runs them beside the rest of the program's cases instead of after them.
# Every test gets a private XDG_DATA_HOME and XDG_RUNTIME_DIR below the build tree, so runs never touch
# the user's own settings, and uses the null sound output unless the test chooses another.
function(tavrino_add_test)
  cmake_parse_arguments(T "GUI;E2E" "NAME;TIMEOUT" "SOURCES;LIBS;ALONE" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(tests ${T_NAME})
  if(T_ALONE)
    list(JOIN T_ALONE ":" alone)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_filter=-${alone} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    foreach(case ${T_ALONE})
      string(REGEX REPLACE "^.*\\." "" short ${case})
      add_test(NAME ${T_NAME}/${short} COMMAND ${T_NAME} --gtest_filter=${case} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
      list(APPEND tests ${T_NAME}/${short})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  set(home ${CMAKE_BINARY_DIR}/testhome/${T_NAME})
  set(env
    "XDG_DATA_HOME=${home}/data"
    "XDG_CONFIG_HOME=${home}/config"
    "XDG_RUNTIME_DIR=${home}/run"
    "TAVRINO_TEST_HOME=${home}"
    "TAVRINO_BIN_DIR=${TAVRINO_OUTPUT_DIR}"
    "TAVRINO_MODULE_DIR=${TAVRINO_OUTPUT_DIR}"
    "TAVRINO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    "TAVRINO_AUDIO_OUTPUT=null"
    "ASAN_OPTIONS=detect_leaks=0"
    "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan-suppressions.txt second_deadlock_stack=1")
  set(labels unit)
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
    set(labels gui)
  endif()
  if(T_E2E)
    set(labels e2e)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${env}" LABELS "${labels}" TIMEOUT ${T_TIMEOUT})
endfunction()
