# The Windows build's unit tests: the same sources configured again in the build tree unit-tests/
# with the posix toolchain (googletest needs it), building only what the unit tests need. They
# run under this tree's Wine prefix and join its ctest run, as if they were its own. The tree also
# builds the posix model's lifetime hosts, which this tree's lifetime tests run.
include(ExternalProject)
set(unit_tests_dir ${CMAKE_BINARY_DIR}/unit-tests)
ExternalProject_Add(posix_unit_tests
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${unit_tests_dir}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/i686-w64-mingw32-posix.cmake
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DMEDIA_UNIT_TESTS_ONLY=ON
    -DMEDIA_WARNINGS_AS_ERRORS=${MEDIA_WARNINGS_AS_ERRORS}
    -DMEDIA_WINE_PREFIX=${MEDIA_WINE_PREFIX}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

# ctest reads the unit tests' directory once that tree has been configured.
set(unit_tests_include ${CMAKE_CURRENT_BINARY_DIR}/posix_unit_tests.cmake)
file(WRITE ${unit_tests_include}
  "if(EXISTS \"${unit_tests_dir}/tests/unit/CTestTestfile.cmake\")\n"
  "  subdirs(\"${unit_tests_dir}/tests/unit\")\n"
  "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${unit_tests_include})
