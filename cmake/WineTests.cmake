# Test set-up for a cross build whose tests run under Wine (the toolchain's emulator). Included by
# tests/CMakeLists.txt in place of the installed GoogleTest and its GoogleTest module.

# No GoogleTest is installed for the target: build Debian's sources with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

get_filename_component(LINEWARDEN_WINE_DIR "${CMAKE_CROSSCOMPILING_EMULATOR}" DIRECTORY)
set(LINEWARDEN_WINESERVER "${LINEWARDEN_WINE_DIR}/wineserver")
set(LINEWARDEN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine-prefix")
set(LINEWARDEN_WINE_SCRIPTS "${PROJECT_SOURCE_DIR}/tests/adapters/windows")

# One Wine prefix for every test that does not need a namespace of its own, its server started
# once before them and stopped after them: a fresh Wine costs seconds, a started one a fraction.
add_test(NAME wine:prefix-start
    COMMAND bash ${LINEWARDEN_WINE_SCRIPTS}/wine-prefix.sh start
        ${CMAKE_CROSSCOMPILING_EMULATOR} ${LINEWARDEN_WINESERVER} ${LINEWARDEN_WINE_PREFIX})
add_test(NAME wine:prefix-stop
    COMMAND bash ${LINEWARDEN_WINE_SCRIPTS}/wine-prefix.sh stop
        ${CMAKE_CROSSCOMPILING_EMULATOR} ${LINEWARDEN_WINESERVER} ${LINEWARDEN_WINE_PREFIX})
set_tests_properties(wine:prefix-start PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)
set_tests_properties(wine:prefix-stop PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)

# Runs a test executable (with any further arguments) under Wine in the shared prefix.
function(lw_add_wine_test name target)
    add_test(NAME ${name} COMMAND ${target} ${ARGN})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine_prefix
        ENVIRONMENT "WINEPREFIX=${LINEWARDEN_WINE_PREFIX};WINEDEBUG=-all"
        # Nothing here draws a window; without a display Wine cannot open one by surprise.
        ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:"
        TIMEOUT 300)
endfunction()

# Runs a test executable that shows windows under Wine in the shared prefix, at a density (the
# prefix's LogPixels), on the X server the prefix was started with.
function(lw_add_wine_window_test name dpi target)
    add_test(NAME ${name}
        COMMAND sh ${LINEWARDEN_WINE_SCRIPTS}/wine-window-test.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
            ${LINEWARDEN_WINE_PREFIX} ${dpi} $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine_prefix
        RESOURCE_LOCK wine_desktop
        ENVIRONMENT "WINEDEBUG=-all;LINEWARDEN_EXPECT_DPI=${dpi}"
        TIMEOUT 300)
endfunction()

# Each test binary is one test, run once: listing its cases at build time and starting it once per
# case would pay Wine's start-up for every case. The test areas call this as they would the
# GoogleTest module's function.
function(gtest_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "")
    lw_add_wine_test("${arg_TEST_PREFIX}${target}" ${target})
endfunction()
