# Build rules shared by every area: compiler flags, the launcher and linker,
# and small helpers that create engine libraries, tests and benchmarks.

# ccache keys every object on paths relative to the checkout and ignores the build folder (-g
# records it), so a fresh clone anywhere, CI's included, hits what the developer's builds cached.
find_program(ORVAN_CCACHE ccache)
if(ORVAN_CCACHE)
  set(_orvan_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${ORVAN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_orvan_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvan_launcher})
endif()

find_program(ORVAN_MOLD mold)
if(ORVAN_MOLD)
  # Page-aligned segments: mold 1.10 can otherwise start the read-only-after-relocation range
  # on an unmapped page when a small TLS block sits just before it, and the loader then refuses
  # the executable ("cannot apply additional memory protection after relocation").
  add_link_options(-fuse-ld=mold -Wl,-z,separate-loadable-segments)
endif()

# -ffp-contract=off keeps float results identical on every x86-64 machine (tests pin bits);
# -mcx16 gives the lock-free containers their 16-byte compare-and-swap.
add_compile_options(-Wall -Wextra -ffp-contract=off -mcx16 -fno-math-errno)

if(ORVAN_SANITIZE)
  set(_orvan_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_orvan_san})
  add_link_options(${_orvan_san})
endif()
if(ORVAN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ORVAN_FUZZ)
  # Engine code gets the fuzzer's coverage hooks; only the fuzz targets link libFuzzer's main.
  set(_orvan_fuzz_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${_orvan_fuzz_san} -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/FuzzSanitizerIgnore.txt)
  add_link_options(${_orvan_fuzz_san})
endif()
if(ORVAN_ALLOCATOR_PASSTHROUGH)
  add_compile_definitions(ORVAN_ALLOCATOR_PASSTHROUGH=1)
endif()

# Adds DIR when it holds a CMakeLists.txt, else searches its sub-folders the same way,
# so each area owns its own list file and nothing else needs editing.
function(orvan_add_folder dir)
  set(_abs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(NOT IS_DIRECTORY ${_abs})
    return()
  endif()
  if(EXISTS ${_abs}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${_abs} ${_abs}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY ${_abs}/${_child})
      orvan_add_folder(${dir}/${_child})
    endif()
  endforeach()
endfunction()

# Engine code links whole archives: object files that only register things at
# start-up (runtime initialisers, classes, internal calls) must not be dropped.
# Always link engine libraries through these wrappers so each appears with one feature.
function(orvan_link target scope)
  foreach(_lib IN LISTS ARGN)
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
  endforeach()
endfunction()

# The C and C++ sources of the current folder and its sub-folders.
function(orvan_glob_sources out)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(${out} ${_sources} PARENT_SCOPE)
endfunction()

# Adds the current folder's sources to an existing library (a folder that is part of a larger area).
function(orvan_folder_sources target)
  orvan_glob_sources(_sources)
  target_sources(${target} PRIVATE ${_sources})
endfunction()

# orvan_library(NAME [FILLED_LATER] [SOURCES ...] [DEPENDS engine libs...] [LIBS external libs...])
# A library without sources is not created, unless FILLED_LATER says its folders add them.
function(orvan_library name)
  cmake_parse_arguments(A "FILLED_LATER" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT A_SOURCES AND NOT A_FILLED_LATER)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  orvan_link(${name} PUBLIC ${A_DEPENDS})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# orvan_test(NAME LABEL area SOURCES ... [DEPENDS engine libs...] [LIBS external libs...])
# With ORVAN_TEST_EACH_CASE every GoogleTest case is a CTest test of its own (one process each,
# easy to pick with -R); without it each executable is one CTest test, which spares the sanitizer
# builds a process start-up per case.
# The thread-sanitizer build makes only the tests whose label is in ORVAN_TSAN_LABELS (the threaded
# areas); the target OrvanThreadedTests builds them all.
function(orvan_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  if(ORVAN_TSAN)
    if(NOT A_LABEL IN_LIST ORVAN_TSAN_LABELS)
      return()
    endif()
    set_property(GLOBAL APPEND PROPERTY ORVAN_THREADED_TESTS ${name})
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  orvan_link(${name} PRIVATE ${A_DEPENDS})
  target_link_libraries(${name} PRIVATE OrvanTestSupport GTest::gtest GTest::gmock ${A_LIBS})
  if(ORVAN_UNITY_TESTS)
    # Test files share most of their headers (the test framework, the area under test), so
    # compiling them in batches parses those once per batch instead of once per file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVAN_UNITY_BATCH})
  endif()
  if(ORVAN_TEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${A_LABEL}" TIMEOUT 600)
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT 900)
  endif()
endfunction()

# Test files that open a namespace for the whole file (or otherwise clash with a neighbour)
# compile on their own when the test programs are built in batches.
function(orvan_compile_alone)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# orvan_bench(NAME SOURCES ... [DEPENDS engine libs...] [LIBS external libs...])
# Each benchmark also runs once as a quick CTest smoke test (label "bench").
function(orvan_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  orvan_link(${name} PRIVATE ${A_DEPENDS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${A_LIBS})
  if(ORVAN_UNITY_TESTS)
    # Benchmarks are built with the tests, so they batch with them.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVAN_UNITY_BATCH})
  endif()
  if(ORVAN_SANITIZE)
    # GCC 12 miscompiles the benchmark library's DoNotOptimize when ASan and UBSan instrument the
    # same file (a pointer about to be freed turns into the loop count). The benchmark files
    # themselves keep ASan; the engine code they call keeps both.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined,float-cast-overflow)
  endif()
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 600)
endfunction()

# orvan_fuzz(NAME SOURCES ... [DEPENDS engine libs...] [LIBS external libs...])
# A libFuzzer program, made only by the fuzz build into ORVAN_FUZZ_OUTPUT_DIR; the target
# OrvanFuzzTargets builds them all and lists them in targets.txt there for Tools/fuzz.sh.
set(ORVAN_FUZZ_OUTPUT_DIR ${CMAKE_BINARY_DIR}/fuzz)
function(orvan_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT ORVAN_FUZZ OR NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  orvan_link(${name} PRIVATE ${A_DEPENDS})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVAN_FUZZ_OUTPUT_DIR})
  set_property(GLOBAL APPEND PROPERTY ORVAN_FUZZ_TARGETS ${name})
endfunction()

# The umbrella targets of the thread-sanitizer and fuzz builds; call once, after every folder.
function(orvan_add_umbrella_targets)
  if(ORVAN_TSAN)
    get_property(_tests GLOBAL PROPERTY ORVAN_THREADED_TESTS)
    add_custom_target(OrvanThreadedTests)
    if(_tests)
      add_dependencies(OrvanThreadedTests ${_tests})
    endif()
  endif()
  if(ORVAN_FUZZ)
    get_property(_fuzz GLOBAL PROPERTY ORVAN_FUZZ_TARGETS)
    get_property(_helpers GLOBAL PROPERTY ORVAN_FUZZ_HELPERS)
    add_custom_target(OrvanFuzzTargets)
    if(_fuzz OR _helpers)
      add_dependencies(OrvanFuzzTargets ${_fuzz} ${_helpers})
    endif()
    list(JOIN _fuzz "\n" _lines)
    file(WRITE ${ORVAN_FUZZ_OUTPUT_DIR}/targets.txt "${_lines}\n")
  endif()
endfunction()
