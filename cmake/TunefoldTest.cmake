# tf_add_test(name SOURCES a.cpp ... LIBS lib ...)
# One Qt Test executable per file; run under CTest with the offscreen platform.
function(tf_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} tf_testsupport Qt6::Test tf_test_options)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TUNEFOLD_TESTDATA=${CMAKE_SOURCE_DIR}/../shared/testdata"
        TIMEOUT 300)
endfunction()
