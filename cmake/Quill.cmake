# Project-wide compile settings and small helpers.

add_compile_options(-Wall -Wextra)
if(QUILL_WERROR)
  add_compile_options(-Werror)
endif()

# QUILL_SANITIZED tells code and tests that a sanitizer's allocator runs.
if(QUILL_SANITIZE)
  add_compile_definitions(QUILL_SANITIZED=1)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(QUILL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QUILL_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_definitions(QUILL_SANITIZED=1)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries must resolve every symbol at link time, except in the
# clang sanitizer build, whose runtime the executable brings.
if(QUILL_FUZZ)
  set(QUILL_SHARED_NO_UNDEFINED "")
else()
  set(QUILL_SHARED_NO_UNDEFINED -Wl,--no-undefined)
endif()

# Adds every direct sub-folder of the current source folder that has a
# CMakeLists.txt, in name order, so a new module needs no edit here.
function(quill_add_all_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Every target defined in Dir and the folders below it.
function(quill_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    quill_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Stops the configuration when a program or shared library links both
# liblexpool.so and lexpool_internal, directly or through other libraries:
# it would hold two stores; and when a target marked QUILL_NO_LEXPOOL (a
# library the installer uses) links either. Called once every folder is added.
function(quill_check_lexpool_links)
  quill_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(no_lexpool ${target} QUILL_NO_LEXPOOL)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$" AND NOT no_lexpool)
      continue()
    endif()
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen "")
    while(pending)
      list(POP_FRONT pending lib)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(NOT TARGET "${lib}")
        continue()
      endif()
      get_target_property(aliased ${lib} ALIASED_TARGET)
      if(aliased)
        set(lib ${aliased})
      endif()
      if(lib IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${lib})
      get_target_property(imported ${lib} IMPORTED)
      if(NOT imported)
        get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
        if(more)
          list(APPEND pending ${more})
        endif()
      endif()
    endwhile()
    if(no_lexpool AND ("lexpool" IN_LIST seen OR "lexpool_internal" IN_LIST seen OR "lexpool_objects" IN_LIST seen))
      message(FATAL_ERROR "${target} links LEXPOOL: it must not (QUILL_NO_LEXPOOL; the installer uses it)")
    endif()
    if("lexpool" IN_LIST seen AND "lexpool_internal" IN_LIST seen)
      message(FATAL_ERROR "${target} links both lexpool and lexpool_internal: link one of them (two stores in one program)")
    endif()
  endforeach()
endfunction()

# Every test runs through this wrapper: a runtime folder and a home of its
# own in a temporary folder, removed after the test.
set(QUILL_TEST_WRAPPER /bin/sh ${PROJECT_SOURCE_DIR}/tests/support/OwnEnvironment.sh)

# quill_add_test(NAME name SOURCES ... LIBS ...): a GoogleTest program whose
# cases ctest runs one by one, on Qt's offscreen platform. Cases of a suite
# whose name ends in "Child" are run by other cases in a program of their own
# (as another user, with another file date); ctest does not list them.
function(quill_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} quill_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Every case runs through the wrapper with the test environment: ctest's
  # ENVIRONMENT property cannot pass a list through gtest_discover_tests.
  set(env QT_QPA_PLATFORM=offscreen QUILL_TEST_BIN_DIR=${CMAKE_BINARY_DIR})
  if(QUILL_SANITIZE)
    list(APPEND env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  endif()
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${QUILL_TEST_WRAPPER};${env}")
  gtest_discover_tests(${T_NAME}
    TEST_FILTER "-*Child.*"
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# One fuzz target per *_fuzz.cpp of the current folder, named after the
# folder and the file like the tests (fuzz/qdeck/lemma_file_fuzz.cpp gives
# qdeck_lemma_file_fuzz); its seed inputs lie in corpus/<target>/ beside it.
# In the fuzz build (QUILL_FUZZ, clang) a target is a libFuzzer program that
# ctest runs for SECONDS (default 60), starting from the seeds; in every other
# build it is a replay program (fuzz/support/FuzzReplay.cpp) that ctest runs
# over the seeds as <target>_replay.
function(quill_add_fuzzers_per_file)
  cmake_parse_arguments(F "" "SECONDS" "LIBS;EXTRA_SOURCES" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/fuzz ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(f IN LISTS files)
    get_filename_component(stem ${f} NAME_WE)
    set(name ${prefix}_${stem})
    set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
    file(GLOB seeds CONFIGURE_DEPENDS ${corpus}/*)
    if(NOT seeds)
      message(FATAL_ERROR "fuzz target ${name}: no seed inputs in ${corpus}")
    endif()
    add_executable(${name} ${f} ${F_EXTRA_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/support/FuzzCheck.cpp)
    target_compile_definitions(${name} PRIVATE QUILL_FUZZ_TARGET="${name}")
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(QUILL_FUZZ)
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      # New inputs go to a folder in the build tree, never to the seeds; the
      # run has a home and runtime folder of its own there too.
      set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}.found)
      set(home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home)
      file(MAKE_DIRECTORY ${found} ${home})
      add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} -print_final_stats=1 ${found} ${corpus})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "HOME=${home};XDG_RUNTIME_DIR=${home}")
    else()
      target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/support/FuzzReplay.cpp)
      add_test(NAME ${name}_replay COMMAND ${QUILL_TEST_WRAPPER} $<TARGET_FILE:${name}> ${corpus})
      if(QUILL_SANITIZE)
        set_tests_properties(${name}_replay PROPERTIES
          ENVIRONMENT LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp)
      endif()
    endif()
  endforeach()
endfunction()

# quill_add_bench(NAME name SOURCES ... LIBS ...)
function(quill_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# One test program per *_test.cpp of the current folder, named after the
# folder and the file: tests/base/markers_test.cpp gives base_markers_test.
function(quill_add_tests_per_file)
  cmake_parse_arguments(T "" "" "LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  foreach(f IN LISTS files)
    get_filename_component(stem ${f} NAME_WE)
    quill_add_test(NAME ${prefix}_${stem} SOURCES ${f} ${T_EXTRA_SOURCES} LIBS ${T_LIBS})
  endforeach()
endfunction()
