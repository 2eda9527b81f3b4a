# Each library folder is one layer: its headers are reached as "FOLDER/name.h",
# and only by targets that link the folder's library, so the link graph is
# also the graph of what may be included. A folder's include root is a
# directory of the build tree holding one link to the source folder.
function(zarbix_expose_folder target folder)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# zarbix_layer(NAME SOURCES...): the static library of the folder of the
# calling CMakeLists.txt, target NAME with the alias zarbix::NAME.
function(zarbix_layer name)
    add_library(${name} STATIC ${ARGN})
    add_library(zarbix::${name} ALIAS ${name})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    zarbix_expose_folder(${name} ${folder})
endfunction()
