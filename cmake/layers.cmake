# Each folder of src/ is one library; its sources are picked up by glob so that
# adding a file never needs an edit here.
function(hgn_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp"
       "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
  add_library(${name} STATIC ${srcs} "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# Tests of one layer: tests/<dir>/*.cpp into one executable, each test case
# registered with CTest.
# With DESKTOP each test runs on a desktop of its own (tests/support/xdesktop).
function(hgn_layer_tests name dir)
  cmake_parse_arguments(T "DESKTOP" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_DEPS} hgn_testsupport GTest::gtest GTest::gmock)
  add_dependencies(${name} hgn_data)
  if(T_DESKTOP)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_SOURCE_DIR}/tests/support/xdesktop")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_LIST ${name}_TESTS)
  # The environment is a list, which the discovery script cannot pass on as one
  # property value (each test would get only the first variable); so it is set
  # on the discovered tests by a script that CTest includes after theirs.
  set(test_env
    "QT_QPA_PLATFORM=offscreen"
    "QT_FONT_DPI=96"
    "QT_SCALE_FACTOR=1"
    "HGN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "HGN_DATA_DIR=${HGN_BIN_DIR}"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1")
  set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake")
  file(WRITE "${env_script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${test_env}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
endfunction()
