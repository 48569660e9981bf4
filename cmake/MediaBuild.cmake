# Compiler settings shared by every target, and helpers for the Windows build.

# A build folder configured before the toolchain changed its thread model keeps the old compiler
# in its cache: the module would be built with a runtime that takes a TLS slot at every load.
if(MEDIA_MINGW_THREADS AND NOT CMAKE_CXX_COMPILER MATCHES "-${MEDIA_MINGW_THREADS}$")
  message(FATAL_ERROR "${CMAKE_BINARY_DIR} was configured with ${CMAKE_CXX_COMPILER}, not the "
    "${MEDIA_MINGW_THREADS} thread model's compiler: delete the folder and configure again")
endif()

# The warnings of every target of the project, linked as media_warnings; googletest's own sources
# are not ours and do not get them. MEDIA_WARNINGS_AS_ERRORS makes each one fail the build.
option(MEDIA_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_library(media_warnings INTERFACE)
target_compile_options(media_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wno-unused-parameter -Wshadow -Wconversion -Wsign-conversion
    -Wnull-dereference>
  $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>
  $<$<AND:$<BOOL:${MEDIA_WARNINGS_AS_ERRORS}>,$<COMPILE_LANGUAGE:C,CXX>>:-Werror>)

if(WIN32)
  # The floor of the package: a P6-class processor (the code uses CMOV and FCOMI) without SSE, as
  # the toolchain's runtime libraries are built; floating point on the x87 unit.
  add_compile_options(-march=pentiumpro -mtune=generic -mfpmath=387)
  # A host built with MSVC calls in with a stack aligned to 4 bytes only; realign where needed.
  add_compile_options(-mincoming-stack-boundary=2)
  # Everything the module and the tools need is linked in: only system DLLs stay imports.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # No build path inside the binaries.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  add_link_options(-Wl,--no-insert-timestamp)
  # A release binary carries no symbols: the static runtime's would triple its size.
  add_link_options($<$<CONFIG:Release>:-s>)
endif()

if(MEDIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Natively, GNU unique symbols (inline statics of the C++ library headers, kept in Debug builds)
# pin a shared object in the process after dlclose: the module would never detach on unload.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
  add_compile_options(-fno-gnu-unique)
endif()

# Fuzzing, with clang: every library carries libFuzzer's coverage; fuzz/ links the fuzzer itself.
option(MEDIA_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
if(MEDIA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Native programs that must find the simulator NL210_32.DLL next to them.
set(MEDIA_SIM_DIR ${CMAKE_BINARY_DIR}/sim)

if(WIN32)
  # Runs a Windows program under Wine in this build tree's own prefix.
  set(MEDIA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix that the tests run in")
  set(MEDIA_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run ${MEDIA_WINE_PREFIX})
  # A prefix of its own in which Wine says it is Windows XP SP3, for the suites run there too.
  set(MEDIA_RUN_WINXP ${CMAKE_SOURCE_DIR}/scripts/wine-run --windows winxp ${MEDIA_WINE_PREFIX}-winxp)
else()
  set(MEDIA_RUN)
endif()

# add_media_test(NAME COMMAND ...): a test that runs natively, or under Wine in the Windows build.
function(add_media_test name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "COMMAND;ENVIRONMENT" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${MEDIA_RUN} ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()

# media_version_resource(TARGET FILE_NAME DESCRIPTION TYPE): gives a Windows binary the project's
# VERSIONINFO. TYPE is VFT_APP or VFT_DLL.
function(media_version_resource target file_name description type)
  if(NOT WIN32)
    return()
  endif()
  set(MEDIA_FILE_NAME ${file_name})
  set(MEDIA_FILE_DESCRIPTION ${description})
  set(MEDIA_FILE_TYPE ${type})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/resources/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()

# Adds each named subdirectory; a missing one stops the configure run, so that a renamed folder
# cannot drop its tests from the run unseen.
macro(media_add_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing")
    endif()
    add_subdirectory(${dir})
  endforeach()
endmacro()

# add_media_e2e_test(NAME SCRIPT [WINXP] [ARGS...]): a Python end-to-end test. The script gets
# --build-dir and --runner (empty natively, the Wine runner in the Windows build) before ARGS;
# with WINXP (Windows build only) the runner of the prefix that says it is Windows XP.
function(add_media_e2e_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 E "WINXP" "" "")
  set(run ${MEDIA_RUN})
  set(fixture wine)
  if(E_WINXP)
    set(run ${MEDIA_RUN_WINXP})
    set(fixture wine_winxp)
  endif()
  string(REPLACE ";" " " runner "${run}")
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} ${script} --build-dir ${CMAKE_BINARY_DIR} --runner=${runner} ${E_UNPARSED_ARGUMENTS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/e2e;PYTHONDONTWRITEBYTECODE=1")
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture})
  endif()
endfunction()

# media_check_warnings(): stops the configure run when a target of the project's own folders
# compiles without media_warnings, so that a new target cannot slip past the warnings unseen.
function(media_check_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      get_target_property(libraries ${target} LINK_LIBRARIES)
      if(NOT "media_warnings" IN_LIST libraries)
        message(FATAL_ERROR "target ${target} (${dir}) does not link media_warnings")
      endif()
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    string(FIND ${subdirectory} ${PROJECT_SOURCE_DIR}/ at)
    if(at EQUAL 0)
      media_check_warnings(${subdirectory})
    endif()
  endforeach()
endfunction()
