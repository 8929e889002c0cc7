# parcelwright_embed_files(TARGET tgt FILES f1 f2 ... [NAMES n1 n2 ...])
# Compiles each file into the target under a name that host::FindEmbeddedFile looks
# up; names default to the file's name. On Windows each becomes a resource of type
# FILEDATA; elsewhere a byte table that the assembler pulls in (.incbin), so large
# files cost no generated source.
function(parcelwright_embed_files)
  cmake_parse_arguments(ARG "" "TARGET" "FILES;NAMES" ${ARGN})
  set(body "")
  set(entries "")
  set(index 0)
  set(inputs "")
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(abs ${file} ABSOLUTE)
    list(APPEND inputs ${abs})
    if(ARG_NAMES)
      list(GET ARG_NAMES ${index} name)
    else()
      get_filename_component(name ${file} NAME)
    endif()
    if(WIN32)
      string(APPEND body "\"${name}\" FILEDATA \"${abs}\"\n")
    else()
      set(sym "parcelwright_embed_${ARG_TARGET}_${index}")
      string(MAKE_C_IDENTIFIER ${sym} sym)
      string(APPEND body
        "extern \"C\" const unsigned char ${sym}[];\n"
        "extern \"C\" const unsigned char ${sym}_end[];\n"
        "__asm__(\".section .rodata\\n.balign 16\\n.global ${sym}\\n${sym}:\\n.incbin \\\"${abs}\\\"\\n.global ${sym}_end\\n${sym}_end:\\n.byte 0\\n.previous\\n\");\n")
      string(APPEND entries "    {\"${name}\", ${sym}, static_cast<size_t>(${sym}_end - ${sym})},\n")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(WIN32)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_embedded.rc)
  else()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_embedded.cpp)
    string(PREPEND body "#include \"host/EmbeddedData.h\"\n\n")
    string(APPEND body
      "\nnamespace {\nconst host::EmbeddedFile kFiles[] = {\n${entries}};\n"
      "const host::EmbeddedFileRegistration kRegistration(kFiles, sizeof(kFiles) / sizeof(kFiles[0]));\n}\n")
  endif()
  file(CONFIGURE OUTPUT ${out} CONTENT "${body}" @ONLY)
  target_sources(${ARG_TARGET} PRIVATE ${out})
  set_source_files_properties(${out} PROPERTIES OBJECT_DEPENDS "${inputs}")
endfunction()
