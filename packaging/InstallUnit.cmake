# Run at install time: writes the server's systemd unit with the path of the
# fishserver being installed, so that the unit names the installed program
# whatever prefix it went to (/usr for the Debian package).
set(FISHSERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/bin/fishserver")
set(unit "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/fishserver.service")
configure_file("${UNIT_TEMPLATE}" "${unit}" @ONLY)
message(STATUS "Installing: ${unit}")
