# Run by `cmake --install` and by cpack after the programs and the library are installed, when
# the prefix is known. Set by the install rule that includes it: VEK_INSTALLED_FILES (paths
# relative to the prefix), VEK_LIBDIR (relative to the prefix), VEK_OBJCOPY and
# VEK_DROP_SEARCH_PATH (whether the files are programs with a search path for the library).
# - The programs' search path for the library is needed only where the loader would not look
#   by itself: in its trusted folders (/usr as the packages have it) it is taken out, so that the
#   packages carry no search path at all.
# - A stripped install drops the compiler's .comment and .note sections too, as Debian's own
#   packaging does.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH VEK_LIBDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
  OUTPUT_VARIABLE libdir)
string(REGEX MATCH "^/(usr/)?lib(/[^/]+-linux-[^/]+)?/?$" trustedLibdir "${libdir}")
foreach(file IN LISTS VEK_INSTALLED_FILES)
  if(trustedLibdir AND VEK_DROP_SEARCH_PATH)
    file(RPATH_REMOVE FILE "${root}/${file}")
  endif()
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "${VEK_OBJCOPY}" --remove-section=.comment --remove-section=.note
      "${root}/${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${VEK_OBJCOPY} could not drop the .comment section of ${root}/${file}")
    endif()
  endif()
endforeach()
