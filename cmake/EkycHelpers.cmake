# Adds every immediate sub-folder of DIR that has a CMakeLists.txt, in name order,
# so that each part of the project owns its own build file.
function(ekyc_add_subdirs dir)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt")
      add_subdirectory("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# Project-wide warnings for our own targets.
function(ekyc_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# A GoogleTest executable registered with CTest.  Usage:
#   ekyc_gtest(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
function(ekyc_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # ekyc_shared_folder: where the shared model and photo files are (shared_folder.h).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ekyc_shared_folder GTest::gtest GTest::gmock GTest::gtest_main)
  ekyc_warnings(${T_NAME})
  # NO_PRETTY_VALUES: parameterised cases are named by index, not by a dump of
  # their parameter bytes (which holds pointers and changes from build to build).
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${T_LABELS}")
endfunction()
