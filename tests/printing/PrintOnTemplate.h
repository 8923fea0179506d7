#pragma once
// Printing a bill from its form as a clerk does, with the template dialog answered: the
// kind's shipped default template, printed to the PDF file set with SetPrinterOutputFile.
#include "core/BillKind.h"
#include "printing/unibillprintselect.h"
#include "platform/ui/ModalRun.h"
#include <functional>

namespace norix::test {

// Runs the form's print command; returns the data query the form handed to the dialog.
// `printed` runs on the dialog after it printed (to read what it printed from).
inline QString PrintOnDefaultTemplate(int kind, const std::function<void()> &printCommand,
                                      const std::function<void(Tfrmbillprintselect &)> &printed = {})
{
    QString dataSql;
    SetModalRunner([&](QDialog *d) {
        auto *dlg = qobject_cast<Tfrmbillprintselect *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dataSql = dlg->l_DATASQL;
        dlg->FormShow();
        if (!dlg->SelectTemplate(DefaultTemplateName(*FindBillKind(kind))))
            return int(QDialog::Rejected);
        dlg->btnyesClick();
        if (printed)
            printed(*dlg);
        return int(QDialog::Accepted);
    });
    printCommand();
    SetModalRunner({});
    return dataSql;
}

} // namespace norix::test
