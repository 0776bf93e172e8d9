# The built programs search for the library only relative to their own folder ($ORIGIN), and
# never the current folder: an empty entry in a RUNPATH is the current folder, whose libraries
# anyone may have put there.
# Usage: cmake -Dprograms=<program;program...> -P check_runpath.cmake
foreach(program IN LISTS programs)
  file(READ_ELF "${program}" RUNPATH runpath CAPTURE_ERROR failure)
  if(failure)
    message(FATAL_ERROR "${program}: ${failure}")
  endif()
  string(REPLACE ":" ";" entries "${runpath}")
  string(REGEX MATCH "(^|:)(:|$)" empty "${runpath}")
  if(runpath STREQUAL "" OR empty)
    message(FATAL_ERROR "${program} has the RUNPATH [${runpath}], with an empty entry or none")
  endif()
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^\\$ORIGIN(/|$)")
      message(FATAL_ERROR "${program} has the RUNPATH [${runpath}]: ${entry} is not beside it")
    endif()
  endforeach()
endforeach()
