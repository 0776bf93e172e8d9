# Run by `cmake --install` and by cpack, before the compressed files are installed: writes
# <build>/compressed/vek.1.gz, changelog.gz and changelog.Debian.gz with `gzip -9n` (no name, no
# time stamp, so the same bytes every time). It runs at install time because only then is the
# prefix known, and the manual names the folder where the sample files are installed.
# Set by the install rule that includes it: VEK_SOURCE_DIR, VEK_BINARY_DIR, VEK_DOCDIR.
find_program(VEK_GZIP gzip)
if(NOT VEK_GZIP)
  message(FATAL_ERROR "gzip is not installed; the manual and the changelogs are installed "
    "compressed with it: apt-get install gzip")
endif()

set(folder ${VEK_BINARY_DIR}/compressed)
file(MAKE_DIRECTORY ${folder})
cmake_path(ABSOLUTE_PATH VEK_DOCDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
  OUTPUT_VARIABLE docdir)
file(READ ${VEK_SOURCE_DIR}/man/vek.1 manual)
string(REPLACE /usr/share/doc/vek/examples "${docdir}/examples" manual "${manual}")
file(WRITE ${folder}/vek.1 "${manual}")
file(COPY_FILE ${VEK_SOURCE_DIR}/NEWS ${folder}/changelog)
file(COPY_FILE ${VEK_BINARY_DIR}/changelog.Debian ${folder}/changelog.Debian)
execute_process(COMMAND ${VEK_GZIP} -9nf vek.1 changelog changelog.Debian
  WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the manual and the changelogs in ${folder}")
endif()
