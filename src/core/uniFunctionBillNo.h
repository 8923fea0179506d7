#pragma once
// Bill numbering (NewBillNo).
