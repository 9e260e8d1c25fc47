# Helpers shared by every folder's CMakeLists.

# tarnel_test_program(<folder-name> SOURCES ... LIBS ...)
# One test program per folder, registered as one CTest test so that all its
# cases run in a single Wine start.
#
# Every test program runs on a Wine desktop of its own
# (platform/testing/testmain.cpp), which keeps other programs' windows and
# focus away from it. DESKTOP marks a program whose tests need the keyboard
# focus, move the cursor or use the clipboard: such a program runs under a
# Wine server of its own (TARNEL_OWN_PREFIX), since the clipboard belongs to
# the window station and, under Wine 8, the cursor moves of one desktop
# reach the others of its server. So every program runs side by side.
#
# TARNEL_OWN_PREFIX: put before a test's command to run it so.
set(TARNEL_OWN_PREFIX bash ${PROJECT_SOURCE_DIR}/tools/own-prefix.sh)

function(tarnel_test_program name)
  cmake_parse_arguments(T "DESKTOP" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_tests ${T_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${T_LIBS} tarnel_testmain GTest::gtest)
  target_precompile_headers(${name}_tests REUSE_FROM tarnel_testmain)
  if(T_DESKTOP)
    add_test(NAME ${name} COMMAND ${TARNEL_OWN_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR}
             $<TARGET_FILE:${name}_tests> --gtest_brief=1)
  else()
    add_test(NAME ${name} COMMAND ${name}_tests --gtest_brief=1)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "WINEPREFIX=${TARNEL_WINEPREFIX};WINEDEBUG=-all;DISPLAY=")
endfunction()

# tarnel_folder_tests(<name> DIR <tests folder> LIBS ...)
# The test program of one folder: its .cpp and .rc files, with the folder's
# .form files as dependencies of the resources that compile them in.
function(tarnel_folder_tests name)
  cmake_parse_arguments(T "DESKTOP" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.rc)
  file(GLOB forms CONFIGURE_DEPENDS ${T_DIR}/*.form)
  file(GLOB resources CONFIGURE_DEPENDS ${T_DIR}/*.rc)
  if(resources)
    set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${forms}")
  endif()
  set(desktop "")
  if(T_DESKTOP)
    set(desktop DESKTOP)
  endif()
  tarnel_test_program(${name} ${desktop} SOURCES ${sources} LIBS ${T_LIBS})
endfunction()

# tarnel_benchmark(<name> SOURCES ... LIBS ...): built like the tests, run by hand.
function(tarnel_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
endfunction()

# tarnel_fuzz_program(<name> SOURCES ... LIBS ... [SEEDS <folder>] [ITERATIONS n]
#                     [INPUT_TIME_LIMIT seconds])
# A fuzz program (see platform/testing/fuzzing.h), registered as the CTest
# test fuzz_<name> with a short fixed budget; long runs are started by hand
# with --iterations or --time-limit. INPUT_TIME_LIMIT raises the time after
# which one input counts as a hang (10 s) for targets whose largest inputs
# take seconds on a loaded machine.
function(tarnel_fuzz_program name)
  cmake_parse_arguments(F "" "SEEDS;ITERATIONS;INPUT_TIME_LIMIT" "SOURCES;LIBS" ${ARGN})
  if(NOT F_ITERATIONS)
    set(F_ITERATIONS 2000)
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS} tarnel_fuzzing)
  set(args --iterations ${F_ITERATIONS})
  if(F_INPUT_TIME_LIMIT)
    list(APPEND args --input-time-limit ${F_INPUT_TIME_LIMIT})
  endif()
  if(F_SEEDS)
    # Wine sees the Unix root as drive Z:.
    list(APPEND args --seeds "Z:${F_SEEDS}")
  endif()
  add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${args})
  set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 600 LABELS fuzz
    ENVIRONMENT "WINEPREFIX=${TARNEL_WINEPREFIX};WINEDEBUG=-all;DISPLAY=")
endfunction()

# tarnel_model_fuzz_program(<name> SOURCES ... LIBS ... [RUNS n] [STEPS m])
# A model fuzz program (see platform/testing/modelfuzzing.h), registered as
# the CTest test modelfuzz_<name> with a short fixed budget of runs; long runs
# are started by hand with --runs, --time-limit and a --seed of one's own.
function(tarnel_model_fuzz_program name)
  cmake_parse_arguments(F "" "RUNS;STEPS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20)
  endif()
  add_executable(modelfuzz_${name} ${F_SOURCES})
  target_link_libraries(modelfuzz_${name} PRIVATE ${F_LIBS} tarnel_modelfuzzing)
  set(args --runs ${F_RUNS})
  if(F_STEPS)
    list(APPEND args --steps ${F_STEPS})
  endif()
  # The programs drive windows with the mouse, the keyboard and the
  # clipboard: under a Wine server of their own, no test beside them moves
  # their cursor or takes their focus.
  add_test(NAME modelfuzz_${name} COMMAND ${TARNEL_OWN_PREFIX} ${CMAKE_CROSSCOMPILING_EMULATOR}
           $<TARGET_FILE:modelfuzz_${name}> ${args})
  set_tests_properties(modelfuzz_${name} PROPERTIES TIMEOUT 600 LABELS fuzz
    ENVIRONMENT "WINEPREFIX=${TARNEL_WINEPREFIX};WINEDEBUG=-all;DISPLAY=")
endfunction()
