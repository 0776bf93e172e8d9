# The programs in the build folder search the build folder for the library, and nowhere else:
# an empty entry in a RUNPATH is the current folder, whose libraries anyone may have put there.
# Usage: cmake -Dfolder=<build folder> -Dprograms=<program;program...> -P check_runpath.cmake
foreach(program IN LISTS programs)
  file(READ_ELF "${program}" RUNPATH entries CAPTURE_ERROR failure)
  if(failure)
    message(FATAL_ERROR "${program}: ${failure}")
  endif()
  if(NOT entries STREQUAL folder)
    message(FATAL_ERROR "${program} has the RUNPATH [${entries}], not [${folder}]")
  endif()
endforeach()
