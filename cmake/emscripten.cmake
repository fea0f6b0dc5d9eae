# Build for WebAssembly with Debian's emscripten (3.1.6), through its own
# platform file rather than emcmake, whose Node option Node 20 rejects. MPFR
# and GMP are static archives that scripts/dev web builds from Debian's
# sources into USART_DEPS_PREFIX (set by the preset).
# Node runs the test programs; its own fetch breaks this emscripten's loader
# of the .wasm file beside the program.
find_program(USART_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${USART_NODE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${USART_DEPS_PREFIX})
# emcc runs its JavaScript tools under Node, which finds acorn in Debian's
# folder only when told (NodeSource's Node does not look there).
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
# The program throws its failures: emscripten leaves exceptions off unless
# both the compile and the link ask for them.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
if(USART_DEPS_PREFIX)
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -L${USART_DEPS_PREFIX}/lib")
endif()
