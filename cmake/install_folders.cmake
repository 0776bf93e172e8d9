# Run by `cmake --install` and by cpack before a component's files are installed: makes each
# folder the component installs into that is missing, with its missing parents, mode 0755
# whatever the umask (the install's own folders would get the umask's mode: 0700 under 077).
# Folders that already exist are left as they are. Set by the install rule that includes it:
# VEK_FOLDERS, relative to the prefix.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(folder IN LISTS VEK_FOLDERS)
  cmake_path(APPEND root "${folder}" OUTPUT_VARIABLE path)
  set(missing)
  while(NOT EXISTS "${path}")
    list(PREPEND missing "${path}")
    cmake_path(GET path PARENT_PATH path)
  endwhile()
  foreach(path IN LISTS missing)
    file(MAKE_DIRECTORY "${path}")
    file(CHMOD "${path}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
      GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endforeach()
