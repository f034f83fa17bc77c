# Helpers shared by the module CMakeLists files.
#
# qm_module(NAME SOURCES ... LINKS ...)
#   One static library per module directory. Headers live beside the sources
#   and are included by their path from the repository root
#   ("YXFrame/Dranny/Base/JBString.h"), through the module's include surface.
#
# qm_include_surface(NAME PUBLIC|INTERFACE)
#   Gives a target its own include folder, ${CMAKE_BINARY_DIR}/include/NAME,
#   holding one symbolic link at the module's path from the repository root
#   to the module's folder. A compile then finds the headers of the modules it
#   links, and an include of any other module's header fails to compile.
#
# qm_module_tests(NAME [SHARDS n] SOURCES ... LINKS ...)
#   The module's one test executable, registered with CTest. Every test
#   process runs with HOME, XDG_* and TMPDIR pointed at a fresh temporary
#   folder (see testsupport/), and QM_SOURCE_DIR naming the checkout.
#
#   The program runs as QM_TEST_SHARDS CTest tests, each a shard of its
#   GoogleTest cases in one process: starting a sanitizer process per test
#   case cost over ten times the CPU of the tests themselves. Cases that need
#   a process of their own (process-wide state they change for good) go in a
#   test program of their own, as the framework's do. SHARDS splits one
#   program into more processes than QM_TEST_SHARDS.

set(QM_TEST_SHARDS 4 CACHE STRING "CTest tests each grouped test program is split into")
option(QM_TEST_PCH "Precompile the GoogleTest headers of the test programs" ON)

function(qm_include_surface name scope)
  file(RELATIVE_PATH module_path ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(surface ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(link_folder ${surface}/${module_path} DIRECTORY)
  file(MAKE_DIRECTORY ${link_folder})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${surface}/${module_path} SYMBOLIC)
  target_include_directories(${name} ${scope} ${surface})
endfunction()

function(qm_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;SYSTEM_LINKS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  qm_include_surface(${name} PUBLIC)
  if(ARG_LINKS OR ARG_SYSTEM_LINKS)
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} ${ARG_SYSTEM_LINKS})
  endif()
endfunction()

function(qm_module_tests name)
  if(NOT QM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LINKS" ${ARGN})
  set(shards ${QM_TEST_SHARDS})
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} QmTestMain GTest::gtest GTest::gmock)
  # Every test source parses GoogleTest and GoogleMock: parse them once.
  if(QM_TEST_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  foreach(shard RANGE 1 ${shards})
    math(EXPR index "${shard} - 1")
    add_test(NAME ${name}/${shard} COMMAND ${name})
    set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};QM_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()
endfunction()
