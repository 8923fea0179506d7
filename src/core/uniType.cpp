/*
 * Gives the globals declared extern in core/uniType.h their single definition.
 */
#include "core/uniType.h"

namespace norix {
TSysParas SysParas;
TBillParas BillParas;
QString DBFileName;
QString DataPath;
QString ConnString;
bool LoginOK = false;
} // namespace norix
