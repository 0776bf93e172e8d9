# Debian armhf (ARMv7 with hard float: Raspberry Pi 2 and later on a 32-bit system):
#   cmake -S . -B build-armhf --toolchain cmake/toolchains/armhf.cmake
set(VEK_TARGET_TRIPLE arm-linux-gnueabihf)
set(VEK_TARGET_PROCESSOR arm)
set(VEK_TARGET_QEMU qemu-arm)
set(VEK_TARGET_DEB_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/cross_debian.cmake)
