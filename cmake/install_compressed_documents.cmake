# Run by `cmake --install` and by cpack: installs the manuals and the changelogs compressed with
# `gzip -9n` (no name, no time stamp, so the same bytes every time). It runs at install time
# because only then is the prefix known, and the manuals name the folder where the sample files
# and json.md are installed. The compressed files are made in a scratch folder, so that a `sudo cmake
# --install` leaves nothing of root's in the build folder.
# Set by the install rule that includes it: VEK_SOURCE_DIR, VEK_BINARY_DIR, VEK_MANDIR and
# VEK_DOCDIR (the last two relative to the prefix, or absolute; VEK_MANDIR empty for a package
# without the manual).
find_program(VEK_GZIP gzip)
if(NOT VEK_GZIP)
  message(FATAL_ERROR "gzip is not installed; the manual and the changelogs are installed "
    "compressed with it: apt-get install gzip")
endif()

cmake_path(ABSOLUTE_PATH VEK_MANDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE mandir)
cmake_path(ABSOLUTE_PATH VEK_DOCDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE docdir)
if(DEFINED ENV{TMPDIR})
  set(scratch "$ENV{TMPDIR}")
else()
  set(scratch /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(scratch "${scratch}/vek-install-${suffix}")
file(MAKE_DIRECTORY "${scratch}")

foreach(page vek.1 pfh.1)
  file(READ ${VEK_SOURCE_DIR}/man/${page} manual)
  string(REPLACE /usr/share/doc/vek/ "${docdir}/" manual "${manual}")
  file(WRITE "${scratch}/${page}" "${manual}")
endforeach()
file(COPY_FILE ${VEK_SOURCE_DIR}/NEWS "${scratch}/changelog")
file(COPY_FILE ${VEK_BINARY_DIR}/changelog.Debian "${scratch}/changelog.Debian")
execute_process(COMMAND ${VEK_GZIP} -9nf vek.1 pfh.1 changelog changelog.Debian
  WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "gzip could not compress the manual and the changelogs in ${scratch}")
endif()
if(NOT VEK_MANDIR STREQUAL "")
  file(INSTALL "${scratch}/vek.1.gz" "${scratch}/pfh.1.gz" DESTINATION "${mandir}/man1"
    TYPE FILE)
endif()
file(INSTALL "${scratch}/changelog.gz" "${scratch}/changelog.Debian.gz" DESTINATION "${docdir}"
  TYPE FILE)
file(REMOVE_RECURSE "${scratch}")
