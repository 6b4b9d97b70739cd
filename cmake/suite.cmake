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

# suite_tests(<name> DIR <dir> LINKS <libs...>)
# One test program from every .cpp in DIR and its subfolders, each test run by CTest in its own process.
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
  target_link_libraries(${name} PRIVATE ${A_LINKS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${A_DIR})
  target_compile_definitions(${name} PRIVATE
    SUITE_TESTDATA="${PROJECT_SOURCE_DIR}/testdata"
    SUITE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # The sanitizers' options are compiled in: a list of several variables in ENVIRONMENT does not
  # survive the test discovery.
  if(SUITE_SANITIZE)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/sanitizer_options.cpp)
    target_compile_definitions(${name} PRIVATE SUITE_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
