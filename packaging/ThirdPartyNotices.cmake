# THIRD-PARTY-NOTICES.txt in the build tree, from the licence texts of the Debian packages
# the programs are built from, with the versions this machine has.

function(stampora_package_version package variable)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                  OUTPUT_VARIABLE version RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "${package} is not installed: run scripts/install-deps.sh")
  endif()
  set(${variable} ${version} PARENT_SCOPE)
endfunction()

function(stampora_read_text file variable)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: run scripts/install-deps.sh")
  endif()
  file(READ ${file} text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

function(stampora_third_party_notices output)
  set(STAMPORA_VERSION ${PROJECT_VERSION})
  stampora_package_version(libcli11-dev CLI11_VERSION)
  stampora_package_version(nlohmann-json3-dev JSON_VERSION)
  stampora_package_version(libc6-dev GLIBC_VERSION)
  stampora_package_version(libstdc++-12-dev GCC_VERSION)
  # The installed program holds no Windows part; the release's notices cover both.
  if(STAMPORA_INSTALLED)
    set(MINGW_NOTE "")
  else()
    stampora_package_version(mingw-w64-common MINGW_VERSION)
    set(MINGW_NOTE "- The MinGW-w64 runtime and winpthreads ${MINGW_VERSION}, ZPL-2.1, MIT, BSD-style\n"
                   "  and public domain, file by file as below: in Stampora.exe and stampora-cli.exe.\n")
    string(CONCAT MINGW_NOTE ${MINGW_NOTE})
  endif()
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/THIRD-PARTY-NOTICES.head.txt ${output} @ONLY)

  stampora_read_text(/usr/share/doc/libcli11-dev/copyright cli11)
  stampora_read_text(/usr/share/doc/nlohmann-json3-dev/copyright json)
  stampora_read_text(/usr/share/doc/libc6/copyright glibc)
  stampora_read_text(/usr/share/common-licenses/LGPL-2.1 lgpl)
  # Of GCC's long copyright file, the exception that covers the runtime libraries.
  stampora_read_text(/usr/share/doc/gcc-12-base/copyright gcc)
  string(FIND "${gcc}" "GCC RUNTIME LIBRARY EXCEPTION" first)
  string(FIND "${gcc}" "requirements of the license of GCC." last)
  if(first LESS 0 OR last LESS first)
    message(FATAL_ERROR "the GCC Runtime Library Exception is not in gcc-12-base's copyright file")
  endif()
  math(EXPR length "${last} - ${first} + 35")
  string(SUBSTRING "${gcc}" ${first} ${length} exception)

  set(rule "================================================================================")
  file(APPEND ${output}
    "${rule}\nCLI11 (Debian package libcli11-dev ${CLI11_VERSION})\n${rule}\n\n${cli11}\n"
    "${rule}\nnlohmann-json (Debian package nlohmann-json3-dev ${JSON_VERSION})\n${rule}\n\n${json}\n"
    "${rule}\nThe GNU C Library (Debian package libc6 ${GLIBC_VERSION})\n${rule}\n\n${glibc}\n"
    "${rule}\nGNU Lesser General Public License, version 2.1\n${rule}\n\n${lgpl}\n"
    "${rule}\nGCC runtime libraries (libstdc++, libgcc; GCC ${GCC_VERSION})\n${rule}\n\n"
    "The runtime libraries are under the GNU General Public License, version 3 or later\n"
    "(/usr/share/common-licenses/GPL-3 on Debian, https://www.gnu.org/licenses/gpl-3.0.txt),\n"
    "with this exception, which lets programs built with GCC carry them under any terms:\n\n"
    "${exception}\n")
  if(NOT STAMPORA_INSTALLED)
    stampora_read_text(/usr/share/doc/mingw-w64-common/copyright mingw)
    file(APPEND ${output}
      "\n${rule}\nMinGW-w64 runtime and winpthreads (Debian package mingw-w64-common ${MINGW_VERSION})\n${rule}\n\n${mingw}")
  endif()
endfunction()
