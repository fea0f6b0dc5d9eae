# CLI11 and nlohmann's JSON for the Windows cross build: Debian's header-only
# packages (libcli11-dev, nlohmann-json3-dev) in /usr/include, seen through a
# folder of the build that holds only them, since the cross compiler must not
# see /usr/include itself (glibc's headers).
set(USART_HOST_INCLUDE_DIR /usr/include CACHE PATH "Where CLI/ and nlohmann/ are")
set(headers ${PROJECT_BINARY_DIR}/host-headers)
foreach(library IN ITEMS "CLI;CLI.hpp;libcli11-dev" "nlohmann;json.hpp;nlohmann-json3-dev")
  list(GET library 0 folder)
  list(GET library 1 header)
  list(GET library 2 package)
  if(NOT EXISTS ${USART_HOST_INCLUDE_DIR}/${folder}/${header})
    message(FATAL_ERROR "${USART_HOST_INCLUDE_DIR}/${folder}/${header} is missing: install ${package}")
  endif()
  file(MAKE_DIRECTORY ${headers})
  file(CREATE_LINK ${USART_HOST_INCLUDE_DIR}/${folder} ${headers}/${folder} SYMBOLIC)
endforeach()
# Imported, so that their headers are system headers: their warnings are not
# this build's.
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${headers})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${headers})
