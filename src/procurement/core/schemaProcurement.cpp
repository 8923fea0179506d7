#include "procurement/core/schemaProcurement.h"

namespace norix {

const SchemaTable &PurchaseBillTable()
{
    static const SchemaTable t = [] {
        SchemaTable s(QStringLiteral("cqcgbill"));
        s.Int(QStringLiteral("FInterID FEntryID FType"))
            .Text(QStringLiteral("FBillNo FZBBillNo fcheck FInvoiceNo FDate FCS fstock fzhidan fjingshou fyewuyuan "
                                 "FMemo FBillStatus"))
            // product, quantity, price and amount as this table spells them (FBianma, FQty ...)
            .Text(QStringLiteral("FBianma FName FXinghao FGuige fcolor fpack FUnit fbatchno fdescription"))
            .LinePropertyColumns()
            .Real(QStringLiteral("FQty FPrice FAmount FWeight"))
            .LineSegmentColumns()
            // written only with the generated material stock bill: empty until then
            .RealNoDefault(QStringLiteral("FOutQty"));
        return s;
    }();
    return t;
}

void CreateProcurementTables()
{
    const QString t = QStringLiteral("cqcgbill");
    PurchaseBillTable().Create();
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_id"), t, QStringLiteral("FInterID, FEntryID"), true);
    // the numbers of a kind's bills with their ids: the bill-number draw reads the index alone
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_number"), t, QStringLiteral("FBillNo, ftype, FInterID"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_date"), t, QStringLiteral("FDate"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_cs_date"), t, QStringLiteral("FCS, FDate, FBillStatus, FAmount"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_invoice"), t, QStringLiteral("FInvoiceNo"));
    CreateSchemaIndex(QStringLiteral("ix_cqcgbill_product"), t, QStringLiteral("FXinghao, FGuige"));
}

} // namespace norix
