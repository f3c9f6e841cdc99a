# Compiler settings every target of the project shares.
add_library(tessel_options INTERFACE)
target_compile_options(tessel_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                       -Wold-style-cast -Wcast-align -Woverloaded-virtual)
if(TESSEL_WERROR)
  target_compile_options(tessel_options INTERFACE -Werror)
endif()
if(TESSEL_SANITIZE)
  target_compile_options(tessel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(tessel_options INTERFACE -fsanitize=address,undefined)
endif()
if(TESSEL_TSAN)
  target_compile_options(tessel_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(tessel_options INTERFACE -fsanitize=thread)
endif()
if(TESSEL_FUZZ)
  # Every library is instrumented for coverage; only the fuzz executables link libFuzzer's main.
  # clang 14 cannot emit the function-type check's prologue for split coroutine bodies ("cannot
  # represent a difference across sections"), so that one check of the undefined-behaviour set is off.
  target_compile_options(tessel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tessel_options INTERFACE -fsanitize=address,undefined)
endif()

# tessel_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
function(tessel_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tessel_options ${T_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# tessel_test_repeated(NAME [EXCEPT PATTERN]): runs a test executable's whole suite twice in one process,
# so that state a test leaves behind for the next (registrations, a current player, handlers) shows as a
# failure. EXCEPT leaves out the tests a gtest pattern names (those that measure the process itself).
function(tessel_test_repeated name)
  cmake_parse_arguments(R "" "EXCEPT" "" ${ARGN})
  set(filter)
  if(R_EXCEPT)
    set(filter --gtest_filter=-${R_EXCEPT})
  endif()
  add_test(NAME ${name}.RunsTwiceInOneProcess COMMAND ${name} --gtest_repeat=2 --gtest_brief=1 ${filter})
endfunction()

# tessel_bench(NAME SOURCES... LIBS ...): one Google Benchmark executable (not run by CTest).
function(tessel_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE tessel_options ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tessel_fuzzer(NAME SOURCES... LIBS ...): one libFuzzer executable, built by the target tessel_fuzzers
# into <build>/fuzzers/. Its seeds live in the folder `seeds` beside its CMakeLists.txt.
function(tessel_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE tessel_options ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  add_dependencies(tessel_fuzzers ${name})
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers/${name}.seeds ${CMAKE_CURRENT_SOURCE_DIR}/seeds)
endfunction()
