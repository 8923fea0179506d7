list(APPEND NORIX_UI_SOURCES
  ${NORIX_DIR}/MultInst.cpp
  ${NORIX_DIR}/UNILOGIN.cpp
  ${NORIX_DIR}/uniMain.cpp
  ${NORIX_DIR}/AppEntry.cpp
)
