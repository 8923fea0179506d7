#pragma once
// Delivery-note lines for the stock-out bills' 引入, dated in May 2024 unless told:
// note 11 of 甲公司 (audited): BV 2.5 100 of which 30 out, RVV 50 all out, YJV 4 1200 none out;
// note 12 of 甲公司 (void): BV 4 10; note 13 of 乙公司: BV 6 5; return 14 of 甲公司 (-8, a
// sales return); note 15 of 甲公司 dated in June.
#include "core/uniData.h"

namespace norix::test {

inline void StoreSaleLines()
{
    Data().Exec(QStringLiteral(
        "insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fcontractno, FBillStatus, fbianma,"
        " fname, fxinghao, fguige, fcolor, fpack, funit, ffenduan, fdescription, fqty, fprice, famount, FWeight,"
        " FZhekou, FOutQty) values"
        " (11, 1, 1, 'XS-11', '2024-05-03', '甲公司', 'HT-11', '已审核', 'A01', '铜芯线', 'BV', '2.5', '红', '盘', '米', '50+50', '急', 100, 12.5, 1250, 3.2, 0.9, 30),"
        " (11, 2, 1, 'XS-11', '2024-05-03', '甲公司', 'HT-11', '已审核', '', '', 'RVV', '3*1.5', '', '', '米', '', '', 50, 9, 450, 0, 0, 50),"
        " (11, 3, 1, 'XS-11', '2024-05-03', '甲公司', 'HT-11', '已审核', '', '', 'YJV', '4', '', '', '米', '', '', 1200, 10, 12000, 0, 0, 0),"
        " (12, 1, 1, 'XS-12', '2024-05-20', '甲公司', '', '已作废', '', '', 'BV', '4', '', '', '米', '', '', 10, 11, 110, 0, 0, 0),"
        " (13, 1, 1, 'XS-13', '2024-05-21', '乙公司', '', '', '', '', 'BV', '6', '', '', '米', '', '', 5, 9, 45, 0, 0, 0),"
        " (14, 1, 2, 'TH-14', '2024-05-10', '甲公司', '', '', '', '', 'BV', '2.5', '', '', '米', '', '', -8, 12.5, -100, 0, 0, 0),"
        " (15, 1, 1, 'XS-15', '2024-06-02', '甲公司', '', '', '', '', 'BV', '2.5', '', '', '米', '', '', 7, 12.5, 87.5, 0, 0, 0)"));
}

} // namespace norix::test
