# Debian arm64 (Raspberry Pi 3 and later on a 64-bit system):
#   cmake -S . -B build-arm64 --toolchain cmake/toolchains/arm64.cmake
set(VEK_TARGET_TRIPLE aarch64-linux-gnu)
set(VEK_TARGET_PROCESSOR aarch64)
set(VEK_TARGET_QEMU qemu-aarch64)
set(VEK_TARGET_DEB_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/cross_debian.cmake)
# qemu's most capable processor, so that the tests also run the SVE kernels.
set(VEK_TARGET_QEMU_OPTIONS -cpu max)
