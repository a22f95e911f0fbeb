# Installing Kelpora as a desktop program, and its Debian package.
#
# `cmake --install` puts the program, its desktop entry, its theme icons, its
# AppStream metadata and its manual page under any prefix (DESTDIR honoured);
# `cpack` in the build folder makes kelpora_<version>_<arch>.deb from the same
# rules. Icon caches and the desktop database are left to the system: Debian's
# file triggers on the icon and application folders refresh them when the
# package is installed, and the install rule writes nothing but its own files.
include(GNUInstallDirs)

# The desktop entry, icon and metadata are named after this id, and the
# program announces it to the desktop.
set(KELPORA_APP_ID org.kelpora.kelpora)
target_compile_definitions(Kelpora PRIVATE KELPORA_APP_ID="${KELPORA_APP_ID}")
# Relocations resolved at start and then made read-only, as Debian builds its
# own programs.
target_link_options(Kelpora PRIVATE LINKER:-z,relro,-z,now)
set(KELPORA_RELEASE_DATE 2026-12-12)
set(KELPORA_MAINTAINER "The Kelpora developers <developers@kelpora.org>")
# Fonts the program draws with. The binary does not link them, so the package
# names them itself; add a Debian package name here for each new face.
set(KELPORA_RUNTIME_FONTS fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea
    fonts-urw-base35 fonts-wqy-microhei)
# Other run-time needs that the library dependencies of the binary don't show:
# the toolkit's display plugins.
set(KELPORA_RUNTIME_PACKAGES qt6-qpa-plugins)

set(KELPORA_DATA ${CMAKE_SOURCE_DIR}/data)
set(KELPORA_DATA_OUT ${CMAKE_BINARY_DIR}/data)
# Debian's documentation folder is named after the package, not the project.
set(KELPORA_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelpora)

# The release date in the changelog's form, "Sat, 12 Dec 2026 00:00:00 +0000".
function(kelpora_rfc2822_date iso out)
  if(NOT iso MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "KELPORA_RELEASE_DATE must be YYYY-MM-DD, not '${iso}'")
  endif()
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Sakamoto's method: 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR index "${m} - 1")
  list(GET offsets ${index} offset)
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${weekday} day_name)
  list(GET months ${index} month_name)
  set(${out} "${day_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
kelpora_rfc2822_date(${KELPORA_RELEASE_DATE} KELPORA_RELEASE_DATE_RFC2822)

configure_file(${KELPORA_DATA}/${KELPORA_APP_ID}.metainfo.xml.in
               ${KELPORA_DATA_OUT}/${KELPORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${KELPORA_DATA}/Kelpora.1.in ${KELPORA_DATA_OUT}/Kelpora.1 @ONLY)
configure_file(${KELPORA_DATA}/changelog.in ${KELPORA_DATA_OUT}/changelog @ONLY)

# The manual page and the changelog are installed compressed, without a time
# stamp in the gzip header, so that two builds give the same package.
set(compressed)
foreach(name Kelpora.1 changelog)
  add_custom_command(
    OUTPUT ${KELPORA_DATA_OUT}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${KELPORA_DATA_OUT}/${name} ${KELPORA_DATA_OUT}/${name}.gz
    DEPENDS ${KELPORA_DATA_OUT}/${name}
    VERBATIM)
  list(APPEND compressed ${KELPORA_DATA_OUT}/${name}.gz)
endforeach()
add_custom_target(kelpora_install_data ALL DEPENDS ${compressed})

# The installed name keeps its capital: the application title is made from the
# executable's file name, and it must read "Kelpora".
install(TARGETS Kelpora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KELPORA_DATA}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES ${KELPORA_DATA_OUT}/${KELPORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${KELPORA_DATA_OUT}/Kelpora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KELPORA_DATA}/copyright ${KELPORA_DATA_OUT}/changelog.gz DESTINATION ${KELPORA_DOCDIR})

# The desktop entry starts the program by its full installed path, so that it
# works from any prefix, including one outside PATH. The prefix is only known
# at install time (`cmake --install --prefix` may change it), so the entry is
# written then.
install(CODE "
  set(KELPORA_APP_ID [[${KELPORA_APP_ID}]])
  set(KELPORA_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(KELPORA_APPLICATIONS_DIR [[${CMAKE_INSTALL_DATAROOTDIR}/applications]])
  set(KELPORA_DESKTOP_TEMPLATE [[${KELPORA_DATA}/${KELPORA_APP_ID}.desktop.in]])
  set(KELPORA_DESKTOP_OUT [[${KELPORA_DATA_OUT}/${KELPORA_APP_ID}.desktop]])
  include([[${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake]])
")

if(KELPORA_TESTS)
  # Installs into a prefix and a DESTDIR with blanks in them and checks the
  # tree: exactly the expected files, nothing outside, each one valid.
  add_test(NAME install_tree
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-install.sh ${CMAKE_BINARY_DIR})
  # The committed icons are what their generator draws today (once is enough:
  # a sanitizer build has nothing to add).
  if(NOT KELPORA_SANITIZE)
    add_test(NAME icons_current COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make-icons.py --check)
  endif()
endif()

# ---- the Debian package
list(JOIN KELPORA_RUNTIME_FONTS ", " fonts)
list(JOIN KELPORA_RUNTIME_PACKAGES ", " others)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelpora)
set(CPACK_PACKAGE_VENDOR "The Kelpora developers")
set(CPACK_PACKAGE_CONTACT "${KELPORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture browser for bitmaps, icons and metafiles")
# The summary above is the first line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelpora browses drives and folders and previews the selected picture in a
framed preview: Windows and OS/2 bitmaps (.bmp), icon files (.ico), Windows
metafiles (.wmf) and enhanced metafiles (.emf). A second window shows the
picture at its actual size, with scroll bars. Folders, drives, file names and
masks can also be typed into an entry line. It only reads: it writes no file
and keeps no settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies are read from the binary; the rest is added here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${fonts}, ${others}")
include(CPack)
