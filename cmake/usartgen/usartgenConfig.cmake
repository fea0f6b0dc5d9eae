# find_package(usartgen): the usartgen program as the imported target
# usartgen::usartgen, and usartgen_add_init(), which makes a target's USART
# init code at build time:
#
#   usartgen_add_init(TARGET firmware MCU atmega328p CLOCK 16MHz
#     USART 0:115200,8N1,rx,tx [USART 1:9600,7E2,rx] ...
#     [LIMIT recommended|maximum] [NAME file_name])
#
# At build time `usartgen check` grades every USART (the build stops when one
# is beyond LIMIT, recommended by default), then `usartgen code` writes
# <current binary dir>/<NAME>.c (NAME: <target>_usart), which is added to the
# target's sources. The code is made again when the options or the program
# change.
include(${CMAKE_CURRENT_LIST_DIR}/usartgenTargets.cmake)

function(usartgen_add_init)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;MCU;CLOCK;LIMIT;NAME" "USART")
  foreach(required IN ITEMS TARGET MCU CLOCK USART)
    if(NOT arg_${required})
      message(FATAL_ERROR "usartgen_add_init: ${required} is missing")
    endif()
  endforeach()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "usartgen_add_init: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${arg_TARGET})
    message(FATAL_ERROR "usartgen_add_init: no target ${arg_TARGET}")
  endif()
  if(NOT arg_LIMIT)
    set(arg_LIMIT recommended)
  endif()
  if(NOT arg_NAME)
    set(arg_NAME ${arg_TARGET}_usart)
  endif()

  set(target_options --mcu ${arg_MCU} --clock ${arg_CLOCK})
  foreach(usart IN LISTS arg_USART)
    list(APPEND target_options --usart ${usart})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.c)
  # The options as a file that changes only when they do: a Makefile build
  # does not see a changed command line.
  set(options_file ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.usartgen)
  string(REPLACE ";" "\n" options_text "${target_options};--limit;${arg_LIMIT}")
  file(CONFIGURE OUTPUT ${options_file} CONTENT "${options_text}\n" @ONLY)
  add_custom_command(OUTPUT ${output}
    COMMAND usartgen::usartgen check ${target_options} --limit ${arg_LIMIT}
    COMMAND usartgen::usartgen code ${target_options} -o ${output}
    DEPENDS usartgen::usartgen ${options_file}
    COMMENT "usartgen: USART init code for ${arg_MCU} at ${arg_CLOCK}"
    VERBATIM)
  target_sources(${arg_TARGET} PRIVATE ${output})
endfunction()
