include(GoogleTest)

# Most of a file's compile time goes to the headers it shares with the files beside it: with
# QV_UNITY (./run turns it on for its builds) each target's sources compile in batches, one
# compiler run per batch. Every file of a target must therefore compile beside any other:
# file-local names (constants, helpers, test doubles in an anonymous namespace) differ between
# the files of a target, and what two files share lives in one place. A working tree built
# without QV_UNITY compiles file by file, so a change rebuilds its own file only.
set(QV_UNITY_BATCH_SIZE 48)
# CMake's own batch files include their sources by absolute path, so another checkout misses the
# compiler cache on every one. Each target CMake would batch gets batch files of ours instead,
# which include by path from their own folder, and CMake compiles them as they are. A source
# goes to the batch its path's hash picks, so that adding or removing a file changes its own
# batch only (until the target needs one batch more or less). Written only when they change: a
# reconfigure rebuilds nothing. Run once every target is known.
function(qv_batch_sources target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batch_dir ${binary_dir}/Unity/${target})
    set(kept)
    set(batched)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR skip)
            list(APPEND kept ${source})
        else()
            list(APPEND batched ${path})
        endif()
    endforeach()
    # A source listed twice compiles once, as in CMake's batches.
    list(REMOVE_DUPLICATES batched)
    list(LENGTH batched count)
    math(EXPR batches "(${count} + ${QV_UNITY_BATCH_SIZE} - 1) / ${QV_UNITY_BATCH_SIZE}")
    foreach(path IN LISTS batched)
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${path})
        string(MD5 hash "${name}")
        string(SUBSTRING "${hash}" 0 7 hash)
        math(EXPR index "0x${hash} % ${batches}")
        list(APPEND batch_${index} ${path})
    endforeach()
    set(index 0)
    while(index LESS batches)
        list(LENGTH batch_${index} size)
        if(size EQUAL 1)
            # A batch of one source is that source.
            list(APPEND kept ${batch_${index}})
        elseif(size GREATER 1)
            set(content)
            foreach(path IN LISTS batch_${index})
                file(RELATIVE_PATH include ${batch_dir} ${path})
                string(APPEND content "#include \"${include}\"\n")
            endforeach()
            file(CONFIGURE OUTPUT ${batch_dir}/unity_${index}.cxx CONTENT "${content}" @ONLY)
            list(APPEND kept ${batch_dir}/unity_${index}.cxx)
        endif()
        math(EXPR index "${index} + 1")
    endwhile()
    set_target_properties(${target} PROPERTIES SOURCES "${kept}" UNITY_BUILD OFF)
endfunction()
function(qv_batch_directory directory)
    get_directory_property(subdirectories DIRECTORY ${directory} SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        qv_batch_directory(${subdirectory})
    endforeach()
    get_directory_property(targets DIRECTORY ${directory} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(unity ${target} UNITY_BUILD)
        if(unity)
            qv_batch_sources(${target})
        endif()
    endforeach()
endfunction()
if(QV_UNITY)
    # Marks every target made from here on; one that must not be batched turns UNITY_BUILD off.
    set(CMAKE_UNITY_BUILD ON)
    cmake_language(DEFER CALL qv_batch_directory ${CMAKE_SOURCE_DIR})
    # In a batch GCC takes every file but the batch for a header, and would warn of each type
    # that uses a file-local one (a test derived from a fixture, a lambda capturing a helper).
    add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

# qv_build_paths(<target> <function> <path> [<function> <path> ...])
# Paths of this checkout or its build that the target's code needs at run time, each given as
# `const char* <function>()` from one small source the build writes (generator expressions
# allowed). A -D holding an absolute path would make every file of the target miss the compiler
# cache in another checkout; this way only that one file does.
function(qv_build_paths target)
    set(content)
    while(ARGN)
        list(POP_FRONT ARGN function path)
        string(APPEND content "\nconst char* ${function}()\n{\n    return R\"(${path})\";\n}\n")
    endwhile()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "// Written by the build.\n${content}")
    target_sources(${target} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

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
# The optimiser took most of the CPU a test file costs to compile, and the tests spend their run
# time in the libraries: the tests' own code, and the header it shares, compile at -O1 in the
# Release tree and unoptimised under the sanitizers. There the checks of null and misaligned
# pointers, on every access the tests' templates make, took another seventh of the tree's test
# compile time; the libraries keep them, and a null access in a test still stops it with a report.
if(QV_SANITIZE)
    set(QV_TEST_CODE_OPTIONS -O0 -fno-sanitize=null,alignment)
elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(QV_TEST_CODE_OPTIONS -O1)
endif()
target_compile_options(qv_test_pch PRIVATE ${QV_TEST_CODE_OPTIONS})

# qv_test_code(<target>): a target of test code, which shares the tests' precompiled header.
function(qv_test_code target)
    target_precompile_headers(${target} REUSE_FROM qv_test_pch)
    target_compile_options(${target} PRIVATE ${QV_TEST_CODE_OPTIONS})
endfunction()

# qv_library(<target> INCLUDE <dir> SOURCES ... LIBS ...)
# One static library per folder; INCLUDE is the directory its headers are reached from.
function(qv_library target)
    cmake_parse_arguments(ARG "" "INCLUDE" "SOURCES;LIBS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${ARG_INCLUDE})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    target_precompile_headers(${target} REUSE_FROM qv_pch)
endfunction()

# qv_test_suite(<target> SOURCES ... LIBS ... [TIMEOUT seconds, 300 by default]
#               [WAITING <GoogleTest filter>] [COST <regular expression> <seconds> ...])
# A GoogleTest program whose cases CTest runs one process per test, each with its own app home.
# Each case takes one of the "cores" that ./run's resource file counts, except the WAITING ones,
# which spend their time waiting on real time (a server's late reply, a client's time-out): they
# run beside the others instead of holding a core idle.
# COST tells ctest about how many seconds the cases whose names match take on a busy core under
# the sanitizers (the first expression that matches counts): it starts the costliest first, so a
# long case does not start last and hold up the end of the run. A tree's later runs go by the
# times ctest measured itself.
function(qv_test_suite target)
    cmake_parse_arguments(ARG "" "TIMEOUT;WAITING" "SOURCES;LIBS;COST" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE qv_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    # Position-dependent: each case is a process of its own, and a position-independent one
    # starts by writing a relocation into every page of pointers it holds, a million of them
    # with the sanitizers' records of globals and checks.
    target_link_options(${target} PRIVATE -no-pie)
    qv_test_code(${target})
    set(properties TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    set(lists ${target}_TESTS)
    if(ARG_WAITING)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "*-${ARG_WAITING}" TEST_LIST ${target}_TESTS
            PROPERTIES ${properties} RESOURCE_GROUPS "cores:1")
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_WAITING}" TEST_LIST ${target}_WAITING_TESTS
            PROPERTIES ${properties})
        list(APPEND lists ${target}_WAITING_TESTS)
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties} RESOURCE_GROUPS "cores:1")
    endif()
    if(ARG_COST)
        # Read by ctest after the discovered tests, whose names it goes through.
        list(JOIN lists " " lists)
        set(script "foreach(test IN LISTS ${lists})\n")
        set(branch if)
        while(ARG_COST)
            list(POP_FRONT ARG_COST pattern seconds)
            string(APPEND script "    ${branch}(test MATCHES [=[${pattern}]=])\n"
                "        set_tests_properties(\"\${test}\" PROPERTIES COST ${seconds})\n")
            set(branch elseif)
        endwhile()
        string(APPEND script "    endif()\nendforeach()\n")
        set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}_costs.cmake")
        file(CONFIGURE OUTPUT "${file}" CONTENT "${script}" @ONLY)
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
    endif()
endfunction()

# qv_benchmark(<target> SOURCES ... LIBS ...)
function(qv_benchmark target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    # Benchmark files share names of their own helpers.
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} qv_bench_main)
endfunction()
