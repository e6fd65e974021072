# Included by CTest for each test executable (see hgn_layer_tests): lists the
# executable's cases and adds one CTest entry per suite, which runs all the
# suite's cases in one process, or one entry per case for the suites named in
# HGN_TEST_ALONE and for every suite when HGN_TEST_PER_CASE is set (each case
# then has a desktop of its own).
#
# The order of a run with no timings yet: the cases that run alone first (the
# long ones), then the desktop's, then the suites by their number of cases.
set(_list "${HGN_TEST_DIR}/${HGN_TEST_NAME}_cases.cmake")
if(NOT EXISTS "${HGN_TEST_EXE}")
  add_test("${HGN_TEST_NAME}_NOT_BUILT" "${HGN_TEST_NAME}_NOT_BUILT")
  return()
endif()
# The list is made again when the executable or this file changed, or when
# the suites that run alone (or the per-case choice) are no longer those it
# was made for; its first line names them.
string(REPLACE ";" "," _alone_text "${HGN_TEST_ALONE}")
set(_made_for "# alone: ${_alone_text} per case: ${HGN_TEST_PER_CASE}")
set(_first "")
if(EXISTS "${_list}")
  file(STRINGS "${_list}" _first LIMIT_COUNT 1)
endif()
if(NOT EXISTS "${_list}" OR NOT "${_list}" IS_NEWER_THAN "${HGN_TEST_EXE}"
   OR NOT "${_list}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}" OR NOT _first STREQUAL _made_for)
  # Listing needs no desktop: the offscreen platform will do.
  execute_process(
    COMMAND "${HGN_CMAKE}" -E env ${HGN_TEST_ENV} "${HGN_TEST_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${HGN_TEST_DIR}"
    OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc
    TIMEOUT 120)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${HGN_TEST_EXE} failed (${_rc}):\n${_out}\n${_err}")
  endif()
  # Parameter comments ("  # GetParam() = ...") may hold any character.
  string(REGEX REPLACE "  #[^\n]*" "" _out "${_out}")
  string(REPLACE ";" "" _out "${_out}")
  string(REPLACE "\n" ";" _lines "${_out}")
  set(_suite "")
  set(_suites "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ ]+)\\.$")
      set(_suite "${CMAKE_MATCH_1}")
      list(APPEND _suites "${_suite}")
      set(_cases_${_suite} "")
    elseif(_suite AND _line MATCHES "^  ([^ ]+)$")
      list(APPEND _cases_${_suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(_text "${_made_for}\n")
  set(_exe "[==[${HGN_TEST_EXE}]==]")
  if(HGN_TEST_EMULATOR)
    set(_exe "[==[${HGN_TEST_EMULATOR}]==] ${_exe}")
  endif()
  set(_props "ENVIRONMENT [==[${HGN_TEST_ENV}]==] WORKING_DIRECTORY [==[${HGN_TEST_DIR}]==]")
  foreach(_suite IN LISTS _suites)
    list(FIND HGN_TEST_ALONE "${_suite}" _alone)
    if(HGN_TEST_PER_CASE OR NOT _alone EQUAL -1)
      if(NOT _alone EQUAL -1)
        set(_cost 1000)
      else()
        set(_cost 100)
      endif()
      foreach(_case IN LISTS _cases_${_suite})
        set(_name "${_suite}.${_case}")
        string(APPEND _text "add_test([==[${_name}]==] ${_exe} [==[--gtest_filter=${_name}]==])\n")
        string(APPEND _text "set_tests_properties([==[${_name}]==] PROPERTIES ${_props} COST ${_cost}"
                            " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
        if(_case MATCHES "^DISABLED_" OR _suite MATCHES "^DISABLED_")
          string(APPEND _text "set_tests_properties([==[${_name}]==] PROPERTIES DISABLED TRUE)\n")
        endif()
      endforeach()
    else()
      list(LENGTH _cases_${_suite} _cost)
      set(_name "${_suite}.*")
      string(APPEND _text "add_test([==[${_name}]==] ${_exe} [==[--gtest_filter=${_name}]==])\n")
      string(APPEND _text "set_tests_properties([==[${_name}]==] PROPERTIES ${_props} COST ${_cost})\n")
    endif()
  endforeach()
  file(WRITE "${_list}" "${_text}")
endif()
# The build runs this file (cmake -P) right after linking the executable: the
# cases are then listed beside the build's other steps, not one executable
# after another when CTest starts.
if(CMAKE_SCRIPT_MODE_FILE)
  return()
endif()
include("${_list}")
