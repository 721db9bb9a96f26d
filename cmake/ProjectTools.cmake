# Build helpers shared by every subsystem folder.

# Sanitizers apply to everything we compile, generated code included, so
# that instrumentation is consistent across the whole process.
# GCC's "undefined" group leaves out float-to-integer overflow: it is named
# on its own.
if(SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
elseif(SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(FUZZ)
  # Every sanitizer report ends the fuzz run: a report that only scrolls past
  # would leave `make fuzz` green.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)

# __FILE__ names a source by its place in the tree (or in the build folder),
# never by the path of the machine that built it: the programs carry no
# build path, and they run the same wherever they are installed.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/= -fmacro-prefix-map=${CMAKE_BINARY_DIR}/=)

# Warnings are shown for our own code only; generated and system code is
# compiled without them. They stop the build only when WARNINGS_AS_ERRORS
# is on (as in CI).
function(project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# project_library(name [DEPS lib...])
# A static library made of every .cpp in the calling folder (and the
# subfolders named in SUBDIRS), with the project root as include root.
function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB subsources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${subsources})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT sources)
    # A folder whose first sources have not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  project_warnings(${name})
endfunction()

# project_test(name [DEPS lib...] [LABELS label...] [ENVIRONMENT VAR=value...]
#              [TIMEOUT seconds] [SOURCES file...])
# One GoogleTest executable made of every .cpp in the calling folder (or the
# SOURCES given). Each of its cases is a CTest test of its own, named
# "<name>.<Suite>.<Case>", so that a failure names its case and nothing runs
# a case twice. LABELS "threaded" marks executables whose tests start
# threads: the TSan build runs those; "nosanitize" keeps a suite out of the
# sanitizer builds.
#
# The cases are listed when ctest runs (PRE_TEST), not after the link: the
# sanitizer builds list them under the sanitizer options ctest runs with, and
# a build never runs what it has just linked. The labels, environment and
# timeout reach every listed case through a small file that ctest reads after
# the listing, because list-valued properties cannot pass through the
# listing's own PROPERTIES; that file is written once the folder's
# CMakeLists.txt has run, from the executable's own test.
find_package(GTest REQUIRED)
include(GoogleTest)
# Long enough for the slowest case (the art generator's, under ASan on a
# small machine) several times over; short enough that a hung case ends.
set(PROJECT_TEST_TIMEOUT 300 CACHE STRING "Seconds one test case may take before ctest stops it")
function(project_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;LABELS;SOURCES;ENVIRONMENT" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${PROJECT_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  project_warnings(${name})
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    TEST_LIST ${name}_CASES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  # The executable itself is a test too, under its own name: that it starts
  # and lists its cases. It carries the properties every case gets, so that
  # set_property(TEST <name> ...) after this call reaches the cases as well.
  add_test(NAME ${name} COMMAND ${name} --gtest_list_tests)
  set(environment "PROJECT_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "PROJECT_ASSETS_DIR=${CMAKE_SOURCE_DIR}/assets"
      ${ARG_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL project_case_properties [[${name}]] [[${properties}]])")
endfunction()

# Writes the file that gives every listed case of the executable the
# environment, labels and time limit of the executable's own test.
function(project_case_properties name file)
  set(content "if(${name}_CASES)\n  set_tests_properties(\${${name}_CASES} PROPERTIES\n")
  foreach(property ENVIRONMENT LABELS TIMEOUT)
    get_test_property(${name} ${property} value)
    if(value)
      string(APPEND content "    ${property} [==[${value}]==]\n")
    endif()
  endforeach()
  string(APPEND content "  )\nendif()\n")
  file(WRITE ${file} "${content}")
endfunction()
