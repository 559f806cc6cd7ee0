# Run with cmake -P at build time: writes OUTPUT, a C++ source defining one
# function per embedded file that returns the file's bytes.
# -DOUTPUT=file.cpp -DHEADER=name.h -DFUNCTIONS="Name1;Name2" -DFILES="path1;path2"
list(LENGTH FUNCTIONS count)
set(body "// Generated at build time from the delivered data files; do not edit.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace pxterm {\nnamespace {\n")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET FUNCTIONS ${i} function)
  list(GET FILES ${i} path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n  "
         bytes "${bytes}")
  # A trailing zero keeps the array non-empty when the file is.
  string(APPEND body "const unsigned char k${function}[] = {\n  ${bytes}0};\n")
endforeach()
string(APPEND body "}  // namespace\n\n")
foreach(i RANGE ${last})
  list(GET FUNCTIONS ${i} function)
  string(APPEND body "std::string_view ${function}() {\n"
         "  return {reinterpret_cast<const char*>(k${function}), sizeof k${function} - 1};\n}\n")
endforeach()
string(APPEND body "\n}  // namespace pxterm\n")
file(WRITE "${OUTPUT}.new" "${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
