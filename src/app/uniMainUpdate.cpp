// Program update (在线升级).
#include "app/uniMain.h"
#include "platform/Messages.h"

namespace norix {

void TfrmMain::NUPDATEClick() { MessageInfo(QStringLiteral("“在线升级”功能尚未提供。")); }

} // namespace norix
