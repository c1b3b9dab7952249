# One static library per source folder. Sources are picked up by glob so that adding a file
# to a subsystem folder needs no edit here; CONFIGURE_DEPENDS re-globs on every build.
#
#   nemro_add_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>] [QT <Qt5 components...>])
#
# creates target nemro_<name> from the *.cpp/*.h files of the calling folder (not its
# sub-folders). DEPS are linked PUBLIC (callers see them: the folder's headers use them),
# PRIVATE_DEPS only inside the library. A folder without sources yet becomes an INTERFACE
# target so that dependents can already link it.
#
# Each library exposes only its own headers. Its include root lives in the build tree
# (include/nemro_<name>/) and holds a link to each header of the folder under the folder's
# path below src/, so "#include "<folder>/<File>.h"" finds a header only in targets that link
# (directly or through a PUBLIC dependency) the library of that folder. scripts/check_includes.py
# checks the finer rule: which folder may include which (scripts/layers.txt).
function(_nemro_header_root target out)
  set(_root "${PROJECT_BINARY_DIR}/include/${target}")
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(_dir "${_root}/${_rel}")
  file(MAKE_DIRECTORY "${_dir}")
  file(GLOB _hdrs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  # Links of headers that were removed or renamed go.
  file(GLOB _old LIST_DIRECTORIES false "${_dir}/*")
  foreach(_link IN LISTS _old)
    get_filename_component(_n "${_link}" NAME)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${_n}")
      file(REMOVE "${_link}")
    endif()
  endforeach()
  foreach(_h IN LISTS _hdrs)
    get_filename_component(_n "${_h}" NAME)
    file(CREATE_LINK "${_h}" "${_dir}/${_n}" SYMBOLIC)
  endforeach()
  set(${out} "${_root}" PARENT_SCOPE)
endfunction()

function(nemro_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;QT" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  set(_target nemro_${name})
  set(_qt "")
  foreach(c IN LISTS ARG_QT)
    list(APPEND _qt Qt5::${c})
  endforeach()
  _nemro_header_root(${_target} _root)
  list(FILTER _srcs EXCLUDE REGEX "\\.h$")
  if(_srcs)
    file(GLOB _hdrs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(NEMRO_SHARED_LIBS)
      add_library(${_target} SHARED ${_srcs} ${_hdrs})
    else()
      add_library(${_target} STATIC ${_srcs} ${_hdrs})
    endif()
    target_include_directories(${_target} PUBLIC "${_root}")
    target_link_libraries(${_target} PUBLIC ${ARG_DEPS} Qt5::Core ${_qt})
    if(ARG_PRIVATE_DEPS)
      target_link_libraries(${_target} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE "${_root}")
    target_link_libraries(${_target} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS} Qt5::Core ${_qt})
  endif()
endfunction()

# One GoogleTest program per test folder, from every *.cpp in it.
#   nemro_add_test(<name> [SERIAL] DEPS <targets...> [RESOURCE_LOCK <name>])
# NEMRO_TEST_SOURCES (cache, entries "test_<name>=File.cpp,File.cpp;..."): a tree that runs only
# some tests of a program (the ThreadSanitizer tree, scripts/sanitize.sh) compiles that program
# from the listed files of its folder alone.
# SERIAL: its tests run alone (they start many processes and would disturb tests that watch
# system-wide resources). Programs that share a RESOURCE_LOCK never run their tests at the same
# time under ctest -j.
function(nemro_add_test name)
  cmake_parse_arguments(ARG "SERIAL" "RESOURCE_LOCK" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  foreach(_entry IN LISTS NEMRO_TEST_SOURCES)
    if(_entry MATCHES "^test_${name}=(.+)$")
      string(REPLACE "," ";" _srcs "${CMAKE_MATCH_1}")
      list(TRANSFORM _srcs PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
      foreach(_s IN LISTS _srcs)
        if(NOT EXISTS "${_s}")
          message(FATAL_ERROR "NEMRO_TEST_SOURCES names ${_s}, which does not exist")
        endif()
      endforeach()
    endif()
  endforeach()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} nemro_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_SERIAL)
    list(APPEND _props RUN_SERIAL TRUE)
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND _props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  if(NOT NEMRO_CTEST_PER_SUITE)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
    return()
  endif()
  # One CTest test per GoogleTest suite ("test_<name>:<Suite>.*"): the program starts once per suite
  # instead of once per test. The suites are listed after each link (cmake/NemroSuiteTests.cmake);
  # the include file below reads the list when ctest runs.
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake")
  add_custom_command(TARGET test_${name} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:test_${name}>" -D "OUT=${_list}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -P "${PROJECT_SOURCE_DIR}/cmake/NemroSuiteTests.cmake"
    BYPRODUCTS "${_list}" VERBATIM)
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake")
  file(GENERATE OUTPUT "${_include}" CONTENT
"if(EXISTS \"${_list}\")
  include(\"${_list}\")
  foreach(_s IN LISTS _nemro_suites)
    add_test(\"test_${name}:\${_s}.*\" \"$<TARGET_FILE:test_${name}>\" \"--gtest_filter=\${_s}.*\")
    set_tests_properties(\"test_${name}:\${_s}.*\" PROPERTIES WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" ${_props})
  endforeach()
else()
  add_test(test_${name}_NOT_BUILT test_${name}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
