#pragma once
// The row of a dialog's "确定" (btnYES) and "取消" (btnNO) buttons, to the right; "取消"
// rejects the dialog, "确定" is the caller's to connect. A dialog whose buttons carry their
// keys ("确定(&Y)", "取消(&C)") gives those texts. The caller may put more widgets in front
// (insertWidget at 0).
#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace norix {

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&yes, QPushButton *&no,
                         const QString &yesText = QStringLiteral("确定"),
                         const QString &noText = QStringLiteral("取消"));

} // namespace norix
