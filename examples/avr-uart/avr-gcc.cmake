# avr-gcc for a bare AVR: no operating system; -mmcu is the project's.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR avr)
set(CMAKE_C_COMPILER avr-gcc)
# The compiler check links no program for a device it does not know yet.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
