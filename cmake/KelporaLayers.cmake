# How the libraries of the platform layer (and the windows above them) keep
# to their arrows. See platform/README.md for the table of arrows.

# kelpora_expose_headers(<target> <PUBLIC|INTERFACE> <folder>...)
#
# Gives <target> an include root of its own in which every header of each
# folder appears under the folder's name ("fs/Paths.h") and nothing else
# does. The root holds one forwarding header per real header, so an include
# found through it reads the real file (and error messages name it), while a
# folder's neighbours and subfolders stay out of sight. A library that does
# not link <target> has no way to name its headers.
function(kelpora_expose_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  set(made)
  foreach(folder IN LISTS ARGN)
    get_filename_component(folder ${folder} ABSOLUTE)
    get_filename_component(name ${folder} NAME)
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
      get_filename_component(file ${header} NAME)
      file(CONFIGURE OUTPUT ${root}/${name}/${file} CONTENT "#include \"@header@\"\n" @ONLY)
      list(APPEND made ${root}/${name}/${file})
    endforeach()
  endforeach()
  # A header that moved away must not stay reachable under its old name.
  file(GLOB_RECURSE present ${root}/*.h)
  foreach(old IN LISTS present)
    if(NOT old IN_LIST made)
      file(REMOVE ${old})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# kelpora_check_links(<target>)
#
# Links every object of the static library <target> into a program of its
# own with nothing but the libraries <target> itself links. A call into a
# library it may not use (a widget class from a layer allowed only Qt Gui, a
# function declared by hand across layers) is an undefined reference there,
# so the build stops even where an include slipped through.
function(kelpora_check_links target)
  if(KELPORA_FUZZ)
    return()   # the fuzzing runtime is linked into the fuzzers only
  endif()
  add_executable(${target}_link_check ${KELPORA_LAYERS_DIR}/LinkCheck.cpp)
  target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${target}_link_check PROPERTIES AUTOMOC OFF AUTORCC OFF)
endfunction()

set(KELPORA_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})
