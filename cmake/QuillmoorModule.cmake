# Helpers shared by the module CMakeLists files.
#
# qm_module(NAME SOURCES ... LINKS ...)
#   One static library per module directory. Headers live beside the sources
#   and are included by their path from the repository root
#   ("YXFrame/Dranny/JBString.h"), through the module's include surface.
#
# qm_include_surface(NAME PUBLIC|INTERFACE)
#   Gives a target its own include folder, ${CMAKE_BINARY_DIR}/include/NAME,
#   holding one symbolic link at the module's path from the repository root
#   to the module's folder. A compile then finds the headers of the modules it
#   links, and an include of any other module's header fails to compile.
#
# qm_module_tests(NAME SOURCES ... LINKS ...)
#   The module's one test executable, registered with CTest. Every test
#   process runs with HOME, XDG_* and TMPDIR pointed at a fresh temporary
#   folder (see testsupport/).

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
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} QmTestMain GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
