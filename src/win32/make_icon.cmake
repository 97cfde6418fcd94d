# Renders the program's SVG icon at the sizes Windows asks for and packs them into one .ico.
# Run with -DSVG=... -DICO=... -DWORK=... -DRSVG=... -DICOTOOL=...
file(MAKE_DIRECTORY ${WORK})
set(images)
foreach(size 16 20 24 32 40 48 64 128)
    execute_process(COMMAND ${RSVG} -w ${size} -h ${size} -o ${WORK}/icon-${size}.png ${SVG}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "rsvg-convert could not draw the icon at ${size} px")
    endif()
    list(APPEND images ${WORK}/icon-${size}.png)
endforeach()
# The largest size stays PNG-compressed inside the .ico, as the shell expects it.
execute_process(COMMAND ${RSVG} -w 256 -h 256 -o ${WORK}/icon-256.png ${SVG} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw the icon at 256 px")
endif()
execute_process(COMMAND ${ICOTOOL} -c -o ${ICO} ${images} --raw=${WORK}/icon-256.png
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "icotool could not pack the icon")
endif()
