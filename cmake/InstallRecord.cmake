# Run by the install before it copies any file (install(SCRIPT) in
# Packaging.cmake, which sets plancopy_record and plancopy_destinations):
# writes the record scripts/uninstall reads beside the install manifest.
#
#   destdir DIR          DESTDIR, absolute; the manifest's names lack it
#   destination DIR      a folder the install puts files in, as the
#                        manifest names it
#   created DIR          a folder the install creates, DESTDIR included
#   package              written instead when CPack stages a package
#
# Only folders missing now are created ones, walking up from each
# destination to the prefix, never above it (from a destination given as an
# absolute path, up to the root's folders); a folder an earlier install
# from this build folder recorded as created stays recorded while it is
# there, so installing again over an install keeps its folders removable.
#
# The record is read with file(READ) and regular expressions, since
# file(STRINGS) drops bytes outside ASCII from names.

# Relative names are relative to the folder the install runs in, which
# script mode gives as CMAKE_CURRENT_SOURCE_DIR. Names are kept as written,
# "..", links and all, since the manifest keeps them so.
set(destdir "$ENV{DESTDIR}")
if(NOT destdir STREQUAL "" AND NOT IS_ABSOLUTE "${destdir}")
  set(destdir "${CMAKE_CURRENT_SOURCE_DIR}/${destdir}")
endif()
string(REGEX REPLACE "/+$" "" destdir "${destdir}")
# cmake_install.cmake strips the prefix's last slash, so "/" arrives empty.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "")
  set(prefix "/")
elseif(NOT IS_ABSOLUTE "${prefix}")
  set(prefix "${CMAKE_CURRENT_SOURCE_DIR}/${prefix}")
endif()

# CPack installs into a staging folder and rewrites the manifest with the
# package's names: an uninstall must not take those for an install's.
if(NOT DEFINED CMAKE_SCRIPT_MODE_FILE OR
   "${destdir}${prefix}" MATCHES "/_CPack_Packages/")
  file(APPEND "${plancopy_record}" "package\n")
  return()
endif()

set(earlier "")
if(EXISTS "${plancopy_record}")
  file(READ "${plancopy_record}" text)
  string(REGEX MATCHALL "\ncreated [^\n]*" lines "\n${text}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^\ncreated " "" folder "${line}")
    list(APPEND earlier "${folder}")
  endforeach()
endif()

set(destinations "")
set(created "")
foreach(dir IN LISTS plancopy_destinations)
  if(IS_ABSOLUTE "${dir}")
    set(folder "${dir}")
    set(top "/")
  elseif(prefix STREQUAL "/")
    set(folder "/${dir}")
    set(top "/")
  else()
    set(folder "${prefix}/${dir}")
    set(top "${prefix}")
  endif()
  list(APPEND destinations "${folder}")
  while(NOT folder STREQUAL "/")
    set(path "${destdir}${folder}")
    list(FIND earlier "${path}" index)
    if(IS_SYMLINK "${path}")
      # The user's: the install only follows it.
    elseif(NOT EXISTS "${path}" OR
           (IS_DIRECTORY "${path}" AND index GREATER -1))
      list(APPEND created "${path}")
    endif()
    if(folder STREQUAL top)
      break()
    endif()
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
# Each folder before the folders in it.
list(SORT created)

set(text "# Written by the install; scripts/uninstall reads it.\n")
string(APPEND text "destdir ${destdir}\n")
foreach(folder IN LISTS destinations)
  string(APPEND text "destination ${folder}\n")
endforeach()
foreach(folder IN LISTS created)
  string(APPEND text "created ${folder}\n")
endforeach()
file(WRITE "${plancopy_record}" "${text}")
message(STATUS "Recording: ${plancopy_record}")
