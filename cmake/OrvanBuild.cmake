# Build rules shared by every area: compiler flags, the launcher and linker,
# and small helpers that create engine libraries, tests and benchmarks.

# ccache keys every object on paths relative to the checkout and ignores the build folder (-g
# records it), so a fresh clone anywhere, CI's included, hits what the developer's builds cached.
# With precompiled headers ccache hashes the header image a file uses and needs the sloppiness its
# manual names for them (the image is built moments before its users, so its times are new).
find_program(ORVAN_CCACHE ccache)
if(ORVAN_CCACHE)
  set(_orvan_ccache_env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1)
  if(ORVAN_PRECOMPILED_HEADERS)
    list(APPEND _orvan_ccache_env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
  endif()
  set(_orvan_launcher ${CMAKE_COMMAND} -E env ${_orvan_ccache_env} ${ORVAN_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_orvan_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_orvan_launcher})
endif()
# __FILE__ names files from the checkout's root. A batch includes its files by absolute path, so
# without this every log call in it put the checkout's folder into the object and no other clone
# could reuse it from the cache.
add_compile_options(-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)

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
# A class declared ahead as `struct` (or the other way round) is the same type to the language
# and to both compilers' ABIs on Linux; only clang warns about the keyword.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-Wno-mismatched-tags)
endif()

# Compressed debug sections keep the sanitizer builds' line tables (the reports' file:line) at a
# fraction of the disk.
if(ORVAN_SANITIZE OR ORVAN_TSAN)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()
if(ORVAN_SANITIZE)
  set(_orvan_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_orvan_san})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ClangSanitizerIgnore.txt)
  endif()
  add_link_options(${_orvan_san})
endif()
if(ORVAN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang++ links the thread-sanitizer runtime whole with its C++ part, whose operator new and
    # delete clash with the engine's own (Runtime/Memory/GlobalNewDelete.cpp, in every program; its
    # shared runtime does not start before libstdc++). Programs link the runtime's core alone, as
    # the driver would, so the engine's operators take every allocation as they do over GCC's
    # shared runtime; the memory still reaches the runtime through its malloc.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-runtime-dir
      OUTPUT_VARIABLE _orvan_sanitizer_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(_orvan_tsan_runtime ${_orvan_sanitizer_runtime_dir}/libclang_rt.tsan-x86_64.a)
    if(NOT EXISTS ${_orvan_tsan_runtime})
      message(FATAL_ERROR "No thread-sanitizer runtime at ${_orvan_tsan_runtime} (package libclang-rt-14-dev)")
    endif()
    set(_orvan_program "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
    add_link_options("$<${_orvan_program}:LINKER:--whole-archive,${_orvan_tsan_runtime},--no-whole-archive>"
      "$<${_orvan_program}:LINKER:--dynamic-list=${_orvan_tsan_runtime}.syms>"
      "$<${_orvan_program}:LINKER:--no-as-needed,-lpthread,-lrt,-lm,-ldl>")
  else()
    add_link_options(-fsanitize=thread)
  endif()
endif()
if(ORVAN_FUZZ)
  # Engine code gets the fuzzer's coverage hooks; only the fuzz targets link libFuzzer's main.
  set(_orvan_fuzz_san -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${_orvan_fuzz_san} -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/cmake/ClangSanitizerIgnore.txt)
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
# With ORVAN_SHARED_ENGINE every engine library is also made once, whole, into a shared library of
# its own (build/engine/libNAME.so), and a program loads the shared forms of exactly the libraries
# it would have linked whole: the same code and registrations as a static link, one copy on disk.
# The links of programs and test helpers are recorded here and made by orvan_finish_links, when
# every library is known.
function(orvan_link target scope)
  get_target_property(_member ${target} ORVAN_IN_SHARED_ENGINE)
  if(ORVAN_SHARED_ENGINE AND NOT _member)
    set_property(TARGET ${target} APPEND PROPERTY ORVAN_ENGINE_USES ${ARGN})
    if(NOT scope STREQUAL "PRIVATE")
      set_property(TARGET ${target} APPEND PROPERTY ORVAN_ENGINE_USES_PUBLIC ${ARGN})
    endif()
    # One entry per call: the scope, then the libraries.
    string(REPLACE ";" "|" _entry "${scope};${ARGN}")
    set_property(TARGET ${target} APPEND PROPERTY ORVAN_ENGINE_LINKS "${_entry}")
    set_property(GLOBAL APPEND PROPERTY ORVAN_ENGINE_USERS ${target})
    return()
  endif()
  foreach(_lib IN LISTS ARGN)
    target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
  endforeach()
endfunction()

# A program that links the engine statically even with ORVAN_SHARED_ENGINE: one a user copies
# (the player) and what is measured against it.
function(orvan_static_engine target)
  set_property(TARGET ${target} PROPERTY ORVAN_STATIC_ENGINE ON)
endfunction()

# Appends TARGET's PROPERTY, when it has one, to the list named LIST.
macro(orvan_append_property list target property)
  get_target_property(_orvan_value ${target} ${property})
  if(_orvan_value)
    list(APPEND ${list} ${_orvan_value})
  endif()
endmacro()

# Takes the first link item off the list named QUEUE and sets OUT to the library it names, or to
# nothing for a link-only item (which brings no usage requirements).
macro(orvan_pop_linked_name queue out)
  list(POP_FRONT ${queue} ${out})
  if(${out} MATCHES "^\\$<LINK_ONLY:")
    set(${out} "")
  else()
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" ${out} "${${out}}")
  endif()
endmacro()

# Sets OUT to the engine libraries LIB brings (LIB included), and EXTERNAL to the other libraries
# they link publicly (system libraries and imported targets).
function(orvan_engine_closure lib out external)
  set(_queue ${lib})
  set(_seen)
  set(_other)
  while(_queue)
    orvan_pop_linked_name(_queue _item)
    if(NOT _item)
      continue()
    endif()
    if(_item IN_LIST _seen OR _item IN_LIST _other)
      continue()
    endif()
    set(_member OFF)
    if(TARGET ${_item})
      get_target_property(_member ${_item} ORVAN_IN_SHARED_ENGINE)
    endif()
    if(NOT _member)
      list(APPEND _other ${_item})
      continue()
    endif()
    list(APPEND _seen ${_item})
    orvan_append_property(_queue ${_item} INTERFACE_LINK_LIBRARIES)
  endwhile()
  set(${out} ${_seen} PARENT_SCOPE)
  set(${external} ${_other} PARENT_SCOPE)
endfunction()

# The targets of DIR and every folder below it.
function(orvan_targets_below dir out)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_folder IN LISTS _folders)
    orvan_targets_below(${_folder} _more)
    list(APPEND _targets ${_more})
  endforeach()
  set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# A program or helper that links an engine library with target_link_libraries would get a static
# copy of it beside the shared one: stop the configure and name the place.
function(orvan_check_engine_links)
  orvan_targets_below(${PROJECT_SOURCE_DIR} _targets)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    get_target_property(_member ${_target} ORVAN_IN_SHARED_ENGINE)
    if(_member OR NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$")
      continue()
    endif()
    get_target_property(_items ${_target} LINK_LIBRARIES)
    foreach(_item IN LISTS _items)
      if(TARGET ${_item})
        get_target_property(_linked_member ${_item} ORVAN_IN_SHARED_ENGINE)
        if(_linked_member)
          message(FATAL_ERROR "${_target} links the engine library ${_item} with target_link_libraries (or LIBS); "
            "link engine libraries with orvan_link (or DEPENDS), which loads their shared forms")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# The shared form of every engine library: its whole archive and its own system libraries, nothing
# of the other engine libraries. Their symbols stay undefined here and are found when a program
# loads them too (every program loads the shared form of each library the one it names depends on),
# so the libraries' cycles need no order among the shared forms.
function(orvan_make_shared_engine)
  get_property(_libraries GLOBAL PROPERTY ORVAN_ENGINE_LIBRARIES)
  set(_source ${CMAKE_BINARY_DIR}/SharedEngine/SharedEngineLibrary.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// The shared form of an engine library: its archive, linked whole.\n")
  foreach(_lib IN LISTS _libraries)
    get_target_property(_member ${_lib} ORVAN_IN_SHARED_ENGINE)
    if(NOT _member)
      continue()
    endif()
    add_library(${_lib}Shared SHARED ${_source})
    set_target_properties(${_lib}Shared PROPERTIES OUTPUT_NAME ${_lib}
      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/engine)
    add_dependencies(${_lib}Shared ${_lib})
    target_link_libraries(${_lib}Shared PRIVATE -Wl,--whole-archive $<TARGET_FILE:${_lib}> -Wl,--no-whole-archive)
    set(_items)
    orvan_append_property(_items ${_lib} INTERFACE_LINK_LIBRARIES)
    foreach(_item IN LISTS _items)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" _item "${_item}")
      string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.+)>$" "\\1" _item "${_item}")
      set(_linked_member OFF)
      set(_in_programs OFF)
      if(TARGET ${_item})
        get_target_property(_linked_member ${_item} ORVAN_IN_SHARED_ENGINE)
        get_target_property(_in_programs ${_item} ORVAN_IN_EVERY_PROGRAM)
      endif()
      if(NOT _linked_member AND NOT _in_programs)
        target_link_libraries(${_lib}Shared PRIVATE ${_item})
      endif()
    endforeach()
  endforeach()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME SharedEngineHasNoSecondCopies
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/Tools/check-shared-engine.py ${CMAKE_BINARY_DIR})
  set_tests_properties(SharedEngineHasNoSecondCopies PROPERTIES LABELS build TIMEOUT 300)
endfunction()

# Makes the shared engine and the recorded links. A program loads the shared form of every engine
# library its named ones bring, compiles with their usage requirements, and links their system
# libraries itself (its own code may call them); a program marked static links the whole archives
# as without the shared engine. A test helper library decides per program: each of its engine
# libraries is a whole archive in a static program and the shared forms in any other.
function(orvan_finish_links)
  if(NOT ORVAN_SHARED_ENGINE)
    return()
  endif()
  orvan_make_shared_engine()
  orvan_check_engine_links()
  get_property(_users GLOBAL PROPERTY ORVAN_ENGINE_USERS)
  list(REMOVE_DUPLICATES _users)
  set(_is_static "$<BOOL:$<TARGET_PROPERTY:ORVAN_STATIC_ENGINE>>")
  foreach(_target IN LISTS _users)
    get_target_property(_links ${_target} ORVAN_ENGINE_LINKS)
    foreach(_entry IN LISTS _links)
      string(REPLACE "|" ";" _entry "${_entry}")
      list(POP_FRONT _entry _scope)
      set(_closure)
      set(_external)
      foreach(_lib IN LISTS _entry)
        set(_member OFF)
        if(TARGET ${_lib})
          get_target_property(_member ${_lib} ORVAN_IN_SHARED_ENGINE)
        endif()
        if(NOT _member)
          target_link_libraries(${_target} ${_scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
          continue()
        endif()
        target_link_libraries(${_target} ${_scope} "$<${_is_static}:$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>>")
        orvan_engine_closure(${_lib} _more _more_external)
        list(APPEND _closure ${_more})
        list(APPEND _external ${_more_external})
      endforeach()
      list(REMOVE_DUPLICATES _closure)
      # A program must load every shared form it names, also those only other engine libraries
      # call into (the linker would otherwise leave them out).
      if(_closure)
        target_link_options(${_target} ${_scope} "$<$<NOT:${_is_static}>:-Wl,--no-as-needed>")
      endif()
      foreach(_used IN LISTS _closure)
        target_link_libraries(${_target} ${_scope} "$<$<NOT:${_is_static}>:${_used}Shared>")
        target_include_directories(${_target} ${_scope} $<TARGET_PROPERTY:${_used},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${_target} ${_scope} $<TARGET_PROPERTY:${_used},INTERFACE_COMPILE_DEFINITIONS>)
        target_compile_options(${_target} ${_scope} $<TARGET_PROPERTY:${_used},INTERFACE_COMPILE_OPTIONS>)
        target_link_options(${_target} ${_scope} $<TARGET_PROPERTY:${_used},INTERFACE_LINK_OPTIONS>)
      endforeach()
      if(_external)
        list(REMOVE_DUPLICATES _external)
        foreach(_item IN LISTS _external)
          set(_in_programs OFF)
          if(TARGET ${_item})
            get_target_property(_in_programs ${_item} ORVAN_IN_EVERY_PROGRAM)
          endif()
          if(_in_programs)
            set(_item "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_item}>")
          endif()
          target_link_libraries(${_target} ${_scope} ${_item})
        endforeach()
      endif()
    endforeach()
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

# orvan_library(NAME [FILLED_LATER] [TEST_SUPPORT] [SOURCES ...] [DEPENDS engine libs...] [LIBS external libs...])
# A library without sources is not created, unless FILLED_LATER says its folders add them.
# TEST_SUPPORT: built like the engine's libraries but holding test helpers, so it stays out of the
# shared engine (which would otherwise carry a second copy of the helpers and GoogleTest).
function(orvan_library name)
  cmake_parse_arguments(A "FILLED_LATER;TEST_SUPPORT" "" "SOURCES;DEPENDS;LIBS" ${ARGN})
  if(NOT A_SOURCES AND NOT A_FILLED_LATER)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ORVAN_ENGINE_LIBRARIES ${name})
  if(ORVAN_SHARED_ENGINE)
    # The shared engine needs position-independent code. Without semantic interposition a call
    # inside a file may still be inlined: no program replaces an engine function it loads.
    # Test-support libraries compile the same way, so every engine library shares one header image.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    if(NOT A_TEST_SUPPORT)
      set_target_properties(${name} PROPERTIES ORVAN_IN_SHARED_ENGINE ON)
    endif()
  endif()
  if(ORVAN_BATCH_ENGINE)
    orvan_batch(${name} CHECKED)
  endif()
  orvan_cold_optimization(${name})
  orvan_link(${name} PUBLIC ${A_DEPENDS})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    if(ORVAN_SHARED_ENGINE)
      # The programs that load the shared engine link these themselves (see orvan_finish_links),
      # from the top folder, where a folder's own imported targets are otherwise unknown.
      get_directory_property(_here IMPORTED_TARGETS)
      foreach(_lib IN LISTS A_LIBS)
        if(_lib IN_LIST _here)
          set_target_properties(${_lib} PROPERTIES IMPORTED_GLOBAL TRUE)
        endif()
      endforeach()
    endif()
  endif()
endfunction()

# The libraries of the folders the tests spend little time in (ORVAN_COLD_FOLDERS: the game, the
# managed classes, the host layers...) compile at ORVAN_COLD_OPTIMIZATION. In the sanitizer
# builds -O0 compiles them about three times faster than -O1 and the tests' CPU grows by less than
# the build saves; the sanitizers instrument every access at any level.
function(orvan_cold_optimization target)
  if(NOT ORVAN_COLD_OPTIMIZATION OR NOT ORVAN_COLD_FOLDERS)
    return()
  endif()
  file(RELATIVE_PATH _here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(_folder IN LISTS ORVAN_COLD_FOLDERS)
    if(_here STREQUAL _folder OR _here MATCHES "^${_folder}/")
      target_compile_options(${target} PRIVATE ${ORVAN_COLD_OPTIMIZATION})
      # Clang takes no header image made at another level: these use images of their own.
      set_target_properties(${target} PROPERTIES ORVAN_COLD ON)
      return()
    endif()
  endforeach()
endfunction()

# Test and benchmark files are most of a sanitizer build's compile time, nearly all of it in code
# generation; with ORVAN_TEST_OPTIMIZATION=-O0 clang compiles them 3-4 times faster than at -Og. The
# sanitizers instrument every access at any optimisation level, and the engine code they exercise
# keeps its own level (the build type's, or the cold folders' above), so what the tests check stays the same.
function(orvan_test_optimization target)
  if(ORVAN_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${ORVAN_TEST_OPTIMIZATION})
  endif()
endfunction()

# Rows run side by side, and a player run given no home of its own keeps its settings under
# XDG_DATA_HOME: each row gets a data folder of its own, so no row reads what another one wrote.
function(orvan_test_data_home test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "XDG_DATA_HOME=set:${CMAKE_BINARY_DIR}/test-data/${test}")
endfunction()

# orvan_test(NAME LABEL area SOURCES ... [DEPENDS engine libs...] [LIBS external libs...] [SUITES suite...])
# With ORVAN_TEST_EACH_CASE every GoogleTest case is a CTest test of its own (one process each,
# easy to pick with -R); without it each executable is one CTest test, which spares the sanitizer
# builds a process start-up per case. A long program names SUITES to run as CTest tests of their
# own (NAME.suite, in parallel), NAME then running every other suite.
# The thread-sanitizer build makes only the tests whose label is in ORVAN_TSAN_LABELS (the threaded
# areas); the target OrvanThreadedTests builds them all. Of those, the suites named in TSAN_SKIP it
# does not run: long rows of runs whose threads the program's other suites start as well.
function(orvan_test name)
  cmake_parse_arguments(A "" "LABEL" "SOURCES;DEPENDS;LIBS;SUITES;TSAN_SKIP" ${ARGN})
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
  if(ORVAN_BATCH_TESTS)
    orvan_batch(${name} ${_orvan_test_batch_check} SIZE ${ORVAN_TEST_BATCH_SIZE})
  endif()
  orvan_test_optimization(${name})
  set_property(GLOBAL APPEND PROPERTY ORVAN_TEST_PROGRAMS ${name})
  if(ORVAN_TEST_EACH_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${A_LABEL}" TIMEOUT 600)
  else()
    set(_rest "")
    foreach(_suite IN LISTS A_SUITES)
      string(APPEND _rest ":${_suite}.*")
      if(ORVAN_TSAN AND _suite IN_LIST A_TSAN_SKIP)
        continue()
      endif()
      add_test(NAME ${name}.${_suite} COMMAND ${name} --gtest_filter=${_suite}.*)
      # A suite is one long row of runs in one process: it gets a longer budget than a program.
      set_tests_properties(${name}.${_suite} PROPERTIES LABELS "${A_LABEL}" TIMEOUT 1500)
      orvan_test_data_home(${name}.${_suite})
    endforeach()
    if(_rest)
      string(SUBSTRING "${_rest}" 1 -1 _rest)
      add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${_rest})
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABEL}" TIMEOUT 900)
    orvan_test_data_home(${name})
  endif()
endfunction()

# Batched compilation: a target's files compile in batches of ORVAN_BATCH_SIZE (a test program's or
# benchmark's of ORVAN_TEST_BATCH_SIZE), one compiler run each, so what they share (the headers, and
# above all the inline and template code the sanitizers instrument) is compiled once per batch
# instead of once per file. Test files of one program instantiate the same templates over the same
# engine types (containers, matchers, fixtures): four times the engine's batch size takes a quarter
# off their compile time, where a larger engine batch saves nothing measurable. Tools/batch-check.py checks every
# batch before the build compiles it and stops the build when one file could change what a later
# file of its batch means.
# CHECKED puts the target's batches under that check. The test programs' batches are checked only
# with ORVAN_BATCH_CHECK_TESTS: many test files still keep same-named helpers.
set(_orvan_test_batch_check)
if(ORVAN_BATCH_CHECK_TESTS)
  set(_orvan_test_batch_check CHECKED)
endif()
function(orvan_batch target)
  cmake_parse_arguments(A "CHECKED" "SIZE" "" ${ARGN})
  set(_size ${ORVAN_BATCH_SIZE})
  if(A_SIZE)
    set(_size ${A_SIZE})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_size})
  # In a batch every file but the batch's own counts as an included file, so GCC flags each
  # fixture in an unnamed namespace as a base "from another file": noise, not a linkage fault.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
  set_property(GLOBAL APPEND PROPERTY ORVAN_BATCHED_TARGETS ${target})
  if(A_CHECKED)
    set_property(GLOBAL APPEND PROPERTY ORVAN_CHECKED_TARGETS ${target})
  endif()
endfunction()

# Files that cannot share a batch (they open a namespace for the whole file, or declare helpers
# or macros a neighbour's code would pick up) compile on their own; say why beside the call.
# Paths are relative to the calling folder, which may be below the folder of the file's target.
function(orvan_compile_alone)
  foreach(_file IN LISTS ARGN)
    get_filename_component(_abs ${_file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY ORVAN_COMPILE_ALONE ${_abs})
  endforeach()
endfunction()

# Applies the compile-alone lists to every batched target and adds the check of the batches.
function(orvan_finish_batches)
  get_property(_targets GLOBAL PROPERTY ORVAN_BATCHED_TARGETS)
  if(NOT _targets)
    return()
  endif()
  get_property(_alone GLOBAL PROPERTY ORVAN_COMPILE_ALONE)
  get_property(_checked GLOBAL PROPERTY ORVAN_CHECKED_TARGETS)
  set(_batch_dirs)
  set(_checked_sources)
  foreach(_target IN LISTS _targets)
    get_target_property(_dir ${_target} SOURCE_DIR)
    get_target_property(_bin ${_target} BINARY_DIR)
    get_target_property(_sources ${_target} SOURCES)
    foreach(_source IN LISTS _sources)
      get_filename_component(_abs ${_source} ABSOLUTE BASE_DIR ${_dir})
      # Bundled third-party C files bring their own macros and options: they stay out of batches.
      if(_abs IN_LIST _alone OR _abs MATCHES "\\.c$")
        set_source_files_properties(${_source} TARGET_DIRECTORY ${_target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      elseif(_target IN_LIST _checked AND _abs MATCHES "\\.(cpp|cc|cxx)$")
        list(APPEND _checked_sources ${_abs})
      endif()
    endforeach()
    if(_target IN_LIST _checked)
      list(APPEND _batch_dirs ${_bin}/CMakeFiles/${_target}.dir/Unity)
    endif()
  endforeach()
  if(NOT _checked)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(_stamp ${CMAKE_BINARY_DIR}/batch-check.stamp)
  # Runs again when a batched file changes, and when the batches do: the list names the batched
  # files too, so a file added or taken away rewrites it.
  set(_list ${CMAKE_BINARY_DIR}/batch-check-dirs.txt)
  list(SORT _checked_sources)
  list(TRANSFORM _checked_sources PREPEND "# " OUTPUT_VARIABLE _comments)
  list(JOIN _batch_dirs "\n" _lines)
  list(JOIN _comments "\n" _comments)
  file(CONFIGURE OUTPUT ${_list} CONTENT "${_lines}\n${_comments}\n")
  add_custom_command(OUTPUT ${_stamp}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/Tools/batch-check.py
            --root ${PROJECT_SOURCE_DIR} --stamp ${_stamp} --dirs-from ${_list}
            --compile-commands ${CMAKE_BINARY_DIR}/compile_commands.json
    DEPENDS ${PROJECT_SOURCE_DIR}/Tools/batch-check.py ${_list} ${_checked_sources}
    COMMENT "Checking that no batched file changes the meaning of another in its batch"
    VERBATIM)
  add_custom_target(OrvanBatchCheck DEPENDS ${_stamp})
  add_test(NAME BatchCheckCases COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/Tools/batch-check-test.py)
  set_tests_properties(BatchCheckCases PROPERTIES LABELS build TIMEOUT 120)
  foreach(_target IN LISTS _checked)
    add_dependencies(${_target} OrvanBatchCheck)
  endforeach()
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
  if(ORVAN_BATCH_TESTS)
    # Benchmarks are built with the tests, so they batch with them.
    orvan_batch(${name} ${_orvan_test_batch_check} SIZE ${ORVAN_TEST_BATCH_SIZE})
  endif()
  orvan_test_optimization(${name})
  if(ORVAN_SANITIZE)
    # GCC 12 miscompiles the benchmark library's DoNotOptimize when ASan and UBSan instrument the
    # same file (a pointer about to be freed turns into the loop count). The benchmark files
    # themselves keep ASan; the engine code they call keeps both.
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined,float-cast-overflow)
  endif()
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.001)
  # A benchmark that stops with an error (SkipWithError, a failed self-check) still exits 0: the
  # console line the library prints for it fails the run instead.
  set_tests_properties(${name} PROPERTIES LABELS bench TIMEOUT 600 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  orvan_test_data_home(${name})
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

# Precompiled headers: what most files of the engine libraries, and of the test programs, include
# first is parsed once per build instead of once per batch. Each kind of user shares one header
# image, made by a small library with the flags and definitions every such user has (more
# definitions in a user are fine; GCC refuses an image whose own definitions a user lacks, and
# -Winvalid-pch says so). Managed code compiles with flags of its own (wrapping arithmetic, no
# vptr checks), so it has images of its own. An image holds no header whose macros have plain names
# (the log macros: ErrorString would replace a kit's function of that name in a file that never
# asked for them). Only the CI presets use images: the dev build keeps showing a file that does not
# include what it uses.
set(ORVAN_ENGINE_PRECOMPILED
  <algorithm> <atomic> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
  <map> <memory> <mutex> <optional> <string> <type_traits> <unordered_map> <utility> <vector>
  <Runtime/Memory/MemoryManager.h> <Runtime/Core/DynamicArray.h> <Runtime/Core/CoreString.h>
  <Runtime/Core/StringFormat.h>)
set(ORVAN_TEST_PRECOMPILED ${ORVAN_ENGINE_PRECOMPILED} <thread> <gtest/gtest.h>)

# Sets OUT to TRUE when TARGET compiles with GOAL's usage requirements: it is GOAL, or links it
# publicly, directly or through other libraries.
function(orvan_compiles_with target goal out)
  set(_found FALSE)
  set(_seen)
  set(_queue)
  orvan_append_property(_queue ${target} LINK_LIBRARIES)
  # The engine libraries a program names when it links the shared engine.
  orvan_append_property(_queue ${target} ORVAN_ENGINE_USES)
  if(target STREQUAL goal)
    set(_found TRUE)
    set(_queue)
  endif()
  while(_queue)
    orvan_pop_linked_name(_queue _item)
    if(NOT _item)
      continue()
    endif()
    if(_item STREQUAL goal)
      set(_found TRUE)
      break()
    endif()
    if(NOT TARGET ${_item} OR _item IN_LIST _seen)
      continue()
    endif()
    list(APPEND _seen ${_item})
    orvan_append_property(_queue ${_item} INTERFACE_LINK_LIBRARIES)
    orvan_append_property(_queue ${_item} ORVAN_ENGINE_USES_PUBLIC)
  endwhile()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

# A library that only makes the header image NAME's users share, with the usage requirements of
# the libraries listed in FROM (and GoogleTest's with TEST).
function(orvan_precompiled_image name)
  cmake_parse_arguments(A "TEST;COLD" "" "FROM;HEADERS" ${ARGN})
  set(_source ${CMAKE_BINARY_DIR}/PrecompiledHeaders/${name}.cpp)
  file(CONFIGURE OUTPUT ${_source} CONTENT "// Compiles the header image of ${name}'s users.\n")
  add_library(${name} STATIC ${_source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  foreach(_lib IN LISTS A_FROM)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${_lib},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${_lib},INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${_lib},INTERFACE_COMPILE_OPTIONS>)
  endforeach()
  if(A_TEST)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
    orvan_test_optimization(${name})
  elseif(ORVAN_SHARED_ENGINE)
    # GCC refuses an image made without the position-independent code of its users.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(A_COLD)
    target_compile_options(${name} PRIVATE ${ORVAN_COLD_OPTIMIZATION})
  endif()
  list(TRANSFORM A_HEADERS REPLACE "^<(.+)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
  target_precompile_headers(${name} PRIVATE ${A_HEADERS})
endfunction()

# Gives every engine library that builds on the core, and every test program, its header image.
function(orvan_finish_precompiled_headers)
  if(NOT ORVAN_PRECOMPILED_HEADERS)
    return()
  endif()
  orvan_precompiled_image(OrvanEngineHeaders FROM OrvanCore HEADERS ${ORVAN_ENGINE_PRECOMPILED})
  orvan_precompiled_image(OrvanManagedHeaders FROM OrvanCore Zorbel HEADERS ${ORVAN_ENGINE_PRECOMPILED})
  orvan_precompiled_image(OrvanTestHeaders TEST FROM OrvanCore HEADERS ${ORVAN_TEST_PRECOMPILED})
  orvan_precompiled_image(OrvanManagedTestHeaders TEST FROM OrvanCore Zorbel HEADERS ${ORVAN_TEST_PRECOMPILED})
  if(ORVAN_COLD_OPTIMIZATION AND ORVAN_COLD_FOLDERS)
    orvan_precompiled_image(OrvanColdHeaders COLD FROM OrvanCore HEADERS ${ORVAN_ENGINE_PRECOMPILED})
    orvan_precompiled_image(OrvanManagedColdHeaders COLD FROM OrvanCore Zorbel HEADERS ${ORVAN_ENGINE_PRECOMPILED})
  endif()
  get_property(_engine GLOBAL PROPERTY ORVAN_ENGINE_LIBRARIES)
  get_property(_tests GLOBAL PROPERTY ORVAN_TEST_PROGRAMS)
  foreach(_target IN LISTS _engine _tests)
    orvan_compiles_with(${_target} OrvanCore _core)
    if(NOT _core)
      continue()
    endif()
    orvan_compiles_with(${_target} Zorbel _managed)
    set(_image Orvan)
    if(_managed)
      string(APPEND _image Managed)
    endif()
    get_target_property(_cold ${_target} ORVAN_COLD)
    if(_target IN_LIST _tests)
      string(APPEND _image Test)
    elseif(_cold)
      string(APPEND _image Cold)
    endif()
    if(_image STREQUAL "Orvan")
      set(_image OrvanEngine)
    endif()
    target_precompile_headers(${_target} REUSE_FROM ${_image}Headers)
    # C sources (bundled third-party code) have no image.
    get_target_property(_dir ${_target} SOURCE_DIR)
    get_target_property(_sources ${_target} SOURCES)
    foreach(_source IN LISTS _sources)
      if(_source MATCHES "\\.c$")
        set_source_files_properties(${_source} TARGET_DIRECTORY ${_target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# The umbrella targets of the thread-sanitizer and fuzz builds; call once, after every folder.
function(orvan_add_umbrella_targets)
  orvan_finish_links()
  orvan_finish_precompiled_headers()
  orvan_finish_batches()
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
