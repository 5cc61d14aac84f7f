# velmar_write_include_map(<file>): writes, at generate time, one line per
# compiled target of the source tree for the layering check
# (scripts/check_layers.py), which resolves every include through the folders
# the compiler searches:
#   root<TAB><source folder>
#   target<TAB><name><TAB><folder><TAB><sources, ;-separated><TAB><include folders, ;-separated>
# The include folders are the target's own with those its links bring
# (INCLUDE_DIRECTORIES as the compiler sees it).
function(velmar_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    velmar_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(velmar_write_include_map file)
  velmar_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "root\t${PROJECT_SOURCE_DIR}\n")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    string(APPEND lines "target\t${t}\t${dir}\t$<JOIN:$<TARGET_PROPERTY:${t},SOURCES>,;>\t"
      "$<JOIN:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>,;>\n")
  endforeach()
  file(GENERATE OUTPUT ${file} CONTENT "${lines}")
endfunction()
