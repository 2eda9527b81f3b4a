# Copies the data folder SRC to DST: every file is refreshed except config.ini,
# which is copied only when DST has none.
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(f IN LISTS files)
    if(f STREQUAL "config.ini" AND EXISTS ${DST}/${f})
        continue()
    endif()
    get_filename_component(dir ${DST}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${SRC}/${f} ${DST}/${f} ONLY_IF_DIFFERENT)
endforeach()
