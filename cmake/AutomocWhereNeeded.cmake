# velmar_automoc_where_needed(): moc runs only for a target with a class it
# must see. Every target starts with AUTOMOC on (CMAKE_AUTOMOC); a target none
# of whose sources, nor the header beside each source (the files AUTOMOC
# itself scans), holds Q_OBJECT, Q_GADGET, Q_NAMESPACE or Q_PLUGIN_METADATA,
# or includes a moc file, gets it turned off. Its generated moc file would be
# empty and would still be compiled, with its precompiled header, for nothing.
# Decided when CMake configures: a file that gains the first Q_OBJECT of its
# target links ("undefined reference to vtable") once CMake has run again
# (`cmake build`, or touch the target's CMakeLists.txt).
function(velmar_automoc_where_needed)
  velmar_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(automoc ${t} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(needed FALSE)
    foreach(source ${sources})
      if(source MATCHES "\\$<")
        # A generator expression names files only at build time: keep moc.
        set(needed TRUE)
        break()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE file)
      set(candidates ${file})
      if(file MATCHES "\\.(cpp|cc|cxx)$")
        string(REGEX REPLACE "\\.[^.]+$" "" stem ${file})
        list(APPEND candidates ${stem}.h ${stem}.hpp ${stem}_p.h)
      endif()
      foreach(candidate ${candidates})
        if(EXISTS ${candidate} AND NOT IS_DIRECTORY ${candidate})
          file(STRINGS ${candidate} hits LIMIT_COUNT 1
            REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include[ \t]*[\"<](moc_|[^\">]*\\.moc[\">])")
          if(hits)
            set(needed TRUE)
            break()
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    else()
      # The moc outputs compile in their classes' own files (each .cpp
      # includes its moc_<name>.cpp), so the target's moc file is mostly
      # empty: it is compiled without the precompiled header, which would
      # cost a second or so to load for nothing. What it does hold (a class
      # whose .cpp does not include its moc output) includes its own header,
      # and every header compiles alone.
      get_target_property(bin ${t} BINARY_DIR)
      set_source_files_properties(${bin}/${t}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${t}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
