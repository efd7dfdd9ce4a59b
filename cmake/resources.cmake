# The resource archive and the install folder, built from the sources under
# data/ by the resource builder (tools/resbuild):
#   ${HV_INSTALL_DIR}/HVVKR.RES    the resource archive
#   ${HV_INSTALL_DIR}/HVVKR.INI    the default preferences (paths = the folder)
#   ${HV_GENERATED_DIR}/lexwords.h the dictionary's word numbers by name
# Target hv_resources (part of ALL) makes them; code that includes
# "lexwords.h" links hv_lexwords, which puts the generated folder on its
# include path and orders its build after the generation.

if(NOT DEFINED HV_INSTALL_DIR)
  set(HV_INSTALL_DIR ${CMAKE_BINARY_DIR}/install)
endif()
set(HV_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${HV_GENERATED_DIR} ${HV_INSTALL_DIR})

# Every source: a file added under data/ re-runs the configuration.
file(GLOB_RECURSE HV_DATA_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)

# The TrueType faces the fonts are rasterised from: every face in the folder
# that the font list's "folder" line names, so that a changed face rebuilds
# the fonts; an edit of the list reconfigures (the folder may change).
set(HV_FONT_FACES)
set(_hv_font_list ${PROJECT_SOURCE_DIR}/data/fonts/fonts.txt)
if(EXISTS ${_hv_font_list})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_hv_font_list})
  file(STRINGS ${_hv_font_list} _hv_font_folder REGEX "^folder[ \t]+[^ \t#]+")
  if(_hv_font_folder)
    list(GET _hv_font_folder 0 _hv_font_folder)
    string(REGEX REPLACE "^folder[ \t]+([^ \t#]+).*$" "\\1" _hv_font_folder "${_hv_font_folder}")
    if(NOT IS_ABSOLUTE ${_hv_font_folder})
      set(_hv_font_folder ${PROJECT_SOURCE_DIR}/data/fonts/${_hv_font_folder})
    endif()
    file(GLOB HV_FONT_FACES ${_hv_font_folder}/*.ttf)
  endif()
endif()

set(HV_RESOURCE_OUTPUTS
  ${HV_GENERATED_DIR}/lexwords.h
  ${HV_INSTALL_DIR}/HVVKR.RES
  ${HV_INSTALL_DIR}/HVVKR.INI)

# resbuild rewrites only the outputs whose content changes, so a data edit
# that leaves the word numbers alone recompiles nothing.
add_custom_command(
  OUTPUT ${HV_RESOURCE_OUTPUTS}
  COMMAND resbuild --data ${PROJECT_SOURCE_DIR}/data --out ${HV_INSTALL_DIR}
          --header ${HV_GENERATED_DIR}/lexwords.h
  DEPENDS resbuild ${HV_DATA_SOURCES} ${HV_FONT_FACES}
  COMMENT "Building the resource archive and the install folder from data/"
  VERBATIM)

# The one target that owns the outputs above; everything else depends on it.
add_custom_target(hv_resources ALL DEPENDS ${HV_RESOURCE_OUTPUTS})

add_library(hv_lexwords INTERFACE)
target_include_directories(hv_lexwords INTERFACE ${HV_GENERATED_DIR})
add_dependencies(hv_lexwords hv_resources)
