# cmake -P program_output.cmake OUTPUT PROGRAM [ARG]...
# Writes what PROGRAM writes on standard output to OUTPUT; fails when it does.
math(EXPR last "${CMAKE_ARGC} - 1")
set(command)
foreach(i RANGE 4 ${last})
  list(APPEND command "${CMAKE_ARGV${i}}")
endforeach()
execute_process(COMMAND ${command} OUTPUT_FILE ${CMAKE_ARGV3} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${CMAKE_ARGV3})
  message(FATAL_ERROR "${command} exited with ${status}")
endif()
