/*
 * Collects one print template record from the user, checks it and stores it. The caller fills the
 * input fields, runs the dialog and then looks at l_IFOK. The constructor only builds the widgets;
 * the first show copies the inputs into them, so inputs changed later are not picked up. OK checks
 * the entries one after another, and a field that fails keeps the dialog open with the focus on
 * it, before anything is written. When the checks pass, the record is saved, with its file if one
 * was asked for, and the working file on disk is refreshed from it.
 */
#include "printing/uniAddPrintModule.h"
#include "platform/ui/OkCancelRow.h"
#include "core/uniFunctionPerm.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "printing/core/uniPrintTemplate.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace norix {

TfrmAddPrintModule::TfrmAddPrintModule(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("管理打印模板"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbgongneng = new QComboBox(this);
    edname = new QLineEdit(this);
    edpath = new QLineEdit(this);
    btnpath = new QPushButton(QStringLiteral("..."), this);
    btnpath->setFixedWidth(32);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edpath, 1);
    pathRow->addWidget(btnpath);
    eddescription = new QLineEdit(this);
    cbnofile = new QCheckBox(QStringLiteral("不上传模板文件(无须录入”模板文件路径“)"), this);
    form->addRow(QStringLiteral("模板所属功能:"), cbgongneng);
    form->addRow(QStringLiteral("打印模板名称:"), edname);
    form->addRow(QStringLiteral("模板文件路径:"), pathRow);
    form->addRow(QStringLiteral("模板文件说明:"), eddescription);
    form->addRow(QString(), cbnofile);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, btnok, btncancel));
    btnok->setDefault(true);
    resize(480, 220);

    connect(btnok, &QPushButton::clicked, this, &TfrmAddPrintModule::btnokClick);
    connect(btnpath, &QPushButton::clicked, this, [this] {
        const QString path = ChooseOpenFile(QStringLiteral("选择打印模板文件"), edpath->text(),
                                            QStringLiteral("打印模板文件 (*.grf *.GRF)"));
        if (!path.isEmpty())
            edpath->setText(path);
    });
    // Ticking the box greys out the path but keeps its text, so unticking brings the earlier
    // choice back. While ticked, btnokClick ignores that text.
    connect(cbnofile, &QCheckBox::toggled, this, [this](bool on) {
        edpath->setEnabled(!on);
        btnpath->setEnabled(!on);
    });
}

// Qt sends a show event each time a hidden dialog appears again. The flag limits FormShow to the
// first one, since a second run would discard typed text and append the title suffix again.
void TfrmAddPrintModule::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!shown) {
        shown = true;
        FormShow();
    }
}

// The kind list has to be filled before selectKind runs, because that looks names up in the list.
void TfrmAddPrintModule::FormShow()
{
    cbgongneng->clear();
    cbgongneng->addItems(PrintKindNames());
    if (cbgongneng->count() > 0)
        cbgongneng->setCurrentIndex(0);
    // A kind name that is not in the list leaves no kind selected.
    auto selectKind = [this](const QString &name) {
        // An empty name means no preference and takes the first kind. An unknown name makes
        // findText return -1, which clears the choice, and btnokClick then insists on one.
        if (name.isEmpty())
            cbgongneng->setCurrentIndex(cbgongneng->count() > 0 ? 0 : -1);
        else
            cbgongneng->setCurrentIndex(cbgongneng->findText(name, Qt::MatchExactly));
    };
    if (l_IFNEW) {
        cbnofile->setChecked(false);
        edname->clear();
        edpath->clear();
        eddescription->clear();
        selectKind(l_GongnengName);
        setWindowTitle(windowTitle() + QStringLiteral(" - 新增"));
    } else {
        edname->setText(l_ModuleName);
        eddescription->setText(l_Description);
        selectKind(l_GongnengName);
        // Editing starts without a file: the tick fires toggled, which disables the path row, and
        // OK changes just the record's data unless the user unticks it.
        cbnofile->setChecked(true);
        setWindowTitle(windowTitle() + QStringLiteral(" - 编辑"));
    }
}

void TfrmAddPrintModule::btnokClick()
{
    if (!CheckPermission(0))
        return;
    const QString name = edname->text().trimmed();
    if (name.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入【打印模板名称】！"));
        edname->setFocus();
        return;
    }
    if (cbgongneng->currentIndex() < 0) {
        MessageInfo(QStringLiteral("必须选择【模板所属功能】！"));
        cbgongneng->setFocus();
        return;
    }
    // Decides both whether the path is checked and whether it is handed to the save; without a
    // file the save gets an empty path.
    const bool withFile = !cbnofile->isChecked();
    const QString path = edpath->text().trimmed();
    if (withFile) {
        if (path.isEmpty()) {
            MessageInfo(QStringLiteral("必须输入【模板文件路径】！"));
            edpath->setFocus();
            return;
        }
        if (!QFileInfo(path).isFile()) {
            MessageInfo(QStringLiteral("必须选择正确的【模板文件路径】！"));
            edpath->setFocus();
            return;
        }
        if (!IsPrintTemplateFile(path)) {
            MessageInfo(QStringLiteral("【模板文件路径】不是有效的打印模板文件！"));
            edpath->setFocus();
            return;
        }
    }
    // The name names the working file: no characters a file name cannot hold, and no
    // other template of the same name in any letter case (its upload would overwrite it).
    if (TemplateNameHasBadChars(name)) {
        MessageInfo(QStringLiteral("【打印模板名称】不能含有下列字符：\\ / : * ? \" < > |"));
        edname->setFocus();
        return;
    }
    // By the message's figures 83 Chinese characters (249 bytes) still fit, while 84 (252 bytes)
    // do not.
    if (TemplateNameTooLong(name)) {
        MessageInfo(QStringLiteral("【打印模板名称】太长，最多 251 个字节（一个汉字占 3 个字节），请重新输入！"));
        edname->setFocus();
        return;
    }
    // An edit passes its own id, because an unchanged name is already in use by that very record.
    if (TemplateNameUsed(name, l_IFNEW ? QString() : l_ItemID)) {
        MessageInfo(QStringLiteral("【打印模板名称】已经使用，请重新输入！"));
        edname->setFocus();
        return;
    }
    const QString kind = PrintKindId(cbgongneng->currentText());
    const QString description = eddescription->text().trimmed();
    if (!SavePrintTemplateRecord({name, kind.toInt(), description}, l_IFNEW, l_ItemID, withFile ? path : QString())) {
        MessageWarning(QStringLiteral("模板文件上传失败，打印模板没有保存！"));
        return;
    }
    QString error;
    // A new record without a file has nothing to extract, so it skips this step. The error text is
    // tested after the call that fills it, and a failure without a text passes silently.
    if ((withFile || !l_IFNEW) && !ExtractPrintTemplate(name, PrintTemplateFile(name), &error) && !error.isEmpty())
        MessageWarning(error); // the record is stored; its working file is written at its next use
    l_IFOK = true;
    accept();
}

} // namespace norix
