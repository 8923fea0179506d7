// The forms the main window opens: every subsystem registers its own windows.
#include "app/uniFunctionTable.h"
#include "admin/AdminForms.h"
#include "documents/DocumentsForms.h"
#include "finance/FinanceForms.h"
#include "masterdata/MasterdataForms.h"
#include "procurement/ProcurementForms.h"
#include "reports/ReportsForms.h"
#include "sales/SalesForms.h"
#include "warehouse/WarehouseForms.h"

namespace norix {

void RegisterAllForms()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterMasterdataForms();
    RegisterSalesForms();
    RegisterFinanceForms();
    RegisterWarehouseForms();
    RegisterProcurementForms();
    RegisterReportsForms();
    RegisterAdminForms();
    RegisterDocumentsForms();
}

} // namespace norix
