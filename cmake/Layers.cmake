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

# Every target that the directory DIR and those below it define.
function(zarbix_targets_under dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        zarbix_targets_under(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# zarbix_write_link_graph(FILE): a line "FOLDER:" for each folder holding a
# target, and "FOLDER: LINKED" for each library of the project that one of its
# targets links, folders relative to the source tree; the layers test checks
# cmake/layers.txt against it. Call it once every target is defined.
function(zarbix_write_link_graph file)
    zarbix_targets_under(${CMAKE_SOURCE_DIR} targets)
    set(lines "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "UTILITY")
            continue() # copies, packages and code generators compile nothing
        endif()
        get_target_property(source ${target} SOURCE_DIR)
        file(RELATIVE_PATH from ${CMAKE_SOURCE_DIR} ${source})
        list(APPEND lines "${from}:") # a folder that links nothing is listed too
        get_target_property(links ${target} LINK_LIBRARIES)
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            if(link MATCHES "^::@" OR NOT TARGET ${link})
                continue() # a directory marker, a generator expression or a system library
            endif()
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link ${aliased})
            endif()
            get_target_property(imported ${link} IMPORTED)
            if(imported)
                continue() # Qt, GoogleTest and the like
            endif()
            get_target_property(linked ${link} SOURCE_DIR)
            file(RELATIVE_PATH to ${CMAKE_SOURCE_DIR} ${linked})
            list(APPEND lines "${from}: ${to}")
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES lines)
    list(SORT lines)
    list(JOIN lines "\n" text)
    file(GENERATE OUTPUT ${file} CONTENT "${text}\n")
endfunction()
