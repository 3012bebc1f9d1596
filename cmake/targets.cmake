# add_layer(<name> SOURCES <file>... [DEPENDS <target>...])
#
# A layer is an object library, because an archive would drop the objects that only have static
# initialisers. Whatever links a layer gets its objects and those of the layers below it.
function(add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(${name} OBJECT ${arg_SOURCES})
  target_sources(${name} INTERFACE $<$<NOT:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,OBJECT_LIBRARY>>:$<TARGET_OBJECTS:${name}>>)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
endfunction()

# export_only(<target> <version script>)
#
# Hidden visibility alone still exports the standard library's templates, and some of those would
# keep a library loaded after dlclose.
function(export_only target script)
  target_link_options(${target} PRIVATE LINKER:--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
