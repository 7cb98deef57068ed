# quorbelin_embed(<target> <function-name> <base-dir> <file>...)
# Compiles the files into <target> as byte arrays and defines
#   const std::vector<EmbeddedFile>& <function-name>();
# (see platform/rtl/Embedded.h) listing them by their path relative to <base-dir>.
function(quorbelin_embed target fn base)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${fn}_embedded.cpp)
  set(deps)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${base})
    list(APPEND deps ${abs})
  endforeach()
  # A list cannot cross the command line whole: pass it joined with "|".
  string(REPLACE ";" "|" joined "${deps}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DFN=${fn} -DBASE=${base} "-DFILES=${joined}"
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedGen.cmake
    DEPENDS ${deps} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/EmbedGen.cmake
    COMMENT "Embedding files for ${fn}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
