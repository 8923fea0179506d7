#include "warehouse/core/schemaWarehouse.h"

namespace norix {

const SchemaTable &StockBillTable()
{
    static const SchemaTable t = [] {
        SchemaTable s(QStringLiteral("cqstockbill"));
        s.Int(QStringLiteral("FInterID FEntryID ftype"))
            .Text(QStringLiteral("fbillno fzbbillno FDate fdepartment fstock fzhidan fjingshou fmemo FBillStatus "
                                 "FStyle fuse"))
            // source bill of a generated stock bill (0 on bills entered by hand)
            .Int(QStringLiteral("fautoid fautotypeid"), 0)
            .LineProductColumns()
            .Text(QStringLiteral("fbatchno fstockplace fdescription FDescription2..5"))
            .LinePropertyColumns()
            .LineQuantityColumns()
            // the segment quantities as this table spells them (FCQTY)
            .Real(QStringLiteral("FWeight FCQTY1..10 FJIANQTY"))
            // the delivery-note or return line a stock line comes from
            .Int(QStringLiteral("FSaleInterID FSaleEntryID"), 0);
        return s;
    }();
    return t;
}

void CreateWarehouseTables()
{
    const QString t = QStringLiteral("cqstockbill");
    StockBillTable().Create();
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_id"), t, QStringLiteral("FInterID, FEntryID"), true);
    // the numbers of a kind's bills with their ids: the bill-number draw reads the index alone
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_number"), t, QStringLiteral("fbillno, ftype, FInterID"));
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_date"), t, QStringLiteral("FDate"));
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_source"), t, QStringLiteral("fautotypeid, fautoid"));
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_saleline"), t, QStringLiteral("FSaleInterID, FSaleEntryID"));
    // stock of a product in a warehouse
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_stock"), t, QStringLiteral("fxinghao, fguige, fstock"));
    // the specification lists of the stock reports
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_fguige"), t, QStringLiteral("fguige"));
    // stock on hand: every column its rows read (the date too, for the stock on a morning),
    // the fullest display options' groups first, so that they come in group order
    CreateSchemaIndex(QStringLiteral("ix_cqstockbill_stockonhand"), t,
                      QStringLiteral("fxinghao, fguige, fname, funit, fbatchno, fstock, fstockplace, fcolor, fpack,"
                                     " FBillStatus, FDate, fqty, FCQTY1, FCQTY2, FCQTY3, FCQTY4, FCQTY5, FCQTY6, FCQTY7,"
                                     " FCQTY8, FCQTY9, FCQTY10, famount"));
}

} // namespace norix
