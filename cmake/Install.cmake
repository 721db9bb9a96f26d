# Install layout and the Debian package.
#
#   <prefix>/bin/fishtable, fishserver, fishload
#   <prefix>/share/fishtable/assets     the shipped assets
#   <prefix>/share/fishtable/art        the placeholder art the build draws
#   <prefix>/lib/systemd/system/fishserver.service
#
# The programs look for share/fishtable beside their own folder
# (server/app/BesideProgram.h). The build folder mirrors the layout, so that
# build/app/fishtable and build/server/fishserver find the source tree's
# assets through build/share/fishtable/assets (a link) without any path
# compiled in.

set(FISHTABLE_BUILD_DATA ${CMAKE_BINARY_DIR}/share/fishtable)
file(MAKE_DIRECTORY ${FISHTABLE_BUILD_DATA})
# Made only when missing or wrong: replacing it on every configure would
# take the assets away from tests running in this folder at that moment.
set(assets_link ${FISHTABLE_BUILD_DATA}/assets)
set(assets_target "")
if(IS_SYMLINK ${assets_link})
  file(READ_SYMLINK ${assets_link} assets_target)
endif()
if(NOT assets_target STREQUAL "${CMAKE_SOURCE_DIR}/assets" AND NOT (EXISTS ${assets_link} AND NOT IS_SYMLINK ${assets_link}))
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${assets_link} SYMBOLIC COPY_ON_ERROR)
endif()

foreach(program fishtable fishserver fishload)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION share/fishtable/assets)
if(TARGET placeholder_art)
  install(DIRECTORY ${FISHTABLE_BUILD_DATA}/art/ DESTINATION share/fishtable/art PATTERN ".stamp" EXCLUDE)
endif()
if(TARGET fishserver)
  install(CODE "set(UNIT_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/fishserver.service.in\")")
  install(SCRIPT ${CMAKE_SOURCE_DIR}/packaging/InstallUnit.cmake)
endif()

# cpack -G DEB (from the build folder). The library packages come from
# dpkg-shlibdeps; the font is the fallback face the game loads by path.
set(CPACK_PACKAGE_NAME fishtable)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Fish table maintainers <fishtable@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Four-seat fish-shooting arcade game, its reference server and load generator")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs go in without their debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/postinst ${CMAKE_SOURCE_DIR}/packaging/prerm ${CMAKE_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
