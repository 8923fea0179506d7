// A class without a factory opens as a stand-in that says the function is not yet
// available; a built form gets its factory here (MakeForm<TfrmXxx>). The report windows are
// configurations of one frame (reports/core/ReportDef.h): each summary of ReportDefs gets
// the frame as its factory.
#include "reports/ReportsForms.h"
#include "platform/ui/FormRegistry.h"
#include "reports/ReportForm.h"
#include "reports/core/ReportDef.h"
#include "reports/uniMODABCCALSS.h"

namespace norix {

void RegisterReportsForms()
{
    // The reports: every summary window of ReportDefs, with its caption.
    for (const TReportDef &def : ReportDefs())
        if (!def.detail) {
            const QString cls = def.className;
            RegisterFormClasses({{cls, def.caption, TFormKind::Child, [cls](QWidget *owner) { return CreateReportForm(cls, owner); }}});
        }
    // the class limits of the ABC analyses, opened from their strip
    RegisterFormClasses({{QStringLiteral("TfrmMODABCCALSS"), QStringLiteral("ABC分类设定"), TFormKind::Dialog, MakeForm<TfrmMODABCCALSS>}});
}

} // namespace norix
