# Writes the page: the shell with the program's script in it, inline (the
# one file) or as a script file beside it (the folder). emcc's own HTML
# output is not used: Debian's emcc 3.1.6 fails to minify it.
#   cmake -DSHELL=<shell.html> -DSCRIPT=<program.js> -DOUT=<page.html> [-DINLINE=ON] -P page.cmake
file(READ ${SHELL} shell)
if(INLINE)
  file(READ ${SCRIPT} script)
  string(FIND "${script}" "</script" closing)
  if(NOT closing EQUAL -1)
    message(FATAL_ERROR "${SCRIPT} holds </script and cannot be inlined")
  endif()
  set(tag "<script>\n${script}\n</script>")
else()
  get_filename_component(name ${SCRIPT} NAME)
  set(tag "<script src=\"${name}\"></script>")
endif()
string(REPLACE "{{{ SCRIPT }}}" "${tag}" page "${shell}")
file(WRITE ${OUT} "${page}")
