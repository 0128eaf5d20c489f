# The layer picture: the folders each folder's code may include from. An
# include that reaches elsewhere (the catalog including the facade, say) fails
# the check, at configure time, in the build (whenever a source changes) and in
# ctest. As a script: cmake -DROOT=<tree> -P layers.cmake
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(DD_LAYERS
    "host=host"
    "catalog=host,catalog"
    "shell=host,catalog,shell"
    "support=host,support"
    "hart=hart"
    "refhost=host,refhost"
    "exchange=host,shell,hart,refhost,exchange"
    "methods=host,shell,hart,refhost,exchange,methods"
    "services=host,shell,hart,refhost,exchange,methods,services"
    "sim=host,shell,hart,refhost,exchange,methods,sim"
    "com=host,com,idl"
    "refhost/com=host,refhost,methods,com"
    "server=host,shell,com,server,idl"
    "web=host,shell,refhost,exchange,methods,services,web"
    "tools/ddhost=host,shell,hart,refhost,exchange,methods,services,sim,web,tools")

# The sources a layer holds: its own folder; the catalog with its subfolders.
function(dd_layer_files root layer out)
  set(patterns ${root}/${layer}/*.hpp ${root}/${layer}/*.cpp ${root}/${layer}/*.def)
  if(layer STREQUAL "catalog")
    list(APPEND patterns ${root}/${layer}/*/*.hpp ${root}/${layer}/*/*.cpp)
  endif()
  file(GLOB files ${patterns})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(dd_check_layers root)
  set(wrong "")
  foreach(entry IN LISTS DD_LAYERS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 layer)
    list(GET parts 1 allowedText)
    string(REPLACE "," ";" allowed "${allowedText}")
    dd_layer_files(${root} ${layer} files)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
        # Only paths from the root name a layer; a bare file name is a neighbour.
        if(NOT included MATCHES "/")
          continue()
        endif()
        string(REGEX REPLACE "/.*$" "" top "${included}")
        if(NOT top IN_LIST allowed)
          file(RELATIVE_PATH shown ${root} ${file})
          string(APPEND wrong "\n  ${shown}: #include \"${included}\" (${layer}/ may include from ${allowedText})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(wrong)
    message(FATAL_ERROR "includes across the layers:${wrong}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED ROOT)
  dd_check_layers(${ROOT})
  if(DEFINED STAMP)
    file(TOUCH ${STAMP})
  endif()
endif()
