# Helpers that turn the source tree into targets.
#
# Each subsystem is one static library built from glob patterns (relative to
# Source/), so adding a file to a subsystem's folder needs no CMake edit. A
# subsystem links only the subsystems below it, which keeps the layering honest.

set(ZU_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/Source)
set_property(GLOBAL PROPERTY ZU_ENGINE_LIBRARIES "")

# zu_subsystem(<name> GLOBS <pattern>... [EXCLUDE <regex>...] [DEPS <target>...])
function(zu_subsystem name)
  cmake_parse_arguments(ARG "" "" "GLOBS;EXCLUDE;DEPS" ${ARGN})
  set(sources "")
  foreach(pattern IN LISTS ARG_GLOBS)
    file(GLOB found CONFIGURE_DEPENDS ${ZU_SOURCE_ROOT}/${pattern})
    list(APPEND sources ${found})
  endforeach()
  foreach(regex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${regex}")
  endforeach()
  list(REMOVE_DUPLICATES sources)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|c)$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${ZU_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # Header-only for now: the folder has no sources yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ZU_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZU_ENGINE_LIBRARIES ${name})
endfunction()

# zu_test_directory(<dir relative to tests/>): one GoogleTest executable per test folder.
function(zu_test_directory dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE zu_test_support)
  # The test list is read when ctest starts; a sanitized program on a busy
  # machine takes far longer to list its tests than CMake's default 5 s.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0;ZU_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endfunction()

# zu_bench_directory(<dir relative to bench/>): one Google Benchmark program per folder.
function(zu_bench_directory dir)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "bench_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE zu_bench_support)
  set_property(GLOBAL APPEND PROPERTY ZU_BENCH_PROGRAMS ${name})
endfunction()
