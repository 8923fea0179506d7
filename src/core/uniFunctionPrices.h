#pragma once
// Delivered quantities, price lookups and automatic master records.
