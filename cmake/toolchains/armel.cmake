# Debian armel (ARMv5 and ARMv6 with soft float: Raspberry Pi Zero and 1, which armhf does not
# serve), run as the Pi's ARM1176 processor:
#   cmake -S . -B build-armel --toolchain cmake/toolchains/armel.cmake
set(VEK_TARGET_TRIPLE arm-linux-gnueabi)
set(VEK_TARGET_PROCESSOR arm)
set(VEK_TARGET_QEMU qemu-arm)
set(VEK_TARGET_QEMU_OPTIONS -cpu arm1176)
set(VEK_TARGET_DEB_ARCH armel)
include(${CMAKE_CURRENT_LIST_DIR}/cross_debian.cmake)
