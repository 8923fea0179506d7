list(APPEND NORIX_CORE_SOURCES
  ${NORIX_DIR}/uniType.cpp
  ${NORIX_DIR}/uniData.cpp
  ${NORIX_DIR}/md5.cpp
  ${NORIX_DIR}/uniFunctionNumbers.cpp
  ${NORIX_DIR}/uniFunctionQuery.cpp
  ${NORIX_DIR}/uniFunctionIni.cpp
  ${NORIX_DIR}/uniLoginCheck.cpp
  ${NORIX_DIR}/uniSchema.cpp
  ${NORIX_DIR}/schemaCore.cpp
)
