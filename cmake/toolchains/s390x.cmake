# Debian s390x, big-endian:
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x.cmake
set(VEK_TARGET_TRIPLE s390x-linux-gnu)
set(VEK_TARGET_PROCESSOR s390x)
set(VEK_TARGET_QEMU qemu-s390x)
set(VEK_TARGET_DEB_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross_debian.cmake)
