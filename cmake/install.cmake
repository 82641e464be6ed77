# The installed game: the programs in bin/, the movie module and the bundled
# plug-ins in lib/kelvara/, the shipped content in share/kelvara/ and the
# desktop files in share/. The game finds lib/kelvara and share/kelvara from
# its own place in bin/, so the layout under the prefix is fixed; a package
# or DESTDIR staging only moves the prefix.
set(KV_SHIPPED_CONTENT share/kelvara)
set(KV_SHIPPED_PLUGINS lib/kelvara)
set(KV_APP_ID org.kelvara.Kelvara)

install(TARGETS kelvara kvrtool RUNTIME DESTINATION bin)
install(TARGETS kelvara_movies LIBRARY DESTINATION ${KV_SHIPPED_PLUGINS})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Vis/ DESTINATION ${KV_SHIPPED_PLUGINS}/Vis)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Skins ${CMAKE_SOURCE_DIR}/data/Sounds ${CMAKE_SOURCE_DIR}/data/Songs
                  ${CMAKE_SOURCE_DIR}/data/Courses ${CMAKE_SOURCE_DIR}/data/Movies
        DESTINATION ${KV_SHIPPED_CONTENT})
install(FILES ${CMAKE_SOURCE_DIR}/data/bonus-1.crs ${CMAKE_SOURCE_DIR}/data/bonus-2.crs
              ${CMAKE_SOURCE_DIR}/data/CREDITS
        DESTINATION ${KV_SHIPPED_CONTENT})

install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${KV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/${KV_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/kelvara-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${KV_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/kelvara.svg
        DESTINATION share/icons/hicolor/scalable/apps RENAME ${KV_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/data/man/kelvara.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/data/man/kvrtool.1 DESTINATION share/man/man1)

# cpack -G DEB (in the build folder) makes the Debian package; its
# dependencies are worked out from the shared libraries the programs use.
set(CPACK_PACKAGE_NAME kelvara)
set(CPACK_PACKAGE_VENDOR "Kelvara")
set(CPACK_PACKAGE_CONTACT "Kelvara developers <kelvara@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dance-step rhythm game")
set(CPACK_PACKAGE_DESCRIPTION "One or two players step on dance pads, keyboards or gamepads in time with
arrows that scroll up the screen to music. Comes with demo songs, a demo
song pack, courses, a skin, sounds and visualization plug-ins; the player's
own songs, settings and records live in ~/.local/share/kelvara.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The SDL 1.2 interface the game is built and tested against is sdl12-compat's
# (over SDL2); the shared-library dependency alone would also accept the old
# SDL 1.2 package, which apt prefers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl1.2-compat-shim")
# The movie module and the plug-ins are loaded with dlopen; the dependencies
# come from their libraries too, as they are installed files.
set(CPACK_STRIP_FILES ON)
include(CPack)
