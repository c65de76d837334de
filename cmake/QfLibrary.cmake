# The warnings of every target. The interface faces of CmDate and CmTime keep
# the interface's result-code operations apart from the class's own operations
# of the same names on purpose; clang's -Wall warns of such hiding, gcc's does
# not.
set(QF_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    list(APPEND QF_WARNINGS -Wno-overloaded-virtual)
endif()

# One static library per folder. Sources are picked up by glob so that adding a
# class means adding its .h/.cpp pair and nothing else.
function(qf_add_library target folder)
    file(GLOB _sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
        ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    add_library(${target} STATIC ${_sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE ${QF_WARNINGS})
    if(ARGN)
        target_link_libraries(${target} PUBLIC ${ARGN})
    endif()
endfunction()

# What every test program takes (tests/testprogramenvironment.cpp): it runs
# in its build folder also when started by hand, so what its tests write
# never lands in the source tree, and keeps its settings in a folder of its
# own there, never in the user's. Test programs made without qf_add_test
# call it themselves.
function(qf_test_program_environment target)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/testprogramenvironment.cpp)
endfunction()

# One GoogleTest program per library, registered with ctest.
function(qf_add_test target folder)
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    add_executable(${target} ${_sources})
    qf_test_program_environment(${target})
    target_compile_options(${target} PRIVATE ${QF_WARNINGS})
    target_compile_definitions(${target} PRIVATE QF_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    qf_link_framework(${target} ${ARGN})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    # A program whose tests share a place outside their own temporary folders
    # (QF_TEST_RESOURCE_LOCK names it) runs those tests one at a time.
    if(QF_TEST_RESOURCE_LOCK)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
                             PROPERTIES TIMEOUT 120 RESOURCE_LOCK "${QF_TEST_RESOURCE_LOCK}")
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()

# Framework libraries register their classes and start-up procedures from
# static initialisers that nothing else references. A plain static link would
# drop those object files, so programs take every framework library whole.
function(qf_link_framework target)
    foreach(_lib ${ARGN})
        target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_lib}>")
    endforeach()
endfunction()
