# Helpers shared by every folder's CMakeLists.

# tarnel_test_program(<folder-name> SOURCES ... LIBS ...)
# One test program per folder, registered as one CTest test so that all its
# cases run in a single Wine start.
function(tarnel_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_tests ${T_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} tarnel_testmain GTest::gtest)
  target_precompile_headers(${name}_tests REUSE_FROM tarnel_testmain)
  add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "WINEPREFIX=${TARNEL_WINEPREFIX};WINEDEBUG=-all;DISPLAY=")
endfunction()

# tarnel_benchmark(<name> SOURCES ... LIBS ...): built like the tests, run by hand.
function(tarnel_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()
