list(APPEND NORIX_CORE_SOURCES
  ${NORIX_DIR}/Messages.cpp
  ${NORIX_DIR}/Clock.cpp
  ${NORIX_DIR}/ProgramFolder.cpp
  ${NORIX_DIR}/FileDialogs.cpp
)
list(APPEND NORIX_UI_SOURCES
  ${NORIX_DIR}/ui/WidgetSeams.cpp
  ${NORIX_DIR}/ui/ModalRun.cpp
  ${NORIX_DIR}/ui/PrinterOutput.cpp
)
list(APPEND NORIX_UI_SOURCES ${NORIX_DIR}/ui/Skin.cpp)
