# What `cmake --install BUILD --prefix P` puts below P: the three programs in P/bin,
# the packager's start-up file in the data folder it searches (P/share/parcelwright),
# and its desktop entry, file types and icon.
foreach(program parcelwright parcelwright-cli extractor)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

if(TARGET parcelwright)
  set(resources ${PROJECT_SOURCE_DIR}/apps/parcelwright/resources)
  install(FILES ${PROJECT_SOURCE_DIR}/pipeline.ini DESTINATION ${CMAKE_INSTALL_DATADIR}/parcelwright)
  install(FILES ${resources}/parcelwright.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${resources}/parcelwright-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME parcelwright.xml)
  install(FILES ${resources}/parcelwright.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
