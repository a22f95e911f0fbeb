# Run at install time (from Install.cmake): writes the desktop entry with the
# program's full installed path and installs it. CMAKE_INSTALL_PREFIX here is
# the prefix of this install, `cmake --install --prefix` included; DESTDIR is
# added by file(INSTALL).

# One Exec argument: a path with a reserved character goes in double quotes,
# with ", `, $ and \ escaped by a backslash inside them; a per cent sign is
# doubled so it is not read as a field code. The string escapes of the entry
# file then double every backslash once more.
function(kelpora_desktop_exec_arg path out)
  string(REPLACE "%" "%%" arg "${path}")
  if(arg MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" arg "${arg}")
    string(REPLACE "\"" "\\\"" arg "${arg}")
    string(REPLACE "`" "\\`" arg "${arg}")
    string(REPLACE "$" "\\$" arg "${arg}")
    set(arg "\"${arg}\"")
  endif()
  string(REPLACE "\\" "\\\\" arg "${arg}")
  set(${out} "${arg}" PARENT_SCOPE)
endfunction()

set(bindir "${KELPORA_BINDIR}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
kelpora_desktop_exec_arg("${bindir}/Kelpora" KELPORA_DESKTOP_EXEC)
configure_file("${KELPORA_DESKTOP_TEMPLATE}" "${KELPORA_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELPORA_APPLICATIONS_DIR}"
     TYPE FILE FILES "${KELPORA_DESKTOP_OUT}")
