# Shared by the toolchain files beside it: a Debian cross compiler for VEK_TARGET_TRIPLE, its
# libraries in /usr/<triple>, and qemu-user to run what it builds. Set before including:
#   VEK_TARGET_TRIPLE        e.g. arm-linux-gnueabihf
#   VEK_TARGET_PROCESSOR     CMAKE_SYSTEM_PROCESSOR, e.g. arm
#   VEK_TARGET_QEMU          the qemu-user program, e.g. qemu-arm
#   VEK_TARGET_DEB_ARCH      the Debian architecture of the packages built, e.g. armhf
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VEK_TARGET_PROCESSOR})
set(CMAKE_C_COMPILER ${VEK_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VEK_TARGET_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VEK_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs every test program through it, and runVek every vek it starts, since a foreign
# executable cannot be started directly without binfmt_misc.
find_program(VEK_QEMU_PROGRAM ${VEK_TARGET_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VEK_QEMU_PROGRAM} -L /usr/${VEK_TARGET_TRIPLE})

# The library and its pkg-config file go to the target's multiarch folder, as Debian has them;
# the compiler does not name the folder to CMake when it cross-compiles.
set(CMAKE_INSTALL_LIBDIR lib/${VEK_TARGET_TRIPLE} CACHE PATH "Object code libraries")
# dpkg --print-architecture names the build machine's, not the target's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VEK_TARGET_DEB_ARCH})
# dpkg-shlibdeps knows only the build machine's libraries, so the dependencies are named here:
# the 64-bit time functions came with glibc 2.34, and the C++ library is that of GCC 12.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1, libstdc++6 (>= 12)")
