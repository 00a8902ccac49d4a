# The kinds of target in this project. In all of them DEPENDS names our own targets and WINDOWS_LIBS
# system libraries. A target is built from every .cpp file in and below its folder unless it names
# SOURCES. Only what is marked PORTABLE exists in the native builds.
include(GoogleTest)

add_custom_target(dist)
add_custom_target(demo)
add_custom_target(all_tests)
add_custom_target(all_benchmarks)
add_custom_target(all_fuzzers)

# Adds every folder below this one that has a CMakeLists.txt.
function(zd_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# Parses the common arguments into arg_* and leaves this build's files in `sources`.
macro(_zd_parse)
  cmake_parse_arguments(arg "" "LABEL" "SOURCES;PORTABLE;DEPENDS;WINDOWS_LIBS;SERVERS;EXPORTS" ${ARGN})
  set(sources ${arg_SOURCES})
  if(NOT sources)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  endif()
  if(NOT WIN32)
    set(arg_WINDOWS_LIBS "")
    set(arg_SERVERS "")
    if(NOT arg_PORTABLE STREQUAL "ALL")
      set(sources ${arg_PORTABLE})
    endif()
  endif()
endmacro()

macro(_zd_executable name)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_DEPENDS} ${arg_WINDOWS_LIBS})
  if(arg_SERVERS)
    add_dependencies(${name} ${arg_SERVERS})
  endif()
endmacro()

# zd_library(name [PORTABLE ALL | files...] [DEPENDS ...] [WINDOWS_LIBS ...])
function(zd_library name)
  _zd_parse(${ARGN})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} ${arg_WINDOWS_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${arg_DEPENDS} ${arg_WINDOWS_LIBS})
  endif()
endfunction()

# zd_com_server(name [EXPORTS more...] [DEPENDS ...] [WINDOWS_LIBS ...]): a self-registering DLL.
# ./run registers each one in the build's Wine prefix.
function(zd_com_server name)
  if(NOT WIN32)
    return()
  endif()
  _zd_parse(${ARGN})
  set(exports DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer ${arg_EXPORTS})
  list(JOIN exports " PRIVATE\n" exports)
  set(definitions ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
  file(CONFIGURE OUTPUT ${definitions} CONTENT "EXPORTS\n${exports} PRIVATE\n")

  add_library(${name} MODULE ${sources} ${definitions})
  set_target_properties(${name} PROPERTIES PREFIX ""
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  target_link_libraries(${name} PRIVATE com ${arg_DEPENDS} ${arg_WINDOWS_LIBS})
endfunction()

# zd_test(name [LABEL label] [PORTABLE ALL | files...] [DEPENDS ...] [SERVERS dlls...]): builds
# name_test, whose cases `./run test label` runs, each in a process of its own.
function(zd_test name)
  _zd_parse(${ARGN})
  if(NOT sources)
    return()
  endif()
  if(NOT arg_LABEL)
    set(arg_LABEL ${name})
  endif()
  _zd_executable(${name}_test)
  target_link_libraries(${name}_test PRIVATE test_main)
  # Tests spend their time in the code under test, and build in half the time unoptimised.
  target_compile_options(${name}_test PRIVATE -O0)
  # Under Wine a program that crashes prints a backtrace but still ends with status 0.
  gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       TEST_PREFIX ${name}/ PROPERTIES LABELS ${arg_LABEL} TIMEOUT 300
                       FAIL_REGULAR_EXPRESSION "wine: Unhandled ")
  if(NOT TARGET ${arg_LABEL}_tests)
    add_custom_target(${arg_LABEL}_tests)
  endif()
  add_dependencies(${arg_LABEL}_tests ${name}_test)
  add_dependencies(all_tests ${name}_test)
endfunction()

# zd_bench(name [PORTABLE ALL] [DEPENDS ...] [SERVERS dlls...]): builds name_bench for `./run bench`,
# natively when portable and for Windows otherwise.
function(zd_bench name)
  _zd_parse(${ARGN})
  if(NOT sources OR (WIN32 AND arg_PORTABLE))
    return()
  endif()
  _zd_executable(${name}_bench)
  target_link_libraries(${name}_bench PRIVATE bench_support)
  add_dependencies(all_benchmarks ${name}_bench)
endfunction()

# zd_fuzzer(name [PORTABLE ALL] [DEPENDS ...] [SERVERS dlls...]): builds name_fuzzer for `./run fuzz`
# around LLVMFuzzerTestOneInput, with libFuzzer when portable and with our own driver otherwise.
function(zd_fuzzer name)
  _zd_parse(${ARGN})
  if(arg_PORTABLE AND ZD_LIBFUZZER)
    _zd_executable(${name}_fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
  elseif(WIN32 AND NOT arg_PORTABLE)
    _zd_executable(${name}_fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE fuzz_driver)
  else()
    return()
  endif()
  add_dependencies(all_fuzzers ${name}_fuzzer)
endfunction()
