# Run by `cmake --install` and by cpack: installs the Python package where the system's Python
# looks for it under the prefix, which only the install knows. Under /usr (the python3-pfh
# package) that is Debian's lib/python3/dist-packages, shared by its Python versions; under any
# other prefix, /usr/local included, lib/python3.X/dist-packages of the version built for, the
# folder Debian's Python searches there. Set by the install rule that includes it:
# VEK_PYTHON_VERSION (3.X), VEK_PYTHON_MODULE and VEK_PYTHON_FILES (paths in the build),
# VEK_LIBDIR, VEK_OBJCOPY, VEK_STRIP and VEK_SOURCE_DIR.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(packageDir lib/python3/dist-packages/pfh)
else()
  set(packageDir lib/python${VEK_PYTHON_VERSION}/dist-packages/pfh)
endif()
set(VEK_FOLDERS "${packageDir}")
include("${VEK_SOURCE_DIR}/cmake/install_folders.cmake")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${packageDir}" TYPE SHARED_LIBRARY
  FILES "${VEK_PYTHON_MODULE}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${packageDir}" TYPE FILE
  FILES ${VEK_PYTHON_FILES})
cmake_path(GET VEK_PYTHON_MODULE FILENAME module)
set(VEK_INSTALLED_FILES "${packageDir}/${module}")
# Stripped as a shared library is, install(TARGETS) not having installed it.
if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND "${VEK_STRIP}" --strip-unneeded
    "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${packageDir}/${module}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${VEK_STRIP} could not strip ${packageDir}/${module}")
  endif()
endif()
set(VEK_DROP_SEARCH_PATH ON)
include("${VEK_SOURCE_DIR}/cmake/install_programs_finish.cmake")
