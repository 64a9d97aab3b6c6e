# The Debian package of the command-line program: cpack -G DEB in a build
# configured with -DCMAKE_INSTALL_PREFIX=/usr (scripts/package-test.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillet developers")
set(CPACK_PACKAGE_CONTACT "Quillet developers <quillet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "filter and edit the lines of GBK and other text files")
set(CPACK_PACKAGE_DESCRIPTION
  "quillet reads a text file once and writes every line that passes a word filter,\n\
edited (replace, add, delete or keep bytes at the head and tail), to a save file.\n\
Texts are bytes in the files' code page (GBK, Big5, Shift-JIS, UTF-8 and others).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The completion in share/bash-completion is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_STRIP_FILES ON)
include(CPack)
