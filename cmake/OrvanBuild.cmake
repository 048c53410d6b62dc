# Build rules shared by every area: compiler flags, the launcher and linker,
# and small helpers that create engine libraries, tests and benchmarks.

find_program(ORVAN_CCACHE ccache)
if(ORVAN_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${ORVAN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVAN_CCACHE})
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
function(orvan_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT A_SOURCES)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  orvan_link(${name} PRIVATE ${A_DEPENDS})
  target_link_libraries(${name} PRIVATE OrvanTestSupport GTest::gtest GTest::gmock ${A_LIBS})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${A_LABEL}" TIMEOUT 600)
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
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
  set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 600)
endfunction()
