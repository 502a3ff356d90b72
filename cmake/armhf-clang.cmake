# The device's own processor: 32-bit ARM, hard float, where `char` is unsigned
# and unaligned access matters. clang cross-compiles against Debian's armhf
# multiarch libraries (Debian's cross gcc cannot be installed beside
# gcc-multilib, which the i386 build needs); programs and tests run under
# qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VT_ARMHF_TRIPLE arm-linux-gnueabihf)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VT_ARMHF_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VT_ARMHF_TRIPLE})
# qemu-user lets misaligned loads and stores pass where the device faults:
# every misaligned access traps instead (no sanitizer runtime needed).
set(CMAKE_C_FLAGS_INIT "-fsanitize=alignment -fsanitize-trap=alignment")
set(CMAKE_CXX_FLAGS_INIT "-fsanitize=alignment -fsanitize-trap=alignment")
# x86's GNU ld cannot link ARM objects; lld can.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_LIBRARY_ARCHITECTURE ${VT_ARMHF_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/lib/${VT_ARMHF_TRIPLE})
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/i386-linux-gnu)
set(CMAKE_SYSTEM_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib/i386-linux-gnu)
# The armhf loader and libraries live in the multiarch root (/lib, /usr/lib/arm-linux-gnueabihf).
find_program(VT_QEMU_ARM qemu-arm REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VT_QEMU_ARM} CACHE FILEPATH "")
