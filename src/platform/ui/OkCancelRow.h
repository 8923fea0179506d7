#pragma once
// The row of a dialog's "确定" (btnYES) and "取消" (btnNO) buttons, to the right; "取消"
// rejects the dialog, "确定" is the caller's to connect.
class QDialog;
class QHBoxLayout;
class QPushButton;

namespace norix {

QHBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&yes, QPushButton *&no);

} // namespace norix
