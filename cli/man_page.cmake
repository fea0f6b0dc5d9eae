# cmake -DPROGRAM=usartgen -DHELP2MAN=help2man -DOUTPUT=usartgen.1 -P man_page.cmake
# help2man reads the program's --help and --version; each command's --help
# goes in as a section of its own. Written gzipped, with no time stamp.
set(include ${OUTPUT}.include)
file(WRITE ${include} "[COMMANDS]\n")
foreach(command IN ITEMS mcus code check table)
  execute_process(COMMAND ${PROGRAM} ${command} --help
    OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help exited with ${status}")
  endif()
  # roff: a backslash is written \e, a line's leading dot or quote escaped.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  file(APPEND ${include} ".SS \"usartgen ${command}\"\n.nf\n${help}.fi\n")
endforeach()
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 "--name=USART set-up and init code for classic-USART AVRs"
          --include=${include} --output=${OUTPUT} ${PROGRAM}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
execute_process(COMMAND gzip -9nf ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
