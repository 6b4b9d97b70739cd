include(GNUInstallDirs)
# Installed, the programs, the shared libraries and the files the programs read beside themselves share one folder
# (the programs find each other and those files beside themselves); the program folder of the prefix holds links.
set(SUITE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/vlbisuite)

# suite_library(<name> DIRS <subdirs...> LINKS <libs...> [PRIVATE_LINKS <libs...>] [TEST_ONLY])
# A shared library made of every .cpp in the given subfolders; its folder is the include root. Installed with the
# programs unless it serves the tests only.
function(suite_library name)
  cmake_parse_arguments(A "TEST_ONLY" "" "DIRS;LINKS;PRIVATE_LINKS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LINKS} PRIVATE ${A_PRIVATE_LINKS})
  if(NOT A_TEST_ONLY)
    install(TARGETS ${name} LIBRARY DESTINATION ${SUITE_INSTALL_DIR} COMPONENT libraries)
    set_property(GLOBAL APPEND PROPERTY SUITE_LIBRARIES ${name})
  endif()
endfunction()

# A test program is linked as a fixed-address executable: it then has no relocations of its own to apply at
# each start, and CTest starts one for every test.
function(suite_test_executable name)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE -fno-pie)
  target_link_options(${name} PRIVATE -no-pie)
endfunction()

# The test framework and the headers most tests include, precompiled once in a program of their own and
# reused by every test program of its kind: "gui" for those on the window fixture, "core" for the others.
function(suite_test_headers kind base)
  set(carrier suite_test_headers_${kind})
  if(TARGET ${carrier})
    return()
  endif()
  set(headers <gtest/gtest.h> <algorithm> <cmath> <cstring> <filesystem> <fstream> <functional> <map> <memory>
      <string> <vector>)
  if(kind STREQUAL "gui")
    list(APPEND headers <QApplication> <QImage> <QString> <plattest/GuiTest.h> <platgui/framework.h>)
  endif()
  add_executable(${carrier} ${PROJECT_SOURCE_DIR}/cmake/test_headers.cpp)
  suite_test_executable(${carrier})
  target_link_libraries(${carrier} PRIVATE ${base} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${carrier} PRIVATE
    SUITE_TESTDATA="${PROJECT_SOURCE_DIR}/testdata"
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_precompile_headers(${carrier} PRIVATE ${headers})
endfunction()

# Whether SRC includes the FITS library's header (it declares names of the platform's types) or TBB's (its
# members are named as Qt's keyword macros): such a source takes no precompiled Qt headers and no batch.
function(suite_includes_fits_or_tbb src out)
  file(STRINGS ${src} hit REGEX "#include <(fitsio\\.h|tbb/|oneapi/)")
  set(${out} "${hit}" PARENT_SCOPE)
endfunction()

# suite_tests(<name> DIR <dir> LINKS <libs...>)
# One test program from every .cpp in DIR and its subfolders, each test suite run by CTest in a process of its own.
# Tests in subfolders include the shared helpers at the top of DIR by their bare names.
function(suite_tests name)
  cmake_parse_arguments(A "" "DIR" "LINKS" ${ARGN})
  if(NOT SUITE_TESTS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  suite_test_executable(${name})
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR})
  target_compile_definitions(${name} PRIVATE
    SUITE_TESTDATA="${PROJECT_SOURCE_DIR}/testdata"
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The sanitizers' options are compiled in (once, for every test program): a list of several
  # variables in ENVIRONMENT does not survive the test discovery.
  if(SUITE_SANITIZE)
    if(NOT TARGET suite_sanitizer_options)
      add_library(suite_sanitizer_options OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
      target_compile_definitions(suite_sanitizer_options PRIVATE
        SUITE_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
    endif()
    target_link_libraries(${name} PRIVATE suite_sanitizer_options)
  endif()
  # Tests that include the FITS library's header get none: it declares names of the platform's types; nor
  # do those that include TBB's, whose members are named as Qt's keyword macros.
  set(fits "")
  foreach(src ${srcs})
    suite_includes_fits_or_tbb(${src} hit)
    if(hit)
      set(fits 1)
    endif()
  endforeach()
  if(NOT fits AND "plattest" IN_LIST A_LINKS)
    suite_test_headers(gui plattest)
    target_precompile_headers(${name} REUSE_FROM suite_test_headers_gui)
  elseif(NOT fits)
    suite_test_headers(core platcore)
    target_precompile_headers(${name} REUSE_FROM suite_test_headers_core)
  endif()
  # One CTest test per test suite ("Suite.*"), written when the program is built.
  set(list ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUT=${list} -D TIMEOUT=900
            -D ENVIRONMENT=QT_QPA_PLATFORM=offscreen -P ${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake
    BYPRODUCTS ${list} VERBATIM)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake
    "if(EXISTS \"${list}\")\n  include(\"${list}\")\nelse()\n  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
endfunction()

# In a batched build (CMAKE_UNITY_BUILD) these sources are compiled on their own: resource tables, and
# those that include the FITS library's header (it declares names of the platform's types) or TBB's (its
# members are named as Qt's keyword macros). Every target below DIR is looked at.
function(suite_unity_guard dir)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(srcs ${t} SOURCES)
    get_target_property(base ${t} SOURCE_DIR)
    foreach(src ${srcs})
      if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      if(NOT IS_ABSOLUTE ${src})
        set(src ${base}/${src})
      endif()
      if(src MATCHES "(/res/[^/]*|_res)\\.cpp$")
        # Resource tables: every module names its own kDialogs, kStrings, kIcons.
        set_source_files_properties(${src} DIRECTORY ${base} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      elseif(EXISTS ${src})
        suite_includes_fits_or_tbb(${src} hit)
        if(hit)
          set_source_files_properties(${src} DIRECTORY ${base} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    suite_unity_guard(${d})
  endforeach()
endfunction()
