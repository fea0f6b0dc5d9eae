# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64
# libraries of the multiarch folders (libmpfr-dev:arm64, libgmp-dev:arm64).
# The programs are linked statically, so qemu-user runs them without an arm64
# loader or library path. GoogleTest's linker warning about getaddrinfo in a
# static program concerns its streaming listener, which the tests never use.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# Test discovery and CTest run the test programs through the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
