# GoogleTest: the build machine's own, or, for another machine, built here from Debian's sources
# (the googletest package), so that no GoogleTest library of the target is needed. GTest_FOUND
# tells the tests whether they can be built.
if(CMAKE_CROSSCOMPILING)
  set(VEK_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
  if(NOT EXISTS ${VEK_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest sources in ${VEK_GOOGLETEST_SOURCE}: apt-get install googletest")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${VEK_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(library gtest gtest_main)
    # Not our code: its warnings (GCC 12 gives false ones in it) must not stop the build.
    target_compile_options(${library} PRIVATE -w)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
  set(GTest_FOUND TRUE)
else()
  find_package(GTest)
endif()
