#pragma once
// The global routines of the program. One header for callers; the routines live in
// uniFunction*.cpp files split by theme, each theme declared in its own header below.
#include "core/uniData.h"
#include "core/uniType.h"
#include "core/uniFunctionNumbers.h"
#include "core/uniFunctionQuery.h"
#include "core/uniFunctionIni.h"
#include "core/md5.h"
#include "core/uniFunctionBillNo.h"
#include "core/uniFunctionAmounts.h"
#include "core/uniFunctionBalance.h"
#include "core/uniFunctionPrices.h"
#include "core/uniFunctionGrid.h"
#include "core/uniFunctionTree.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionPictures.h"
