# Cross build for 64-bit Windows with Debian's mingw-w64 compiler, its posix
# threads flavour (std::thread and std::mutex need it). MPFR and GMP are
# static archives that scripts/dev windows cross-builds from Debian's sources
# into USART_DEPS_PREFIX (set by the preset). The programs are linked
# statically, so they need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${USART_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# MPFR and GMP are linked by name (settings/CMakeLists.txt).
if(USART_DEPS_PREFIX)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${USART_DEPS_PREFIX}/lib")
endif()
# Test discovery and CTest run the test programs under Wine, in a prefix of
# the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
