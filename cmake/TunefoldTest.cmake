# Tests that sound through the real output share one sink; the ones that listen to its
# monitor must not hear the others, so these never run at the same time.
set(TF_AUDIBLE_TESTS test_audio_output test_mp3_player test_wave_device test_device_loss test_conversion_e2e
    test_wave_playback)

# tf_add_test(name SOURCES a.cpp ... LIBS lib ...)
# One Qt Test executable per file; run under CTest with the offscreen platform.
function(tf_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    # The build without Qt Widgets has no window libraries: a test of a window is left out.
    if(NOT TUNEFOLD_WIDGETS)
        foreach(lib ${T_LIBS})
            if(NOT TARGET ${lib})
                return()
            endif()
        endforeach()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} tf_testsupport Qt6::Test tf_test_options)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TUNEFOLD_TESTDATA=${CMAKE_SOURCE_DIR}/../shared/testdata"
        TIMEOUT 300)
    if(name IN_LIST TF_AUDIBLE_TESTS)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK audio_sink)
    endif()
endfunction()
