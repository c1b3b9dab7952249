# One static library per source folder. Sources are picked up by glob so that adding a file
# to a subsystem folder needs no edit here; CONFIGURE_DEPENDS re-globs on every build.
#
#   nemro_add_library(<name> [DEPS <targets...>] [QT <Qt5 components...>])
#
# creates target nemro_<name> from the *.cpp/*.h files of the calling folder (not its
# sub-folders). A folder without sources yet becomes an INTERFACE target so that
# dependents can already link it.
function(nemro_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
       "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
  set(_target nemro_${name})
  set(_qt "")
  foreach(c IN LISTS ARG_QT)
    list(APPEND _qt Qt5::${c})
  endforeach()
  list(FILTER _srcs EXCLUDE REGEX "\\.h$")
  if(_srcs)
    file(GLOB _hdrs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(${_target} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${_target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${_target} PUBLIC ${ARG_DEPS} Qt5::Core ${_qt})
  else()
    add_library(${_target} INTERFACE)
    target_include_directories(${_target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${_target} INTERFACE ${ARG_DEPS} Qt5::Core ${_qt})
  endif()
endfunction()

# One GoogleTest program per test folder, from every *.cpp in it.
#   nemro_add_test(<name> DEPS <targets...> [RESOURCE_LOCK <name>])
# Programs that share a RESOURCE_LOCK never run their tests at the same time under ctest -j.
function(nemro_add_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(test_${name} ${_srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} nemro_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  set(_props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_RESOURCE_LOCK)
    list(APPEND _props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
endfunction()
