# Sources are compiled eight to a unit: the headers (Qt's above all) and the
# inline code they bring are then compiled once for eight files instead of for
# each. Helpers local to a file therefore need names of their own within their
# library (or test executable).
function(hgn_unity name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
endfunction()

# The standard and Qt headers nearly every unit reads are parsed once, into a
# precompiled header: with clang a good part of a unit's compile time was the
# parsing of them again for every unit (a sixth of the tests' units). gcc's
# precompiled headers cost more to make than they save here, so its builds
# parse as before. Widgets and the test frameworks only where the target links
# them.
# The libraries are compiled with the same options and definitions, and so are
# the test executables: each such family shares one precompiled header, made by
# the first library of the family to ask for it, or for the tests by a target
# of its own (clang refuses a header made under other definitions, so a target
# that differs has one of its own: OWN).
set(HGN_PCH_BASE <algorithm> <cstdint> <functional> <map> <memory> <optional> <string> <vector>
                 <QByteArray> <QList> <QString> <QFont> <QImage> <QPainter>)
set(HGN_PCH_WIDGETS <QApplication> <QDialog> <QKeyEvent> <QLabel> <QPushButton> <QWidget>)
set(HGN_PCH_TESTS <gtest/gtest.h> <gmock/gmock.h> <QTest>)
function(hgn_pch name)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(headers ${HGN_PCH_BASE})
  set(family BASE)
  if(ARGN MATCHES "WIDGETS|TESTS")
    list(APPEND headers ${HGN_PCH_WIDGETS})
    set(family WIDGETS)
  endif()
  if(ARGN MATCHES "TESTS")
    list(APPEND headers ${HGN_PCH_TESTS})
    set(family TESTS)
  endif()
  get_property(maker GLOBAL PROPERTY HGN_PCH_MAKER_${family})
  if(NOT maker AND family STREQUAL "TESTS" AND NOT ARGN MATCHES "OWN")
    # The tests' header is made by a target of its own: a test executable that
    # made it would hold the other tests' units back until it is linked.
    set(maker hgn_tests_pch)
    add_library(${maker} OBJECT "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
    target_link_libraries(${maker} PRIVATE hgn_platform hgn_testsupport GTest::gtest GTest::gmock)
    target_precompile_headers(${maker} PRIVATE ${headers})
    set_property(GLOBAL PROPERTY HGN_PCH_MAKER_${family} ${maker})
  endif()
  if(maker AND NOT ARGN MATCHES "OWN")
    target_precompile_headers(${name} REUSE_FROM ${maker})
  else()
    target_precompile_headers(${name} PRIVATE ${headers})
    if(NOT ARGN MATCHES "OWN")
      set_property(GLOBAL PROPERTY HGN_PCH_MAKER_${family} ${name})
    endif()
  endif()
endfunction()

# The libraries' units leave out the files that bring names into a namespace
# with a using-declaration or -directive: in a unit it would reach the files
# after them too, and could hide or stand beside the names those files mean.
function(hgn_unity_library name)
  hgn_unity(${name})
  get_target_property(srcs ${name} SOURCES)
  foreach(src IN LISTS srcs)
    if(src MATCHES "\\.cpp$")
      file(STRINGS "${src}" uses REGEX "^using (namespace )?[A-Za-z_:]+;")
      if(uses)
        set_source_files_properties("${src}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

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
  hgn_unity_library(${name})
  if(L_DEPS MATCHES "Widgets|hgn_properties|hgn_dialogs|hgn_ui_")
    hgn_pch(${name} WIDGETS)
  else()
    hgn_pch(${name})
  endif()
endfunction()

# Tests of one layer: tests/<dir>/*.cpp into one executable. CTest runs each
# suite of it as one entry (one process for all its cases, each case with its
# own fixture as gtest gives it); the cases of the suites named in ALONE are
# entries of their own, so that the long ones run side by side and first.
# With DESKTOP each case runs on a desktop of its own (tests/support/xdesktop).
function(hgn_layer_tests name dir)
  cmake_parse_arguments(T "DESKTOP" "" "DEPS;ALONE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_DEPS} hgn_testsupport GTest::gtest GTest::gmock)
  hgn_unity(${name})
  hgn_pch(${name} TESTS)
  add_dependencies(${name} hgn_data)
  set(emulator "")
  if(T_DESKTOP)
    set(emulator "${CMAKE_SOURCE_DIR}/tests/support/xdesktop")
  endif()
  set(test_env
    "QT_QPA_PLATFORM=offscreen"
    "QT_FONT_DPI=96"
    "QT_SCALE_FACTOR=1"
    "HGN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "HGN_DATA_DIR=${HGN_BIN_DIR}"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp"
    "UBSAN_OPTIONS=print_stacktrace=1"
    # The instrumented allocator keeps the pages it has freed instead of
    # handing them back every few seconds: each page handed back is faulted
    # in again at its next use, and those faults were a tenth of the time of
    # the tests that allocate most. What it checks is unchanged.
    "ASAN_OPTIONS=allocator_release_to_os_interval_ms=-1")
  # The cases are listed when CTest starts (and again whenever the executable
  # is newer than the list), by cmake/test_groups.cmake.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(HGN_TEST_NAME [==[${name}]==])
set(HGN_TEST_EXE [==[$<TARGET_FILE:${name}>]==])
set(HGN_TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(HGN_TEST_EMULATOR [==[${emulator}]==])
set(HGN_TEST_PER_CASE [==[${T_DESKTOP}]==])
set(HGN_TEST_ALONE [==[${T_ALONE}]==])
set(HGN_TEST_ENV [==[${test_env}]==])
set(HGN_CMAKE [==[${CMAKE_COMMAND}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/test_groups.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
  add_custom_command(TARGET ${name} POST_BUILD COMMAND "${CMAKE_COMMAND}" -P "${include_file}" VERBATIM)
endfunction()
