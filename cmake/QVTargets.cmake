include(GoogleTest)

# The heavy headers nearly every file includes, compiled once for the whole build and reused by
# every target (tests have a second one with GoogleTest). Every target compiles with the same
# flags, which reuse requires.
set(QV_PRECOMPILED_HEADERS <string> <vector> <memory> <functional> <optional> <map> <unordered_map> <mutex> <nlohmann/json.hpp>)
# Written only when it changes: a newer file would make the header, and every object, anew.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qv_pch.cpp CONTENT "// Compiles the shared precompiled header.\n")
add_library(qv_pch OBJECT ${CMAKE_BINARY_DIR}/qv_pch.cpp)
target_link_libraries(qv_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(qv_pch PRIVATE ${QV_PRECOMPILED_HEADERS})
add_library(qv_test_pch OBJECT ${CMAKE_BINARY_DIR}/qv_pch.cpp)
target_link_libraries(qv_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
target_precompile_headers(qv_test_pch PRIVATE ${QV_PRECOMPILED_HEADERS} <gtest/gtest.h>)

# qv_library(<target> INCLUDE <dir> SOURCES ... LIBS ...)
# One static library per folder; INCLUDE is the directory its headers are reached from.
function(qv_library target)
    cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;LIBS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${target} REUSE_FROM qv_pch)
endfunction()

# qv_test_suite(<target> SOURCES ... LIBS ... [TIMEOUT seconds, 300 by default])
# A GoogleTest program whose cases CTest runs one process per test, each with its own app home.
function(qv_test_suite target)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE qv_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_precompile_headers(${target} REUSE_FROM qv_test_pch)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# qv_benchmark(<target> SOURCES ... LIBS ...)
function(qv_benchmark target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} qv_bench_main)
endfunction()
