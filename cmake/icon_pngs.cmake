# The icon's PNGs at every size the desktops use, rendered from its SVG by
# the render_icon build tool (tools/): the Linux window's icon and theme
# icons, and the entries of the Windows icon file.
set(USART_ICON_SIZES 16 32 48 64 128 256)

# usart_render_icon_pngs(<list variable> <svg> <folder>): adds the commands
# that render folder/icon-<size>.png; the list gets the files, smallest first.
function(usart_render_icon_pngs out svg folder)
  set(pngs)
  foreach(size IN LISTS USART_ICON_SIZES)
    set(png ${folder}/icon-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND render_icon ${svg} ${size} ${png}
      DEPENDS render_icon ${svg}
      COMMENT "Rendering the icon at ${size} px"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${out} ${pngs} PARENT_SCOPE)
endfunction()
