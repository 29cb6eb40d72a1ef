# km_add_library(NAME SOURCES... [LIBS ...]): a shared library of this project.
function(km_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# km_add_package(NAME SOURCES... [LIBS ...]): a plug-in package that kmhost loads
# from the packages folder.
function(km_add_package name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${KM_PACKAGE_DIR}
    CXX_VISIBILITY_PRESET hidden)
endfunction()

# km_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [PREFIX TEXT]): one gtest
# executable; ctest names each of its tests PREFIX followed by Suite.Test.
function(km_add_test name)
  cmake_parse_arguments(ARG "" "PREFIX" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KM_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KM_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KM_PACKAGE_DIR="${KM_PACKAGE_DIR}" KM_FAKETOOL="$<TARGET_FILE:kmfaketool>")
  add_dependencies(${name} kmfaketool)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  set(prefix "")
  if(ARG_PREFIX)
    set(prefix TEST_PREFIX ${ARG_PREFIX})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${prefix} PROPERTIES LABELS "${labels}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/KMSubdirs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KMEmbed.cmake)
